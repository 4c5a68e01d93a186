// The transaction history: one page of rows with local date and time, the empty list, failures;
// and the UTC-to-local conversion in the device's time zone.

#include <gtest/gtest.h>

#include "account_fixture.h"
#include "core/LocalTime.h"
#include "engine/ui/Text.h"
#include "support/LogCapture.h"
#include "support/TimeZone.h"
#include "wallet/TransactionsPanel.h"

using namespace accounttest;

namespace {

// Checks the UTC-to-local conversion and the date patterns on their own, then the transaction
// panel that shows their results. The panel tests script the server's answer, activate the panel,
// run a frame and read the rows back as plain texts. Time zone, date pattern and the 12-hour
// setting must be in place before the panel opens, since the rows are filled then. Opening again
// within a test takes a setActive(false) first.
TEST(LocalTime, UtcTimestampsBecomeLocalDateAndTime) {
    // In these zone strings the sign is the reverse of the usual one: IST-5:30 lies 5:30 ahead of
    // UTC, so 10:20:30 becomes 15:50:30. Fractions of a second are dropped, and a text without the
    // final Z still counts as UTC, as 06:30:00 giving 12:00:00 PM shows. The 24-hour form pads the
    // hour (01:30:00), the 12-hour form does not (1:30:00 AM).
    struct Case {
        const char* tz;
        const char* utc;
        bool twelveHour;
        const char* date;
        const char* time;
    } cases[] = {
        {"IST-5:30", "2023-01-15T10:20:30.123Z", false, "15/01/2023", "15:50:30"},
        {"IST-5:30", "2023-01-15T10:20:30.123Z", true, "15/01/2023", "3:50:30 PM"},
        {"IST-5:30", "2023-01-15T20:00:00Z", false, "16/01/2023", "01:30:00"},
        {"IST-5:30", "2023-01-15T20:00:00Z", true, "16/01/2023", "1:30:00 AM"},
        {"IST-5:30", "2023-12-31T18:30:00Z", true, "01/01/2024", "12:00:00 AM"},
        {"IST-5:30", "2023-01-15T06:30:00", true, "15/01/2023", "12:00:00 PM"},
        {"UTC0", "2024-05-01T10:20:30.5Z", false, "01/05/2024", "10:20:30"},
        // daylight saving: New York is UTC-4 in July, UTC-5 in January
        {"EST5EDT,M3.2.0,M11.1.0", "2024-07-01T03:00:00Z", false, "30/06/2024", "23:00:00"},
        {"EST5EDT,M3.2.0,M11.1.0", "2024-01-01T03:00:00Z", false, "31/12/2023", "22:00:00"},
        // either side of 2038-01-19T03:14:07Z, the last second a 32-bit time_t holds
        {"IST-5:30", "2037-12-31T18:30:00Z", false, "01/01/2038", "00:00:00"},
        {"IST-5:30", "2038-01-19T03:14:07Z", false, "19/01/2038", "08:44:07"},
        {"IST-5:30", "2038-01-19T03:14:08Z", false, "19/01/2038", "08:44:08"},
        {"IST-5:30", "2040-05-01T12:00:00Z", true, "01/05/2040", "5:30:00 PM"},
        {"IST-5:30", "2099-12-31T20:00:00Z", false, "01/01/2100", "01:30:00"},
        {"IST-5:30", "2100-02-28T20:00:00Z", false, "01/03/2100", "01:30:00"},  // 2100 is no leap year
        {"EST5EDT,M3.2.0,M11.1.0", "2040-07-01T03:00:00Z", false, "30/06/2040", "23:00:00"},
        {"EST5EDT,M3.2.0,M11.1.0", "2040-01-01T03:00:00Z", false, "31/12/2039", "22:00:00"},
        // the switches of 2041, on the second Sunday of March and the first of November
        {"EST5EDT,M3.2.0,M11.1.0", "2041-03-10T06:59:59Z", false, "10/03/2041", "01:59:59"},
        {"EST5EDT,M3.2.0,M11.1.0", "2041-03-10T07:00:00Z", false, "10/03/2041", "03:00:00"},
        {"EST5EDT,M3.2.0,M11.1.0", "2041-11-03T05:59:59Z", false, "03/11/2041", "01:59:59"},
        {"EST5EDT,M3.2.0,M11.1.0", "2041-11-03T06:00:00Z", false, "03/11/2041", "01:00:00"},
    };
    // The 2041 cases come in pairs one second apart. In March 01:59:59 is followed by 03:00:00, as
    // the hour from two is skipped; in November 01:59:59 is followed by 01:00:00, as the hour from
    // one is repeated.
    for (auto& c : cases) {
        TimeZone zone(c.tz);
        auto local = core::localFromUtc(c.utc, c.twelveHour);
        // Has to stop the test on failure, because the next lines dereference the result.
        ASSERT_TRUE(local) << c.utc;
        EXPECT_EQ(local->date, c.date) << c.tz << " " << c.utc;
        EXPECT_EQ(local->time, c.time) << c.tz << " " << c.utc;
    }
}

TEST(LocalTime, DatePatternsTakeEachFieldInItsWidth) {
    // The number of letters sets the width: for 5 January 2023 dd gives 05 and d gives 5, yyyy
    // gives 2023 and yy gives 23. Separators are copied, and an empty pattern gives an empty text.
    struct Case { const char* pattern; const char* shown; } cases[] = {
        {"dd/MM/yyyy", "05/01/2023"}, {"M/d/yyyy", "1/5/2023"}, {"yyyy-MM-dd", "2023-01-05"}, {"d.M.yy", "5.1.23"}, {"", ""}};
    for (auto& c : cases) EXPECT_EQ(core::formatDate(c.pattern, 2023, 1, 5), c.shown) << c.pattern;
}

TEST(LocalTime, TextsNotOfTheIsoFormAreRefused) {
    // Besides a wrong layout, fields out of range are refused (month 13, hour 25), and so are
    // signed ones such as -1 and -5, which a lenient number parser would accept.
    for (const char* text : {"", "2023-01-15 10:20:30", "yesterday", "2023-13-15T10:20:30Z", "2023-01-15T25:00:00Z",
                             "2023-01-15Tnoon", "T10:20:30", "2023-01-15T-1:00:00Z", "2023-01-15T10:-5:00Z"})
        EXPECT_FALSE(core::localFromUtc(text, false)) << text;
}

struct TransactionsTest : ClientTest {
    // Holds for the whole test, so the row sent as 20:00 UTC on the 15th must show 01:30 on the
    // 16th.
    TimeZone zone{"IST-5:30"};
    void open(const std::string& answer, int status = 200) {
        // The answer has to be scripted before the panel is activated, because activation sends
        // the request.
        h.http.reply("api/transaction/0/100", answer, status);
        openMenu();
        h.frame();
        h.find("**/TransactionsPanel").setActive(true);
        h.frame();
    }
    // Reads by position: description, amount, date, time. Reordering the row template's first four
    // children would break the tests that use it. A missing row makes at() throw instead of
    // reading past the end.
    std::vector<std::string> row(int i) {
        auto& r = *h.find("**/TransactionContent").children().at(static_cast<std::size_t>(i));
        std::vector<std::string> out;  // the four texts of the row template, in order
        for (std::size_t c = 0; c < 4 && c < r.children().size(); ++c) out.push_back(r.children()[c]->getComponent<engine::Text>()->text);
        return out;
    }
    engine::Element& rowElement(int i) { return *h.find("**/TransactionContent").children().at(static_cast<std::size_t>(i)); }
    // Leaves out rows waiting for destruction, whereas row() and rowElement() index all children.
    std::size_t rows() {
        std::size_t n = 0;
        for (auto& c : h.find("**/TransactionContent").children()) n += !c->destroyedOrPending();
        return n;
    }
};

// The x delimiter is needed because the description "(time)" is followed by a quote, and that pair
// would end a plain raw string.
constexpr const char* kTwoRows =
    R"x({"data":[{"description":"Deposit","amount":"+100","createdAt":"2023-01-15T10:20:30.123Z"},)x"
    R"x({"description":"Ludo entry fee (time)","amount":"-10","createdAt":"2023-01-15T20:00:00Z"}]})x";

TEST_F(TransactionsTest, OpeningListsEachRowWithItsLocalTime) {
    testsupport::LogCapture log;
    open(kTwoRows);
    ASSERT_EQ(rows(), 2u);
    EXPECT_EQ(row(0), (std::vector<std::string>{"Deposit", "+₹100", "15/01/2023", "15:50:30"}));
    // The server's hyphen is replaced by the longer minus sign (U+2212), so expected texts must
    // use that character.
    EXPECT_EQ(row(1), (std::vector<std::string>{"Ludo entry fee (time)", "−₹10", "16/01/2023", "01:30:00"}));
    EXPECT_FALSE(h.shown("**/TransactionsPanel/**/TransactionsLoader"));
    EXPECT_FALSE(h.shown("**/No_Transaction_Text"));
    auto* sent = h.http.lastTo("api/transaction/0/100");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(*sent->findHeader("Authorization"), "Bearer tok-1");
    EXPECT_TRUE(log.contains("http://backend.test/api/transaction/0/100"));
    // The whole answer is expected in the log, unaltered, behind this prefix.
    EXPECT_TRUE(log.contains(std::string("111 ?? ") + kTwoRows));
    auto& events = analytics::AnalyticsSink::recorded();
    // Guards the back() calls below, which are undefined on an empty list.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "transaction");
    EXPECT_EQ(events.back().value, "transaction_click");
}

// The amount's sign stands before the rupee; its colour tells credits from debits, and a bonus
// credit says that it went to the bonus balance.
TEST_F(TransactionsTest, CreditsAndDebitsDifferInColourAndABonusCreditNamesItsBalance) {
    open(R"x({"data":[{"description":"Deposit bonus","amount":"+100","createdAt":"2023-01-15T10:20:30Z"},)x"
         R"x({"description":"Deposit","amount":"+100","createdAt":"2023-01-15T10:20:30Z"},)x"
         R"x({"description":"Ludo entry fee (time)","amount":"-10","createdAt":"2023-01-15T20:00:00Z"},)x"
         R"x({"description":"Joining Bonus","amount":" -5","createdAt":"2023-01-15T20:00:00Z"}]})x");
    ASSERT_EQ(rows(), 4u);
    // The note needs both a bonus description and a credit: row 0 has both, row 1 is no bonus, and
    // row 3 is a bonus but a debit. Row 3's amount also starts with a space, which must not hide
    // its minus.
    struct Case {
        int row;
        const char* amount;
        bool debit, bonusNote;
    } cases[] = {{0, "+₹100", false, true}, {1, "+₹100", false, false}, {2, "−₹10", true, false}, {3, "−₹5", true, false}};
    auto part = [&](int i, const char* name) -> engine::Element& { return *rowElement(i).find(name); };
    auto colourOf = [&](int i, const char* name) { return part(i, name).getComponent<engine::Text>()->color; };
    // The plain deposit and the entry fee serve as reference colours, so the palette may change
    // without touching the test as long as the two differ.
    auto credit = colourOf(1, "Amount");
    auto debit = colourOf(2, "Amount");
    EXPECT_FALSE(credit.r == debit.r && credit.g == debit.g && credit.b == debit.b);
    for (auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(row(c.row)[1], c.amount);
        auto want = c.debit ? debit : credit;
        auto got = colourOf(c.row, "Amount");
        EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b);
        // The note element is looked up in each row, so a row without a note must hide it, not
        // lack it.
        EXPECT_EQ(part(c.row, "BalanceNote").activeInHierarchy(), c.bonusNote);
    }
    EXPECT_EQ(part(0, "BalanceNote").getComponent<engine::Text>()->text, "to your bonus balance");
}

// The date in the device culture's short form: India's dd/MM/yyyy by default, en_US's M/d/yyyy.
TEST_F(TransactionsTest, DatesTakeTheDeviceCulturesShortForm) {
    struct Case { const char* pattern; const char* first; const char* second; } cases[] = {
        {"dd/MM/yyyy", "15/01/2023", "16/01/2023"}, {"M/d/yyyy", "1/15/2023", "1/16/2023"}, {"dd.MM.yyyy", "15.01.2023", "16.01.2023"}};
    for (auto& c : cases) {
        // Set before open(), since the dates are written out when the rows are built.
        h.device.datePattern = c.pattern;
        open(kTwoRows);
        EXPECT_EQ(row(0)[2], c.first) << c.pattern;
        EXPECT_EQ(row(1)[2], c.second) << c.pattern;
        // Closes the panel so that the next turn's open() really activates it and builds the rows
        // with the new pattern.
        h.find("**/TransactionsPanel").setActive(false);
    }
}

TEST(TransactionAmount, SignBeforeTheRupeeAndOddTextsAsTheyCame) {
    // A text that reads as a number is rewritten: no sign counts as a credit, zero gets no sign,
    // whole amounts have no decimals and others have two, so -0.5 becomes −₹0.50 and 1e3 becomes
    // +₹1000. Spaces around the number are ignored. Whatever does not read as one, "5." and "--5"
    // included, is shown unchanged.
    struct Case { const char* server; const char* shown; } cases[] = {
        {"+100", "+₹100"}, {"-150", "−₹150"}, {"100", "+₹100"}, {" -5 ", "−₹5"}, {"+100000.55", "+₹100000.55"},
        {"-0.5", "−₹0.50"}, {"0", "₹0"}, {"1e3", "+₹1000"}, {"", ""}, {"abc", "abc"}, {"--5", "--5"}, {"+", "+"}, {"5.", "5."}};
    for (auto& c : cases) EXPECT_EQ(wallet::TransactionsPanel::amountText(c.server), c.shown) << c.server;
}

TEST_F(TransactionsTest, TwelveHourDeviceKeepsTheDesignator) {
    h.device.twelveHour = true;
    open(kTwoRows);
    EXPECT_EQ(row(0)[3], "3:50:30 PM");
    EXPECT_EQ(row(1)[3], "1:30:00 AM");
}

TEST_F(TransactionsTest, OpeningTwiceRebuildsTheRowsWithTheirOwnDates) {
    open(kTwoRows);
    h.find("**/TransactionsPanel").setActive(false);
    h.find("**/TransactionsPanel").setActive(true);
    h.frame();
    // Two and not four: the second answer replaces the rows of the first instead of adding to
    // them.
    ASSERT_EQ(rows(), 2u);
    EXPECT_EQ(row(0)[2], "15/01/2023");
    EXPECT_EQ(row(1)[2], "16/01/2023");
}

TEST_F(TransactionsTest, EmptyListShowsTheMessageAndKeepsEarlierRows) {
    open(kTwoRows);
    // Replaces the answer scripted by open(), so only the second opening receives the empty list.
    h.http.reply("api/transaction/0/100", R"({"data":[]})");
    h.find("**/TransactionsPanel").setActive(false);
    h.find("**/TransactionsPanel").setActive(true);
    h.frame();
    EXPECT_TRUE(h.shown("**/No_Transaction_Text"));
    EXPECT_FALSE(h.shown("**/TransactionsPanel/**/TransactionsLoader"));
    // An empty answer must not clear the list; the message appears while the earlier rows stay.
    EXPECT_EQ(rows(), 2u);
}

TEST_F(TransactionsTest, UndatedRowShowsItsTextAsItCame) {
    open(R"({"data":[{"description":"Bonus","amount":"+5","createdAt":"15 Jan 2023"}]})");
    // The date is not of the ISO form, so the conversion refuses it; the raw text then takes the
    // date's place and the time stays empty.
    EXPECT_EQ(row(0), (std::vector<std::string>{"Bonus", "+₹5", "15 Jan 2023", ""}));
}

TEST_F(TransactionsTest, FailedRequestClosesTheScreenWithTheToast) {
    testsupport::LogCapture log;
    open(R"({"msg":"down"})", 500);
    EXPECT_FALSE(h.shown("**/TransactionsPanel"));
    // The toast is a fixed text; the server's own "down" is expected in the log.
    EXPECT_EQ(h.toasts(), std::vector<std::string>{"Something Went Wrong!"});
    EXPECT_TRUE(log.contains(R"(111 ?? {"msg":"down"})"));
}

}  // namespace
