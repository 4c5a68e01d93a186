// Lists from outside: one page of at most 100 rows whatever the answer holds, an entry that
// cannot be read skipped instead of the rest, and outside text cut to what its box can show.

#include <gtest/gtest.h>

#include "account_fixture.h"
#include "core/BoundedList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/LogCapture.h"

using namespace accounttest;

namespace {

// Feeds lists of 100,001 entries into the screens through canned answers and compares the rows
// that appear. hugeList() puts an unreadable entry at 40 and another at 50,000. Only the first
// lies within the page, so a full page holds entries 0 to 39 and 41 to 100, and entryOfRow() turns
// a row number into the entry expected there. An answer must be set before the screen asks for it:
// before openMenu() for lists loaded with the menu, before the button press for the others.
constexpr std::size_t kPage = 100;  // rows a list shows
constexpr std::size_t kHuge = 100'001;
constexpr std::size_t kBadAt = 40;  // inside the first page; another bad one sits in the middle

// `kHuge` entries made by `entry(i)`, with unreadable ones at kBadAt and in the middle.
template <typename Entry>
json hugeList(Entry entry, const json& bad) {
    json list = json::array();
    // The middle is 100001 / 2 = 50000, far behind the page, so that entry must not be counted as
    // skipped.
    for (std::size_t i = 0; i < kHuge; ++i) list.push_back(i == kBadAt || i == kHuge / 2 ? bad : entry(i));
    return list;
}

struct ListsTest : ClientTest {
    std::vector<engine::Element*> rows(const std::string& content) {
        std::vector<engine::Element*> out;
        // A row removed from the list can remain a child until it is really destroyed, and it must
        // not be counted as shown.
        for (auto& r : h.find("**/" + content).children())
            if (!r->destroyedOrPending()) out.push_back(r.get());
        return out;
    }
    static std::string textAt(engine::Element& row, const std::string& path) {
        return row.find(path)->getComponent<engine::Text>()->text;
    }
    // Finds the text by its position among the row's children, so a change in the order of the
    // row's parts breaks these checks.
    static std::string textOf(engine::Element& row, std::size_t child) {
        return row.child(child)->getComponent<engine::Text>()->text;
    }
    // The entry number each shown row came from: the first page, less the one skipped.
    static std::size_t entryOfRow(std::size_t row) { return row < kBadAt ? row : row + 1; }
};

TEST(BoundedList, TakesAPageAndSkipsWhatItCannotRead) {
    testsupport::LogCapture log;
    json list = json::array({1, "x", 2, 3, "y", 4});
    std::vector<int> taken;
    auto add = [&](const json& e) {
        // Returning false is how the callback reports an unreadable entry; such an entry does not
        // use up a place on the page.
        if (!e.is_number()) return false;
        taken.push_back(e.get<int>());
        return true;
    };
    // With a limit of 3 the list gives 1, skips "x", then gives 2 and 3 and stops. "y" and 4 are
    // never looked at, so they count as the two ignored and "y" is not reported as unreadable.
    EXPECT_EQ(core::addListed(list, "numbers", add, 3), 3u);
    EXPECT_EQ(taken, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(log.contains("numbers: 1 entries that could not be read were skipped"));
    EXPECT_TRUE(log.contains("numbers: 2 entries after the 3 shown were ignored"));
    taken.clear();
    // An object or null in place of the list gives no rows, and the callback is not called.
    EXPECT_EQ(core::addListed(json::object(), "numbers", add), 0u);
    EXPECT_EQ(core::addListed(json(), "numbers", add), 0u);
    EXPECT_TRUE(taken.empty());
}

TEST(BoundedList, OutsideTextIsCutToItsBoxOnACharacterBoundary) {
    engine::Element e("t");
    auto& t = e.addComponent<engine::Text>();
    e.size = {400, 60};
    t.fontSize = 30;
    std::size_t capacity = t.capacity();
    // The lower bound is whole-number arithmetic: 400 / 30 is 13 characters a line, and two lines
    // make 26.
    EXPECT_GE(capacity, 400 / 30 * 2u) << "every character a box of two lines could show";
    EXPECT_LE(capacity, 400u);
    std::string rupees;
    for (int i = 0; i < 300'000; ++i) rupees += "₹";  // 900 kB of three-byte characters
    t.setFitted(rupees);
    // The capacity counts characters while the string is cut in bytes, and each ₹ takes three of
    // them.
    EXPECT_EQ(t.text, std::string(rupees, 0, capacity * 3) + "…");
    t.setFitted("Deposit");
    EXPECT_EQ(t.text, "Deposit") << "a text that fits is kept whole";
    // The limit counts characters, here of one, two and three bytes, and the ellipsis comes on top
    // of it. With a limit of 4 nothing is cut, so none is added.
    EXPECT_EQ(engine::cutToChars("aé₹b", 3), "aé₹…");
    EXPECT_EQ(engine::cutToChars("aé₹b", 4), "aé₹b");
}

struct HistoryTest : ListsTest {
    void open(const std::string& answer) {
        // Set before the menu opens, so the answer is there whenever the history is read; the path
        // itself asks for 100 entries from 0.
        h.http.reply("api/transaction/0/100", answer);
        openMenu();
        h.frame();
        h.find("**/TransactionsPanel").setActive(true);
        h.frame();
    }
};

TEST_F(HistoryTest, OnePageOfAHundredRowsWithTheUnreadableEntrySkipped) {
    testsupport::LogCapture log;
    // 1 << 20 is 1,048,576 characters, used for the first entry only.
    std::string huge(1 << 20, 'x');
    auto entry = [&](std::size_t i) {
        return json{{"description", i == 0 ? huge : "Deposit " + std::to_string(i)},
                    {"amount", std::to_string(i)},
                    {"createdAt", "2023-01-15T10:20:30Z"}};
    };
    open(json{{"data", hugeList(entry, json("not an entry"))}}.dump());
    auto shown = rows("TransactionContent");
    ASSERT_EQ(shown.size(), kPage);
    // Starts at 1 because row 0 holds the huge text, checked below. Row 40 must read "Deposit 41",
    // as entry 40 was skipped.
    for (std::size_t r = 1; r < shown.size(); ++r) {
        EXPECT_EQ(textOf(*shown[r], 0), "Deposit " + std::to_string(entryOfRow(r))) << r;
        EXPECT_EQ(textOf(*shown[r], 1), "+₹" + std::to_string(entryOfRow(r))) << r;
    }
    auto* first = shown[0]->child(0)->getComponent<engine::Text>();
    EXPECT_EQ(first->text, std::string(first->capacity(), 'x') + "…") << "1 MB cut to its box";
    EXPECT_TRUE(log.contains("transaction history: 1 entries that could not be read were skipped"));
    EXPECT_TRUE(log.contains("entries after the 100 shown were ignored"));
}

TEST_F(HistoryTest, AmountsKeepTheirDigitsAsReceivedAndNeverShowAnExponent) {
    open(R"({"data":[
        {"description":"a","amount":99999999.99,"createdAt":"2023-01-15T10:20:30Z"},
        {"description":"b","amount":"120.50","createdAt":"2023-01-15T10:20:30Z"},
        {"description":"c","amount":16777217,"createdAt":"2023-01-15T10:20:30Z"},
        {"description":"d","amount":100000.65,"createdAt":"2023-01-15T10:20:30Z"},
        {"description":"e","amount":"-10","createdAt":"2023-01-15T10:20:30Z"},
        {"description":"f","amount":"1.5e2","createdAt":"2023-01-15T10:20:30Z"},
        {"description":"g","amount":0.1,"createdAt":"2023-01-15T10:20:30Z"}]})");
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold, and 99999999.99 would be
    // rounded as a float too. "1.5e2" is written out as 150, 0.1 is filled up to two decimals, and
    // a minus sign goes before the ₹ in place of the plus.
    const char* amounts[] = {"+₹99999999.99", "+₹120.50", "+₹16777217", "+₹100000.65", "−₹10", "+₹150", "+₹0.10"};
    auto shown = rows("TransactionContent");
    ASSERT_EQ(shown.size(), std::size(amounts));
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(textOf(*shown[i], 1), amounts[i]) << i;
}

TEST_F(HistoryTest, AnswerWithNoReadableEntryShowsTheEmptyMessage) {
    // The list has three entries but none is an object, so the message must depend on the rows
    // made and not on the entries received.
    open(R"({"data":[1,"x",null]})");
    EXPECT_TRUE(rows("TransactionContent").empty());
    EXPECT_TRUE(h.shown("**/No_Transaction_Text"));
    EXPECT_FALSE(h.shown("**/TransactionsPanel/**/TransactionsLoader"));
}

TEST_F(ListsTest, LeaderboardShowsAHundredOfTheLatestWithdrawals) {
    openMenu();
    auto entry = [](std::size_t i) {
        // Entry 1 sends its amount as a number and the others as text; both forms must be shown.
        return json{{"transferMode", "upi"},
                    {"amount", i == 1 ? json(99999999.99) : json(std::to_string(i))},
                    {"usersData", {{"name", i == 0 ? std::string(1 << 20, 'n') : "P" + std::to_string(i)}, {"profile_pic", ""}}}};
    };
    h.http.reply("api/get-last-withdrawal", json{{"data", hugeList(entry, json(7))}}.dump());
    component<engine::Button>("**/LeaderBoardButton").press();
    h.frame();
    auto shown = rows("LeaderBoardContent");
    ASSERT_EQ(shown.size(), kPage);
    // Rows 0 and 1 carry the special name and amount and are checked on their own below.
    for (std::size_t r = 2; r < shown.size(); ++r) EXPECT_EQ(textAt(*shown[r], "_name"), "P" + std::to_string(entryOfRow(r))) << r;
    EXPECT_EQ(textAt(*shown[1], "_amount"), "₹99999999.99 withdrawn");
    // Only a loose upper limit, which leaves the exact capacity of the box open.
    EXPECT_LT(textAt(*shown[0], "_name").size(), 4096u) << "1 MB cut to its box";
}

TEST_F(ListsTest, TopPlayersShowAHundred) {
    auto entry = [](std::size_t i) { return json{{"name", "T" + std::to_string(i)}, {"profile_pic", ""}}; };
    h.http.reply("api/top-10", json{{"data", hugeList(entry, json::array({1}))}}.dump());
    openMenu();
    h.frame();
    auto shown = rows("TopUserContant");
    ASSERT_EQ(shown.size(), kPage);
    for (std::size_t r = 0; r < shown.size(); ++r) {
        EXPECT_EQ(textOf(*shown[r], 2), "T" + std::to_string(entryOfRow(r))) << r;
        // The rank follows the row and not the entry, so the skipped one leaves no gap: row 39
        // shows T39 as #40 and row 40 shows T41 as #41.
        EXPECT_EQ(textOf(*shown[r]->child(1), 0), "#" + std::to_string(r + 1)) << r;
    }
}

TEST_F(ListsTest, LeaguesShowAHundredAndAFractionalNumberSkipsOnlyItsEntry) {
    openMenu();
    auto entry = [](std::size_t i) {
        return json{{"id", i + 1}, {"participants", 2}, {"amount", 10}, {"name", "L" + std::to_string(i)}, {"duration", 3}};
    };
    // Every field is present and only the id is no whole number; the entry must be dropped, not
    // shown with its id cut to 7.
    json bad = {{"id", 7.5}, {"participants", 2}, {"amount", 10}, {"name", "half"}, {"duration", 3}};
    h.http.reply(core::GlobalVariables::settings().leagueUrl + "leagueCheck", "");
    h.http.reply(core::GlobalVariables::settings().leagueUrl + "league", json{{"response_data", hugeList(entry, bad)}}.dump());
    component<engine::Button>("**/LeaguesButton").press();
    h.advance(0.1);
    auto shown = rows("LeagueContent");
    ASSERT_EQ(shown.size(), kPage);
    for (std::size_t r = 0; r < shown.size(); ++r) EXPECT_EQ(textAt(*shown[r], "Name/NameText"), "L" + std::to_string(entryOfRow(r))) << r;
}

TEST_F(ListsTest, OffersAndPresetsShowAHundred) {
    auto offer = [](std::size_t i) { return json{{"_id", "O" + std::to_string(i)}, {"text", "offer " + std::to_string(i)}}; };
    auto preset = [](std::size_t i) {
        return json{{"amount", std::to_string(100 + i)}, {"bonus", "5"}, {"with_bonus", std::to_string(105 + i)}};
    };
    h.http.reply("api/wallet", R"({"data":{"amount":0,"unplayed_amount":0,"bonus":0,"new":"0"}})");
    h.http.reply("api/amount/min-limit", R"({"data":{"deposit_limit":100}})");
    h.http.reply("api/offer", json{{"data", hugeList(offer, json(nullptr))}}.dump());
    // These presets belong to O0, the first offer. No offer is pressed in this test, so they must
    // appear by themselves.
    h.http.reply("api/offer/O0", json{{"data", {{"offer", hugeList(preset, json("x"))}}}}.dump());
    openMenu();
    h.frame();
    h.find("**/addCashPanel").setActive(true);
    h.frame();
    // The presets can be asked for only once the offers have named O0, hence a second frame.
    h.frame();
    auto offers = rows("OfferContent");
    ASSERT_EQ(offers.size(), kPage);
    for (std::size_t r = 0; r < offers.size(); ++r) EXPECT_EQ(textAt(*offers[r], "Label"), "offer " + std::to_string(entryOfRow(r))) << r;
    auto presets = rows("PresetContent");
    ASSERT_EQ(presets.size(), kPage);
    // Row 40 holds entry 41, whose amount is 100 + 41, so the text is "₹141".
    EXPECT_EQ(textAt(*presets[kBadAt], "AmountText"), "₹" + std::to_string(100 + kBadAt + 1));
}

}  // namespace
