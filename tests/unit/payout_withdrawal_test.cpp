// The withdrawal screen's load sequence and limits, the amount rules, the withdraw button's
// checks and the withdrawal request with its answer, including presses while one runs.

#include <gtest/gtest.h>

#include "engine/ui/ProgressBar.h"
#include "engine/ui/Text.h"
#include "payout_fixture.h"
#include "wallet/Wallet.h"

using namespace payouttest;
using payout::withdrawalWarning;
using payout::WithdrawalLimits;

namespace {

// The rows fix the order in which withdrawalWarning tries its rules. An empty amount gives no
// warning, and a day's limit already used up comes before the minimum: with 500 of 500 withdrawn,
// an amount of 1 is told the limit is over although it is also below 100.
TEST_F(PayoutTest, AmountRulesGiveTheFirstWarningThatHolds) {
    openMenu();
    struct Case {
        // An amount above the wallet is "Invalid amount", while one the wallet covers but the
        // winning balance does not is "Insufficient balance": with 200 in the wallet and 50 of it
        // won, 250 gives the first and 100 the second.
        const char* wallet;
        const char* winning;
        double today;
        // The daily maximum is inclusive and counts what was withdrawn before: 400 today plus 100
        // makes exactly 500 and passes, one rupee more is refused. A maximum of 0 reads as a limit
        // already reached, since 0 withdrawn is not below it.
        const char *min, *max;
        // The large amounts are picked to show rounding. 16777217 is 2^24 + 1, which a float
        // cannot hold, so a float comparison with 16777216.99 could call them equal and miss the
        // missing paisa. Likewise 0.31 + 100 has to come out above 100.30, while 0.30 + 100 has to
        // equal it.
        const char* amount;
        const char* warning;
    } cases[] = {
        {"1000", "1000", 400, "100", "500", "", ""},
        {"1000", "1000", 400, "100", "500", "100", ""},
        {"1000", "1000", 400, "100", "500", "101", "Max withdrawal limit is ₹500 per day"},
        {"5000", "5000", 400, "100", "1000", "600", ""},
        {"5000", "5000", 400, "100", "1000", "601", "Max withdrawal limit is ₹1000 per day"},
        {"5000", "5000", 0, "100", "1500.5", "1501", "Max withdrawal limit is ₹1500.50 per day"},
        {"1000", "1000", 500, "100", "500", "1", "Your Withdrawal Limit is over for Today"},
        {"1000", "1000", 0, "0", "0", "150", "Your Withdrawal Limit is over for Today"},  // limits not loaded yet
        {"200", "50", 0, "10", "10000", "100", "Insufficient balance"},
        {"200", "50", 0, "10", "10000", "250", "Invalid amount please check your balance"},
        {"1000", "1000", 0, "100", "500", "99", "Please enter minimum ₹100"},
        {"1000", "1000", 0, "99.5", "500", "99", "Please enter minimum ₹99.50"},
        {"1000", "1000", 0, "100", "500", "500", ""},
        // exact amounts: a paisa decides, at any size
        {"16777217", "16777216.99", 0, "100", "100000000", "16777217", "Insufficient balance"},
        {"16777216.99", "16777216.99", 0, "100", "100000000", "16777217", "Invalid amount please check your balance"},
        {"99999999.99", "99999999.99", 0, "100", "100000000", "99999999", ""},
        {"100000.65", "100000.55", 0.1, "100", "100000.05", "100000", "Max withdrawal limit is ₹100000.05 per day"},
        {"100000.65", "100000.55", 0.1, "100", "100000.1", "100000", ""},
        {"1000", "1000", 0.3, "100", "100.3", "100", ""},
        {"1000", "1000", 0.31, "100", "100.3", "100", "Max withdrawal limit is ₹100.30 per day"},
        {"1000", "1000", 0, "100.01", "500", "100", "Please enter minimum ₹100.01"},
        {"1E+08", "99999999.99", 0, "100", "200000000", "100000000", "Insufficient balance"},  // an older client's text
    };
    for (auto& c : cases) {
        // The balances and today's total are set before the call because withdrawalWarning
        // receives just the amount and the limits and takes the rest from stored state.
        balances(c.wallet, c.winning, c.today);
        EXPECT_EQ(withdrawalWarning(c.amount, WithdrawalLimits{rupees(c.min), rupees(c.max)}), c.warning)
            << c.amount << " with today " << c.today << " of " << c.max;
    }
}

// The warning is worked out when the amount is typed, so it reflects the limits known at that
// moment and stays until the next typing.
TEST_F(PayoutTest, TypingTheAmountShowsTheWarningForTheLimitsLoadedSoFar) {
    openMenu();
    completeProfile();
    balances("1000", "1000");
    accounts({});
    h.http.reply("api/amount/min-limit", limits("100", "500"));
    component<engine::Button>("**/WithdrawButton").press();
    // A single frame is too short for the load sequence to reach the limits, which it reads last.
    h.frame();
    typeAmount("150");  // before the limits have arrived: both are 0
    EXPECT_EQ(h.text("**/Warning_Text"), "Your Withdrawal Limit is over for Today");
    // Long enough for the remaining reads to finish, so the maximum is now 500 while the text
    // typed earlier is untouched.
    h.advance(1.5);
    EXPECT_EQ(screen().MaxWithdrawalLimit, rupees("500"));
    EXPECT_EQ(h.text("**/Warning_Text"), "Your Withdrawal Limit is over for Today") << "not re-validated when the limits arrive";
    // Typing again applies the loaded limits: 1500 is above 500, so the warning changes from the
    // used-up limit to the daily maximum.
    typeAmount("1500");
    EXPECT_EQ(h.text("**/Warning_Text"), "Max withdrawal limit is ₹500 per day");
    EXPECT_EQ(component<engine::InputField>("**/Withdrawal_Screen/**/Amount_InputField").contentType, engine::ContentType::Digits);
    // The field drops the minus, the point and the e and keeps 1, 5 and 2, so the result is the
    // text 152 and not the value 150.
    component<engine::InputField>("**/Withdrawal_Screen/**/Amount_InputField").type("-1.5e2");
    EXPECT_EQ(component<engine::InputField>("**/Withdrawal_Screen/**/Amount_InputField").text(), "152") << "digits only";
}

// Opened again, the form starts empty: an amount left from before would sit under new limits
// without its warning.
TEST_F(PayoutTest, AReopenedFormStartsWithoutTheLastAmountOrWarning) {
    accounts({"a@upi"});
    h.http.reply("api/amount/min-limit", limits("100", "500"));
    openWithdrawal();
    typeAmount("1500");
    // 1500 against a maximum of 500 has to leave a warning here, or the empty texts after
    // reopening would prove nothing.
    ASSERT_NE(h.text("**/Warning_Text"), "");
    reopen();
    EXPECT_EQ(component<engine::InputField>("**/Withdrawal_Screen/**/Amount_InputField").text(), "");
    EXPECT_EQ(h.text("**/Warning_Text"), "");
}

// The load is a chain of four requests, each started by the answer to the one before: UPI ids,
// bank accounts, Amazon Pay numbers, then the limits. The replies are set up beforehand, so the
// number of requests sent depends on the time that passes and not on missing answers.
TEST_F(PayoutTest, LoadSequenceReadsOneAfterAnotherAndListsEveryKindInServerOrder) {
    accounts({"b@upi", "a@upi"}, {"111222333"}, {"9876500001"});
    h.http.reply("api/amount/min-limit", limits("100.00", "500", "Daily limit applies"));
    openMenu();
    completeProfile();
    // Requests from opening the menu are dropped, so the paths compared below begin with the
    // press.
    h.http.sent.clear();
    component<engine::Button>("**/WithdrawButton").press();
    EXPECT_TRUE(h.shown("**/WithdrawalLoader"));
    EXPECT_EQ(pathsSent(), std::vector<std::string>{"api/vpa/find"}) << "each read waits for the previous one";
    h.advance(1.5);
    EXPECT_EQ(pathsSent(), (std::vector<std::string>{"api/vpa/find", "api/bank-transfer/find", "api/amazon/find",
                                                     "api/amount/min-limit"}));
    // Walks the sections and their rows in display order, leaving out the header of each section.
    // "b@upi" before "a@upi" shows that the rows follow the server's order and are not sorted.
    std::vector<std::string> sections, labels;
    for (auto& s : h.find("**/Main_Contain").children()) {
        sections.push_back(s->name());
        for (auto& r : s->children())
            if (r->name() != "Header") labels.push_back(r->find("toggle/Label")->getComponent<engine::Text>()->text);
    }
    EXPECT_EQ(sections, (std::vector<std::string>{"UPIContain", "BankContain", "AmazonContain"}));
    EXPECT_EQ(labels, (std::vector<std::string>{"b@upi", "a@upi", "\u2022\u2022\u2022\u2022\u20222333", "9876500001"}))
        << "a bank account shows its last four digits only";
    EXPECT_FALSE(h.shown("**/WithdrawalLoader"));
    // The limit is compared as an amount, so "100.00" equals 100, while the title and the
    // placeholder keep the server's own spelling with its zeros.
    EXPECT_EQ(screen().WithdrawalLimit, rupees("100"));
    EXPECT_EQ(h.text("**/WithdrawalTitalText"), "Amount to Withdraw (Min ₹100.00)");
    EXPECT_EQ(component<engine::InputField>("**/Withdrawal_Screen/**/Amount_InputField").placeholder, "100.00");
    EXPECT_EQ(h.text("**/WithdrawaltitalText"), "Daily limit applies");
    EXPECT_EQ(h.text("**/WithdrawalLimitText"), "₹500");
    // Two UPI rows, one bank row and one Amazon Pay row share a single toggle group across the
    // three sections.
    EXPECT_EQ(screen().MainToggleGroup->toggles().size(), 4u);
}

// The second of the four reads fails, so the two after it must not be sent and the limits keep
// their starting value of 0.
TEST_F(PayoutTest, AFailedReadStopsTheSequenceAndClosesTheScreenBackToTheWalletStrip) {
    accounts({"a@upi"});
    h.http.reply("api/bank-transfer/find", "{}", 500);
    h.http.reply("api/amount/min-limit", limits("100", "500"));
    openWithdrawal();
    // The bank section is listed although its read failed, so the presence of a section does not
    // mean that its records arrived.
    std::vector<std::string> sections;
    for (auto& s : h.find("**/Main_Contain").children()) sections.push_back(s->name());
    EXPECT_EQ(sections, (std::vector<std::string>{"UPIContain", "BankContain"})) << "no Amazon Pay section after the failure";
    EXPECT_EQ(sentTo("api/amazon/find"), 0);
    EXPECT_EQ(sentTo("api/amount/min-limit"), 0);
    EXPECT_EQ(screen().MaxWithdrawalLimit, rupees("0"));
    // The whole list is compared, so closing the screen after the failure must not add a second
    // toast.
    EXPECT_EQ(h.toasts(), std::vector<std::string>{"Something Went Wrong!"});
    EXPECT_FALSE(h.shown("**/Withdrawal_Screen"));
    EXPECT_FALSE(h.shown("**/WithdrawalLoader"));
    EXPECT_TRUE(h.shown("**/walletPanel")) << "the balances and their buttons come back";
    EXPECT_TRUE(h.shown("**/WithdrawButton"));
}

// The fill is today's total divided by the maximum, held between 0 and 1: 300 of 500 gives 0.6,
// and 700 of 500 would be 1.4 and is cut to 1. A maximum of 0 gives an empty bar instead of a
// division by zero. The text beside it is not clamped and shows ₹700 or -₹50 as stored.
TEST_F(PayoutTest, ProgressBarIsTodaysShareOfTheMaximumClamped) {
    struct Case {
        float today;
        const char* max;
        float fill;
        const char* shown;
    } cases[] = {{300, "500", 0.6f, "₹300"}, {700, "500", 1.0f, "₹700"}, {300, "0", 0.0f, "₹300"}, {-50, "500", 0.0f, "-₹50"}};
    openMenu();
    completeProfile();
    accounts({});
    for (auto& c : cases) {
        balances("1000", "1000", c.today);
        // The stored date must be the device's date, or reopening would take it for a new day and
        // zero the total the case has just set.
        h.prefs.setString("Date", h.device.date);
        h.http.reply("api/amount/min-limit", limits("100", c.max));
        reopen();
        EXPECT_FLOAT_EQ(component<engine::ProgressBar>("**/WithdrawalFillImage").value(), c.fill) << c.today << "/" << c.max;
        EXPECT_EQ(h.text("**/amountWithdrawnText"), c.shown);
        close();
    }
}

// What the player can take out: the winning balance, capped by what today's limit leaves.
TEST_F(PayoutTest, TheScreenSaysHowMuchTheWinningBalanceLetsThePlayerWithdrawToday) {
    // The first text is the smaller of the winning balance and the maximum less today's total, but
    // at least 0: 460 won with 200 of 500 used gives 300, and 700 of 500 used gives 0 instead of
    // -200. A maximum of 0 applies no cap here and leaves the bar text empty, unlike the amount
    // rules, which treat it as used up.
    struct Case {
        const char* winning;
        double today;
        const char* max;
        const char* shown;
        const char* bar;
    } cases[] = {
        {"460", 0, "500", "You can withdraw ₹460", "₹0 of ₹500 withdrawn today"},
        {"460", 200, "500", "You can withdraw ₹300", "₹200 of ₹500 withdrawn today"},
        {"460", 500, "500", "You can withdraw ₹0", "₹500 of ₹500 withdrawn today"},
        {"460", 700, "500", "You can withdraw ₹0", "₹700 of ₹500 withdrawn today"},
        {"0", 0, "500", "You can withdraw ₹0", "₹0 of ₹500 withdrawn today"},
        {"-20", 0, "500", "You can withdraw ₹0", "₹0 of ₹500 withdrawn today"},
        {"125.5", 0, "0", "You can withdraw ₹125.50", ""},
        // exact at any size
        {"99999999.99", 0.1, "100000000", "You can withdraw ₹99999999.90", "₹0.10 of ₹100000000 withdrawn today"},
        {"16777217", 0, "0", "You can withdraw ₹16777217", ""},
        {"100000.55", 100000.45, "200000.55", "You can withdraw ₹100000.10", "₹100000.45 of ₹200000.55 withdrawn today"},
    };
    openMenu();
    completeProfile();
    accounts({});
    for (auto& c : cases) {
        SCOPED_TRACE(c.shown);
        balances("1000", "1000", c.today);
        h.prefs.setString("Date", h.device.date);
        h.http.reply("api/amount/min-limit", limits("100", c.max));
        // balances() is given 1000 for both amounts, so the winning balance of the case is written
        // into the wallet's static member afterwards, and before reopen(), because the texts are
        // compared right after it.
        wallet::Wallet::Winning_Amount = rupees(c.winning);
        reopen();
        EXPECT_EQ(h.text("**/WithdrawableText"), c.shown);
        EXPECT_EQ(h.text("**/LimitBarText"), c.bar);
        close();
    }
}

// A limit that is empty or not a number is skipped, not taken as 0, since 0 would make the amount
// rules refuse everything as over the limit. The load still ends normally and its loader goes
// away.
TEST_F(PayoutTest, MissingOrBadLimitsLeaveThePreviousOnes) {
    accounts({});
    h.http.reply("api/amount/min-limit", limits("100", "500"));
    openWithdrawal();
    close();
    // The minimum is empty and the maximum is a word, so both fields take the path that keeps the
    // earlier value.
    h.http.reply("api/amount/min-limit", limits("", "lots"));
    reopen();
    EXPECT_EQ(screen().WithdrawalLimit, rupees("100"));
    EXPECT_EQ(screen().MaxWithdrawalLimit, rupees("500"));
    EXPECT_EQ(h.text("**/WithdrawalTitalText"), "Amount to Withdraw (Min ₹100)");
    EXPECT_FALSE(h.shown("**/WithdrawalLoader"));
}

// Opening the screen compares the stored date with the device's. If they differ it stores the new
// date and zeroes today's total; if they match it leaves the total alone. A test that sets the
// total before opening therefore depends on the stored date.
TEST_F(PayoutTest, ANewDayZeroesTodaysTotalOnActivation) {
    accounts({});
    h.http.reply("api/amount/min-limit", limits("100", "500"));
    openMenu();
    completeProfile();
    balances("1000", "1000", 300);
    // The day before the device's date, with 300 already counted, so the next opening has
    // something to reset.
    h.prefs.setString("Date", "22/12/2026");
    reopen();
    EXPECT_EQ(h.prefs.getString("Date"), "23/12/2026");
    EXPECT_FLOAT_EQ(h.prefs.getFloat("AmountWithdraw"), 0);
    close();
    h.prefs.setFloat("AmountWithdraw", 120);
    reopen();
    EXPECT_FLOAT_EQ(h.prefs.getFloat("AmountWithdraw"), 120) << "same day: kept";
}

// The press goes through its checks before it asks the backend for anything, so a refused press
// sends no request at all, not even the account lookup, and leaves neither the loader nor a
// disabled button behind.
TEST_F(PayoutTest, WithdrawButtonChecksInOrderAndEachRefusalLeavesItUsable) {
    // A case spoils one condition and meets those checked before it, so the toast tells which
    // check stopped the press. With no rows nothing can be selected either, yet the toast is the
    // one for missing rows, so that check comes before the one for the selection.
    struct Case {
        const char* name;
        std::vector<std::string> upis;
        bool selectRow;
        const char* amount;
        // Put in place after the amount was typed. The amount of 150 was fine for a wallet of 1000
        // and shows no warning, so a wallet of 0 reaches its own check instead of being stopped by
        // the warning.
        const char* walletAfterTyping;
        // A null key leaves the profile complete.
        const char* emptyProfileKey;
        const char* toast;
    } cases[] = {
        {"profile", {"a@upi"}, true, "150", "1000", "City", "Complete your Profile!"},
        {"no amount", {"a@upi"}, true, "", "1000", nullptr, "Please Enter Amount to transfer!"},
        {"warning", {"a@upi"}, true, "50", "1000", nullptr, "Please Enter valid Amount!"},
        {"zero wallet", {"a@upi"}, true, "150", "0", nullptr, "You don't have enough Amount to Withdraw!"},
        {"no rows", {}, false, "150", "1000", nullptr, "Please enter your Transaction Mode"},
        {"none selected", {"a@upi"}, false, "150", "1000", nullptr, "Please Select your Transaction Mode"},
    };
    h.http.reply("api/amount/min-limit", limits("100", "500"));
    openMenu();
    for (auto& c : cases) {
        completeProfile();
        balances("1000", "1000");
        accounts(c.upis);
        reopen();
        if (c.selectRow) select("UpiCell");
        typeAmount(c.amount);
        h.prefs.setString("Wallet", c.walletAfterTyping);
        if (c.emptyProfileKey) h.prefs.setString(c.emptyProfileKey, "");
        // Reopening has sent the load requests, which would hide whether the press sent any.
        h.http.sent.clear();
        withdrawButton().press();
        h.advance(0.5);
        EXPECT_EQ(h.lastToast(), c.toast) << c.name;
        EXPECT_TRUE(withdrawButton().interactable) << c.name;
        EXPECT_FALSE(h.shown("**/WithdrawLoader")) << c.name;
        EXPECT_TRUE(h.http.sent.empty()) << c.name;
        close();
        h.advance(3);  // the toasts go
    }
}

// Starts the request tests from a form ready to submit: one account of each kind, limits of 100 to
// 500 and 100 already withdrawn today. The default 150 brings the day to 250, within the maximum,
// and 250 is the total expected after a success.
struct WithdrawTest : PayoutTest {
    void ready(const std::string& amount = "150") {
        accounts({"a@upi"}, {"111222333"}, {"9876500001"});
        h.http.reply("api/amount/min-limit", limits("100", "500"));
        openWithdrawal();
        // Set after the screen is open, since opening it on a new day would zero the total.
        h.prefs.setFloat("AmountWithdraw", 100);
        typeAmount(amount);
        // A fatal assertion in a helper returns from the helper alone, so the test goes on after
        // it with the failure recorded.
        ASSERT_EQ(h.text("**/Warning_Text"), "");
    }
    // Gives an empty text when no withdrawal was sent, so a comparison fails cleanly instead of
    // reading through a null pointer.
    std::string withdrawalBody() {
        auto* r = h.http.lastTo("api/withdrawal");
        return r ? r->body : "";
    }
};

// A press first looks up the selected account's kind again and builds the withdrawal from the
// record in that answer. The field order and the encoding, such as a%40upi for a@upi, are compared
// as one exact text.
TEST_F(WithdrawTest, EachKindSendsItsFieldsInOrderAfterItsLookup) {
    struct Case {
        const char* cell;
        const char* lookup;
        const char* body;
    } cases[] = {
        {"UpiCell", "api/vpa/find", "transferMode=upi&phone=9876543210&vpa=a%40upi&amount=150"},
        {"BankCell", "api/bank-transfer/find", "transferMode=banktransfer&bankAccount=111222333&ifsc=SBIN0001234&phone=9876543210&amount=150"},
        {"AmazonCell", "api/amazon/find", "transferMode=amazonpay&phone=9876500001&amount=150"},
    };
    ready();
    for (auto& c : cases) {
        // The refusal that ended the previous case went back to the wallet, and a reopened form is
        // empty, so the account and the amount are entered again for each kind.
        reopen();
        select(c.cell);
        typeAmount("150");
        // The load has just read these same lookup addresses. Without clearing, the press's own
        // lookup could not be told from them.
        h.http.sent.clear();
        withdrawButton().press();
        EXPECT_TRUE(h.shown("**/WithdrawLoader"));
        EXPECT_FALSE(withdrawButton().interactable);
        // The lookup goes out with the press. Its answer arrives in this frame and sends the
        // withdrawal, which then waits because no reply was set up for it.
        h.frame();
        EXPECT_EQ(pathsSent(), (std::vector<std::string>{c.lookup, "api/withdrawal"})) << c.cell;
        EXPECT_EQ(withdrawalBody(), c.body);
        EXPECT_EQ(h.http.lastTo("api/withdrawal")->contentType, "application/x-www-form-urlencoded");
        EXPECT_EQ(*h.http.lastTo("api/withdrawal")->findHeader("Authorization"), "Bearer tok-1");
        // A refusal ends the attempt without adding to today's total. Had the cases been accepted,
        // the total would go from 100 to 250 to 400, and the third 150 would make 550 and be
        // stopped by the maximum of 500.
        h.http.answer("api/withdrawal", R"({"err":"1","msg":"later"})");
        h.frame();
    }
}

// Acceptance adds the amount to today's total, 100 + 150 = 250, shows the backend's own message
// and closes the form. The wallet balance is not reduced locally: the 850 comes from the wallet
// reply.
TEST_F(WithdrawTest, AnAcceptedRequestAddsToTodayAndReturnsToTheWallet) {
    ready();
    select("UpiCell");
    h.http.reply("api/withdrawal", R"({"err":"0","msg":"Withdrawal of ₹150 successful"})");
    h.http.reply("api/wallet", R"({"data":{"amount":"850","unplayed_amount":"0","bonus":"0","new":"0"}})");
    withdrawButton().press();
    h.advance(0.5);
    EXPECT_FLOAT_EQ(h.prefs.getFloat("AmountWithdraw"), 250);
    EXPECT_EQ(h.lastToast(), "Withdrawal of ₹150 successful");
    EXPECT_TRUE(h.shown("**/walletPanel"));
    EXPECT_FALSE(h.shown("**/Withdrawal_Screen"));
    EXPECT_FALSE(h.shown("**/WithdrawLoader"));
    EXPECT_TRUE(withdrawButton().interactable);
    EXPECT_EQ(h.text("**/Winning_Amount_Text"), "₹850") << "the wallet reloads when it is shown again";
    auto& events = analytics::AnalyticsSink::recorded();
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "withdrawal");
}

// An answer that refuses the request or a request that fails changes no total; a refusal returns
// to the wallet, a failure leaves the form usable for another attempt.
struct RequestNotDone {
    // Becomes the ending of the test's name, so it may hold just letters and digits.
    const char* name;
    const char* body;
    int status;
    const char* toast;
    // Decides both panel checks, which are opposites: either the withdrawal screen or the wallet
    // strip is showing at the end.
    bool formStays;
};

// Adds the parameter to the fixture, so ready() and the other helpers are available in the TEST_P
// body.
struct WithdrawRequestNotDone : WithdrawTest, ::testing::WithParamInterface<RequestNotDone> {};

TEST_P(WithdrawRequestNotDone, ShowsTheToastAndChangesNoTotal) {
    auto& c = GetParam();
    ready();
    select("UpiCell");
    h.http.reply("api/withdrawal", c.body, c.status);
    // A failure is checked with the backend first: here nothing shows it made, so it is not
    // called either way.
    h.http.reply("api/wallet", R"({"data":{"amount":"1000","unplayed_amount":"0","bonus":"0","new":"0"}})");
    // The list is empty and the wallet above still has its 1000, so no check can find the 150
    // paid. The total must then stay at 100 and the toast must leave the outcome open.
    h.http.reply("api/withdrawal/today", R"({"data":{"total":100,"withdrawals":[]}})");
    withdrawButton().press();
    h.frame();
    // Waits for the rounds of checks through the button, which is usable again when the attempt
    // ends. The bound is 80 steps of 0.125, or 10 seconds; if it runs out, the button check at the
    // end fails.
    for (int i = 0; i < 80 && !withdrawButton().interactable; ++i) h.advance(0.125);
    EXPECT_FLOAT_EQ(h.prefs.getFloat("AmountWithdraw"), 100);
    EXPECT_EQ(h.lastToast(), c.toast);
    EXPECT_EQ(h.shown("**/Withdrawal_Screen"), c.formStays);
    EXPECT_EQ(h.shown("**/walletPanel"), !c.formStays);
    EXPECT_FALSE(h.shown("**/WithdrawLoader"));
    EXPECT_TRUE(withdrawButton().interactable);
}

// The failed case carries a body that reads like an acceptance under status 502, so the status has
// to decide before the body is believed.
INSTANTIATE_TEST_SUITE_P(Cases, WithdrawRequestNotDone,
                         ::testing::Values(RequestNotDone{"Refused", R"({"err":"1","msg":"Insufficient winning balance"})", 200,
                                                          "Insufficient winning balance", false},
                                           RequestNotDone{"Failed", R"({"err":"0","msg":"ok"})", 502,
                                                          "Your withdrawal of ₹150 is being checked. Press Withdraw to check it again.", true}),
                         [](auto& info) { return std::string(info.param.name); });

// One attempt at a time is a rule of the form itself and not of its button, and it holds through
// the lookup, the request, and closing and reopening the screen.
TEST_F(WithdrawTest, PressesWhileOneIsUnderWaySendNothingMoreWhateverHappensToTheScreen) {
    ready();
    select("UpiCell");
    // The reference is used again after close() and reopen(), so the form object has to outlive
    // the closing of its screen.
    auto& form = component<payout::Withdrawal>("**/WithdrawalForm");
    for (int i = 0; i < 5; ++i) {
        withdrawButton().press();
        form.SeletedToggle();  // past the disabled button
    }
    // The lookup's answer arrives and the withdrawal goes out, so the next presses meet an attempt
    // in its second stage.
    h.frame();
    for (int i = 0; i < 5; ++i) form.SeletedToggle();
    close();  // the back key or another panel
    reopen();
    select("UpiCell");
    typeAmount("150");
    form.SeletedToggle();
    // Enters the step after the lookup directly. It must do nothing while a withdrawal is waiting,
    // or a second request would pay twice.
    form.startWithdrawal_UPI("a@upi");  // a late lookup
    h.frame();
    // Nothing was cleared, so all three are counted: the first load, the load after reopening, and
    // the lookup of the first press.
    EXPECT_EQ(sentTo("api/vpa/find"), 3) << "two loads and the one lookup of the press";
    EXPECT_EQ(sentTo("api/withdrawal"), 1);
    EXPECT_FALSE(withdrawButton().interactable);
    h.http.answer("api/withdrawal", R"({"err":"0","msg":"done"})");
    h.frame();
    // 100 + 150, counted once despite all the presses. Reopening on the same day kept the 100.
    EXPECT_FLOAT_EQ(h.prefs.getFloat("AmountWithdraw"), 250);
    EXPECT_TRUE(withdrawButton().interactable);
}

// An amount typed while the press is under way changes neither the request nor what today's
// total counts: both use the amount that passed the checks at the press.
struct TypedMeanwhile {
    const char* name;
    bool afterTheRequest;  // typed while the request runs rather than during the lookup
    const char* typed;
};

struct WithdrawTypedMeanwhile : WithdrawTest, ::testing::WithParamInterface<TypedMeanwhile> {};

// The press fixes its amount before the lookup. Reading the field again later would send or count
// the new text: typing 400 during the request would bring the total to 500 instead of 250.
TEST_P(WithdrawTypedMeanwhile, TheAmountOfThePressIsSentAndCounted) {
    auto& c = GetParam();
    ready();
    select("UpiCell");
    h.http.sent.clear();
    withdrawButton().press();
    // This frame moves the attempt from its lookup to its request. Without it the new text lands
    // while the lookup is still open.
    if (c.afterTheRequest) h.frame();
    component<engine::InputField>("**/Withdrawal_Screen/**/Amount_InputField").setText(c.typed);
    // Sends the withdrawal in the case that typed during the lookup; in the other it has already
    // gone, and the body must be the same.
    h.frame();
    EXPECT_EQ(withdrawalBody(), "transferMode=upi&phone=9876543210&vpa=a%40upi&amount=150");
    h.http.answer("api/withdrawal", R"({"err":"0","msg":"done"})");
    h.frame();
    EXPECT_FLOAT_EQ(h.prefs.getFloat("AmountWithdraw"), 250);
}

INSTANTIATE_TEST_SUITE_P(Cases, WithdrawTypedMeanwhile,
                         ::testing::Values(TypedMeanwhile{"DuringTheLookup", false, "99999"},
                                           TypedMeanwhile{"DuringTheRequest", true, "400"}),
                         [](auto& info) { return std::string(info.param.name); });

// Money that left counts towards the daily limit even when the screen that asked for it is gone,
// so handling the answer must not depend on that screen.
TEST_F(WithdrawTest, AnAnswerAfterTheMenuWasLeftStillCountsTowardsToday) {
    ready();
    select("UpiCell");
    withdrawButton().press();
    h.frame();
    // The request must already be out before the menu goes, or the test would cover an abandoned
    // lookup instead.
    ASSERT_EQ(sentTo("api/withdrawal"), 1);
    // Replaces the menu with a document that has nothing but a root, so the answer below finds no
    // withdrawal screen.
    h.showDocument({{"root", {{"name", "Elsewhere"}}}}, "elsewhere");
    h.http.answer("api/withdrawal", R"({"err":"0","msg":"done"})");
    h.frame();
    EXPECT_FLOAT_EQ(h.prefs.getFloat("AmountWithdraw"), 250);
}

// What the press finds out between its lookup and its request ends the attempt visibly: no
// request, the reason as a toast, the form usable again.
struct LookupFault {
    const char* name;
    std::string lookupBody;  // the lookup's answer instead of the selected account's record, if any
    int lookupStatus;
    // Clears the name after the press has passed its profile check, which shows that the profile
    // is looked at again before the request is sent.
    bool nameClearedMeanwhile;
    const char* toast;
};

struct WithdrawLookupFault : WithdrawTest, ::testing::WithParamInterface<LookupFault> {};

TEST_P(WithdrawLookupFault, EndsTheAttemptWithItsToast) {
    auto& c = GetParam();
    ready();
    select("UpiCell");
    // Replaced after the row was loaded and selected, so the form still offers a@upi and the
    // press's own lookup is the first to get the new answer. An empty body keeps the normal
    // record.
    if (!c.lookupBody.empty()) h.http.reply("api/vpa/find", c.lookupBody, c.lookupStatus);
    withdrawButton().press();
    // press() has already sent the lookup, and its answer waits for the next frame, so the change
    // falls between the two.
    if (c.nameClearedMeanwhile) h.prefs.setString("UserName", "");
    h.frame();
    EXPECT_EQ(sentTo("api/withdrawal"), 0);
    EXPECT_EQ(h.lastToast(), c.toast);
    EXPECT_FALSE(h.shown("**/WithdrawLoader"));
    EXPECT_TRUE(withdrawButton().interactable);
}

// In the first case the lookup succeeds but lists just other@upi. The form must not fall back on
// that record, so it sends nothing and asks for a new selection.
INSTANTIATE_TEST_SUITE_P(Cases, WithdrawLookupFault,
                         ::testing::Values(LookupFault{"AccountMissing", records("vpa", {"other@upi"}), 200, false,
                                                       "Account not found, please select it again"},
                                           LookupFault{"LookupFailed", "{}", 500, false, "Something Went Wrong!"},
                                           LookupFault{"NameCleared", "", 200, true, "Please Complete your Profile"}),
                         [](auto& info) { return std::string(info.param.name); });

}  // namespace
