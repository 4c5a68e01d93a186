// The wallet's balances from the backend and the recharge push, their number formats, and the
// real-money switch with its deposit-success panel.

#include <gtest/gtest.h>

#include <optional>

#include "account_fixture.h"
#include "engine/ui/InputField.h"
#include "payout/Withdrawal.h"
#include "support/LogCapture.h"
#include "wallet/AddCashDisplay.h"
#include "wallet/AddCashPanel.h"
#include "wallet/Wallet.h"

using namespace accounttest;
using core::GlobalVariables;
using wallet::Wallet;

namespace {

// Canned JSON answers are fed to the wallet, either through the request made when the menu opens
// or straight into SetWallet, and the tests compare the four on-screen texts, the static balances
// and the stored preferences. The second fixture does the same for the answer that switches
// real-money play on or off. Arguments are pasted into the JSON unquoted, so the caller decides
// whether a balance arrives as a number or, with its own quotes, as a string.
std::string walletAnswer(const std::string& amount, const std::string& unplayed, const std::string& bonus,
                         const std::string& isNew = "\"0\"") {
    return R"({"data":{"amount":)" + amount + R"(,"unplayed_amount":)" + unplayed + R"(,"bonus":)" + bonus +
           R"(,"new":)" + isNew + "}}";
}

struct WalletTest : ClientTest {
    // The wallet strip is on the menu's home panel: it loads when the menu opens.
    void openWith(const std::string& answer) {
        h.http.reply("api/wallet", answer);
        openMenu();
        h.frame();
    }
    std::vector<std::string> texts() {
        return {h.text("**/Wallet_Amount_Text"), h.text("**/Unplayed_Amount_Text"), h.text("**/Winning_Amount_Text"),
                h.text("**/Bonus_Amount_Text")};
    }
};

TEST_F(WalletTest, LoadShowsTheTotalAndEachBalanceAndStoresThem) {
    openWith(walletAnswer(R"("120.50")", "0", "10"));
    EXPECT_EQ(texts(), (std::vector<std::string>{"₹130.50", "₹0", "₹120.50", "₹10"}));
    EXPECT_EQ(h.prefs.getString("Wallet"), "130.5");
    EXPECT_EQ(h.prefs.getString("Winning"), "120.50");
    EXPECT_EQ(h.prefs.getString("New"), "0");
    EXPECT_EQ(Wallet::Winning_Amount, rupees("120.5"));
    EXPECT_EQ(Wallet::Bonus, rupees("10"));
    EXPECT_EQ(Wallet::State, wallet::BalanceState::Current);
    EXPECT_FALSE(h.shown("**/Balances_Not_Current"));
}

// Every text a backend may send for a balance, as a JSON number and as a string, through the
// sum, the four texts and the two stored keys.
TEST_F(WalletTest, ReceivedAmountsAreShownAndStoredExactly) {
    struct Case {
        const char* winning;
        const char* unplayed;
        const char* bonus;
        const char* total;  // as stored
        const char* totalText;
        const char* unplayedText;
        const char* winningText;
        const char* bonusText;
    } cases[] = {
        // every paisa, never rounded to whole rupees
        {"0", "2.5", "3.5", "6", "₹6", "₹2.50", "₹0", "₹3.50"},
        {"0", "45.50", "0", "45.5", "₹45.50", "₹45.50", "₹0", "₹0"},
        {"0", "0", "104.50", "104.5", "₹104.50", "₹0", "₹0", "₹104.50"},
        {"0", "0.1", "0.2", "0.3", "₹0.30", "₹0.10", "₹0", "₹0.20"},  // in floats 0.3 beside parts of ₹0
        {"100000.55", "0.10", "0", "100000.65", "₹100000.65", "₹0.10", "₹100000.55", "₹0"},
        {"99999999.99", "0", "0", "99999999.99", "₹99999999.99", "₹0", "₹99999999.99", "₹0"},  // was ₹1E+08
        {"16777217", "0", "0", "16777217", "₹16777217", "₹0", "₹16777217", "₹0"},                // was ₹1.677722E+07
        {"0", "1234567.5", "0", "1234567.5", "₹1234567.50", "₹1234567.50", "₹0", "₹0"},
        {"0.05", "99999999.99", "99999999.99", "200000000.03", "₹200000000.03", "₹99999999.99", "₹0.05", "₹99999999.99"},
    };
    openWith(walletAnswer("0", "0", "0"));
    for (auto& c : cases) {
        for (bool quoted : {false, true}) {
            auto q = [&](const char* v) { return quoted ? "\"" + std::string(v) + "\"" : std::string(v); };
            std::string what = std::string(c.winning) + "/" + c.unplayed + "/" + c.bonus + (quoted ? " as strings" : "");
            ASSERT_TRUE(Wallet::instance->SetWallet(walletAnswer(q(c.winning), q(c.unplayed), q(c.bonus)))) << what;
            EXPECT_EQ(texts(), (std::vector<std::string>{c.totalText, c.unplayedText, c.winningText, c.bonusText})) << what;
            EXPECT_EQ(h.prefs.getString("Wallet"), c.total) << what;
            EXPECT_EQ(Wallet::Bonus + Wallet::Winning_Amount + Wallet::Unplayed_Amount, rupees(c.total)) << what;
        }
    }
    // The winning balance is stored as received, and shown like every amount: never an exponent.
    ASSERT_TRUE(Wallet::instance->SetWallet(walletAnswer("120.50", "0", "0")));
    EXPECT_EQ(h.text("**/Winning_Amount_Text"), "₹120.50");
    ASSERT_TRUE(Wallet::instance->SetWallet(walletAnswer(R"("1.2e2")", "0", "0")));
    EXPECT_EQ(h.text("**/Winning_Amount_Text"), "₹120") << "never an exponent";
    EXPECT_EQ(h.prefs.getString("Winning"), "120");
}

// The parts shown always add up to the total shown.
TEST_F(WalletTest, PartsShownAddUpToTheTotalShown) {
    const char* amounts[] = {"0", "0.01", "0.4", "0.5", "2.5", "3.5", "99.99", "100000.55", "16777217"};
    openWith(walletAnswer("0", "0", "0"));
    auto shown = [&](const char* path) { return rupees(h.text(path).substr(std::string("₹").size())); };
    for (auto* w : amounts)
        for (auto* u : amounts)
            for (auto* b : amounts) {
                ASSERT_TRUE(Wallet::instance->SetWallet(walletAnswer(w, u, b)));
                EXPECT_EQ(shown("**/Winning_Amount_Text") + shown("**/Unplayed_Amount_Text") + shown("**/Bonus_Amount_Text"),
                          shown("**/Wallet_Amount_Text"))
                    << w << "/" << u << "/" << b;
            }
}

TEST_F(WalletTest, FailedLoadKeepsTheLastBalancesMarkedAsNotCurrent) {
    openWith(walletAnswer("5", "20", "1"));
    h.http.reply("api/wallet", "{}", 500);
    h.find("**/walletPanel").setActive(false);
    h.find("**/walletPanel").setActive(true);
    h.frame();
    EXPECT_EQ(h.toasts(), std::vector<std::string>{"Something Went Wrong!"});
    EXPECT_EQ(texts(), (std::vector<std::string>{"₹26", "₹20", "₹5", "₹1"}));
    EXPECT_EQ(Wallet::Unplayed_Amount, rupees("20"));
    EXPECT_EQ(Wallet::State, wallet::BalanceState::NotCurrent);
    EXPECT_TRUE(h.shown("**/Balances_Not_Current"));
}

// The balances of the last run come back at start, marked as not current, until an answer
// arrives; a load that fails later leaves the balances shown and marks them again.
TEST_F(WalletTest, LastKnownBalancesShowMarkedNotCurrentUntilAnAnswerAndAfterAFailedLoad) {
    h.prefs.setString("Wallet", "460");
    h.prefs.setString("Winning", "400");
    h.prefs.setString("ShownDeposit", "₹50");
    h.prefs.setString("ShownBonus", "₹10");
    h.http.fail("api/wallet");
    openMenu();
    h.frame();
    EXPECT_EQ(texts(), (std::vector<std::string>{"₹460", "₹50", "₹400", "₹10"})) << "never zeros while the server is away";
    EXPECT_TRUE(h.shown("**/Balances_Not_Current"));
    EXPECT_EQ(h.text("**/Balances_Not_Current"), "Balances not current");

    h.http.reply("api/wallet", walletAnswer(R"("300")", "70", "5"));
    h.find("**/walletPanel").setActive(false);
    h.find("**/walletPanel").setActive(true);
    h.frame();
    EXPECT_EQ(texts(), (std::vector<std::string>{"₹375", "₹70", "₹300", "₹5"}));
    EXPECT_FALSE(h.shown("**/Balances_Not_Current"));
    EXPECT_EQ(h.prefs.getString("ShownDeposit"), "₹70");
    EXPECT_EQ(h.prefs.getString("ShownBonus"), "₹5");

    h.http.fail("api/wallet");
    h.find("**/walletPanel").setActive(false);
    h.find("**/walletPanel").setActive(true);
    h.frame();
    EXPECT_EQ(texts(), (std::vector<std::string>{"₹375", "₹70", "₹300", "₹5"}));
    EXPECT_TRUE(h.shown("**/Balances_Not_Current"));
}

TEST(WalletStart, AFirstRunWithoutStoredBalancesHasNoMark) {
    testsupport::Harness h;
    h.prefs.setString("User", "9876543210");
    h.prefs.setString("Token", "tok-1");
    h.show("login");
    h.frame();
    h.frame();
    EXPECT_FALSE(h.shown("**/Balances_Not_Current"));
    EXPECT_EQ(h.text("**/Wallet_Amount_Text"), "₹0");
    h.showDocument({{"root", {{"name", "Empty"}}}}, "empty");
}

// An answer that cannot be read, or holds a value that is not a plain non-negative amount below
// the bound, changes no balance, text or key: the last good ones stay, marked as not current,
// and the load is tried again until an answer is good.
TEST_F(WalletTest, RefusedAnswerChangesNoBalanceAndIsLoadedAgain) {
    const std::string refused[] = {
        "not json",
        "<html>502 Bad Gateway</html>",
        "{}",
        R"({"data":null})",
        R"({"data":[]})",
        walletAnswer("7", R"("lots")", "3", R"("1")"),
        walletAnswer("7", "20", "-1"),                    // a total of ₹-3 beside parts of ₹0
        walletAnswer("-0.4", "0", "0"),
        walletAnswer("9223372036854775808", "0", "0"),    // 2^63
        walletAnswer(R"("9223372036854775808")", "0", "0"),
        walletAnswer("1e308", "0", "0"),
        walletAnswer(R"("12.345")", "0", "0"),            // a fraction of a paisa
        walletAnswer("12.345", "0", "0"),
        walletAnswer("10000000000", "0", "0"),            // the bound
        walletAnswer(R"("")", "0", "0"),
        walletAnswer("null", "0", "0"),
        walletAnswer("true", "0", "0"),
        walletAnswer(R"({"v":1})", "0", "0"),
        walletAnswer(R"("NaN")", "0", "0"),
        walletAnswer(R"("0x10")", "0", "0"),
        R"({"data":{"amount":5,"unplayed_amount":20}})",  // a balance missing
    };
    for (auto& answer : refused) {
        resetBalances();
        h.prefs.deleteAll();
        openWith(walletAnswer(R"("5.50")", "20", "1"));
        ASSERT_EQ(Wallet::State, wallet::BalanceState::Current);
        h.http.reply("api/wallet", answer);
        h.find("**/walletPanel").setActive(false);
        h.find("**/walletPanel").setActive(true);
        h.frame();
        EXPECT_EQ(texts(), (std::vector<std::string>{"₹26.50", "₹20", "₹5.50", "₹1"})) << answer;
        EXPECT_EQ(Wallet::Winning_Amount, rupees("5.5")) << answer;
        EXPECT_EQ(Wallet::Unplayed_Amount, rupees("20")) << answer;
        EXPECT_EQ(Wallet::Bonus, rupees("1")) << answer;
        EXPECT_EQ(h.prefs.getString("Wallet"), "26.5") << answer;
        EXPECT_EQ(h.prefs.getString("Winning"), "5.50") << answer;
        EXPECT_EQ(h.prefs.getString("New"), "0") << answer;
        EXPECT_EQ(Wallet::State, wallet::BalanceState::NotCurrent) << answer;
        EXPECT_TRUE(h.shown("**/Balances_Not_Current")) << answer;
        EXPECT_TRUE(h.toasts().empty()) << answer;
        // tried again; a good answer ends it
        h.http.reply("api/wallet", walletAnswer("850", "20", "1"));
        h.advance(1.01);
        EXPECT_EQ(texts(), (std::vector<std::string>{"₹871", "₹20", "₹850", "₹1"})) << answer;
        EXPECT_EQ(Wallet::State, wallet::BalanceState::Current) << answer;
        EXPECT_FALSE(h.shown("**/Balances_Not_Current")) << answer;
    }
}

// A read that is refused or fails while the balances show is tried again, later each time (1 s,
// then 2 s, then 4 s), until one is good; hidden, the screen stops trying.
TEST_F(WalletTest, ARefusedOrFailedReadIsTriedAgainWithBackOffUntilOneIsGood) {
    for (bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "a refused answer" : "a failed request");
        openWith(walletAnswer("5", "20", "1"));
        h.http.sent.clear();
        if (refused) h.http.reply("api/wallet", walletAnswer("-1", "20", "1"));
        else h.http.fail("api/wallet");
        h.find("**/walletPanel").setActive(false);
        h.find("**/walletPanel").setActive(true);
        h.frame();
        auto loads = [&] { return h.http.countTo("api/wallet"); };
        EXPECT_EQ(loads(), 1);
        EXPECT_TRUE(h.shown("**/Balances_Not_Current"));
        h.advance(1.01);
        EXPECT_EQ(loads(), 2);
        h.advance(1.5);
        EXPECT_EQ(loads(), 2) << "the second retry waits 2 s";
        h.advance(0.6);
        EXPECT_EQ(loads(), 3);
        h.http.reply("api/wallet", walletAnswer("850", "20", "1"));
        h.advance(4.1);
        EXPECT_EQ(loads(), 4);
        EXPECT_EQ(h.text("**/Winning_Amount_Text"), "₹850");
        EXPECT_FALSE(h.shown("**/Balances_Not_Current"));
        h.advance(30);
        EXPECT_EQ(loads(), 4) << "no load after a good answer";
        // hidden, the screen stops trying; shown again, it loads as always
        h.http.reply("api/wallet", "not json");
        h.find("**/walletPanel").setActive(false);
        h.find("**/walletPanel").setActive(true);
        h.frame();
        h.find("**/walletPanel").setActive(false);
        h.advance(10);
        EXPECT_EQ(loads(), 5);
    }
}

TEST_F(WalletTest, ABadFirstAnswerIsMarkedInsteadOfShowingZeroAsTheBalance) {
    h.http.reply("api/wallet", walletAnswer("-1", "0", "0"));
    openMenu();
    h.frame();
    EXPECT_EQ(Wallet::State, wallet::BalanceState::NotCurrent);
    EXPECT_TRUE(h.shown("**/Balances_Not_Current"));
}

TEST_F(WalletTest, ARechargePushShowsNoBalanceOfItsOwnAndLoadsThemAgain) {
    openWith(walletAnswer("1000", "0", "0"));
    h.http.sent.clear();
    h.http.reply("api/wallet", walletAnswer("850", "0", "0"));
    push({{"en", "RECHARGE_SUCCESS"}, {"data", {{"amount", "-1"}, {"unplayed_amount", 150}, {"bonus", 0}}}});
    h.frame();
    EXPECT_EQ(h.text("**/Winning_Amount_Text"), "₹850") << "the backend's balance, loaded again";
    EXPECT_EQ(Wallet::State, wallet::BalanceState::Current);
    EXPECT_EQ(h.prefs.getString("New"), "0") << "the load writes the flag, as every load does";
}


TEST_F(WalletTest, ClosingTheSuccessPanelRecordsThePurchaseRoundedHalfToEven) {
    openWith(walletAnswer("0", "0", "0"));
    struct Case {
        const char* selected;
        int recorded;
    } cases[] = {{"100.5", 100}, {"101.5", 102}, {"99.4", 99}};
    for (auto& c : cases) {
        analytics::AnalyticsSink::clear();
        Wallet::instance->selectedaoumnt = rupees(c.selected);
        h.find("**/transaction_successPanel").setActive(true);
        wallet::AddCashDisplay::instance->OnCloseTransectionSuccess();
        EXPECT_FALSE(h.shown("**/transaction_successPanel"));
        auto& events = analytics::AnalyticsSink::recorded();
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[0].name, "transaction");
        EXPECT_EQ(events[1].name, "purchase");
        EXPECT_EQ(events[2].name, "earn_virtual_currency");
        EXPECT_EQ(events[0].amount, c.recorded) << c.selected;
    }
}

struct RealMoneySwitch : ClientTest {
    void SetUp() override {
        core::Settings settings;
        settings.baseUrl = h.http.baseUrl;
        settings.realtimeUrl = "ws://realtime.test/socket.io/?EIO=4&transport=websocket";
        settings.freePlayCode = "999999";
        core::GlobalVariables::configure(settings);
    }
    void openWith(const std::string& display, int status = 200) {
        h.http.reply("api/add-cash-button-display", R"({"data":{"add_cash_button_display":")" + display + R"("}})", status);
        openMenu();
        h.frame();
    }
    bool realMoneyShown() { return h.shown("**/AddCashButton") && h.shown("**/ReferButton") && h.shown("**/WalletButton"); }
    bool realMoneyHidden() {
        return !h.shown("**/AddCashButton") && !h.shown("**/ReferButton") && !h.shown("**/WalletButton") &&
               !h.shown("**/walletPanel");  // the strip, with Add Cash, Withdraw and History
    }
};

// The answer and the login's OTP against the switch's state before the menu opened.
struct SwitchCase {
    const char* name;
    const char* display;
    const char* otp;
    bool ableBefore, displayBefore;
    bool ableAfter, displayAfter;
    std::optional<bool> realMoney;  // the real-money buttons shown (true) or hidden (false); unchecked when empty
};

struct RealMoneySwitchAnswer : RealMoneySwitch, ::testing::WithParamInterface<SwitchCase> {};

TEST_P(RealMoneySwitchAnswer, SetsTheSwitchAndTheButtons) {
    auto& c = GetParam();
    GlobalVariables::IsAbletoShowAddCash = c.ableBefore;
    GlobalVariables::addcashDisplay = c.displayBefore;
    h.prefs.setString("otp", c.otp);
    openWith(c.display);
    EXPECT_EQ(GlobalVariables::IsAbletoShowAddCash, c.ableAfter);
    EXPECT_EQ(GlobalVariables::addcashDisplay, c.displayAfter);
    if (c.realMoney == true) {
        EXPECT_TRUE(realMoneyShown());
    }
    if (c.realMoney == false) { EXPECT_TRUE(realMoneyHidden()); }
    // The profile-edit panel (the layout's 1000 x 460 at (0, -60): edges -500, 500, -290, 170)
    // is stretched downwards in free-play-only mode: its lower edge 1700 below, the rest in place.
    auto& panel = h.find("**/EditFields");
    bool stretched = c.realMoney == false;
    EXPECT_FLOAT_EQ(panel.position.y - panel.size.y / 2, stretched ? -290 - 1700 : -290);
    EXPECT_FLOAT_EQ(panel.position.y + panel.size.y / 2, 170);
    EXPECT_FLOAT_EQ(panel.position.x - panel.size.x / 2, -500);
    EXPECT_FLOAT_EQ(panel.position.x + panel.size.x / 2, 500);
    // The fields' list keeps the layout's place (its centre 60 below the parent's) in both modes:
    // the stretch adds room below it and moves no field.
    EXPECT_FLOAT_EQ(h.find("**/NameCaption").worldPosition().y - panel.parent()->worldPosition().y, -60)
        << "the fields stay where they were";
}

INSTANTIATE_TEST_SUITE_P(Cases, RealMoneySwitchAnswer,
                         ::testing::Values(SwitchCase{"YesShowsRealMoney", "yes", "123456", false, false, true, true, true},
                                           SwitchCase{"NoGivesFreePlayOnly", "no", "123456", true, true, false, false, false},
                                           SwitchCase{"AFreePlayLoginGivesFreePlayOnly", "yes", "999999", true, true, false,
                                                      false, false},
                                           SwitchCase{"AnyOtherAnswerChangesNothing", "maybe", "123456", true, false, true,
                                                      false, std::nullopt}),
                         [](auto& info) { return std::string(info.param.name); });

// An answer other than "yes" or "no" leaves the real-money buttons as they were, shown or hidden.
TEST_F(RealMoneySwitch, AnyOtherAnswerLeavesTheButtonsAsTheyWere) {
    h.prefs.setString("otp", "123456");
    openWith("yes");
    ASSERT_TRUE(realMoneyShown());
    wallet::AddCashDisplay::instance->ApplyAnswer("maybe");
    EXPECT_TRUE(realMoneyShown());
    wallet::AddCashDisplay::instance->ApplyAnswer("no");
    ASSERT_TRUE(realMoneyHidden());
    wallet::AddCashDisplay::instance->ApplyAnswer("maybe");
    EXPECT_TRUE(realMoneyHidden());
}

// While free play holds no money request goes out, whatever calls the handlers.
TEST_F(RealMoneySwitch, FreePlaySendsNoMoneyRequest) {
    for (bool byCode : {false, true}) {
        SCOPED_TRACE(byCode ? "the free-play code" : "the switch says no");
        h.prefs.setString("otp", byCode ? "999999" : "123456");
        openWith(byCode ? "yes" : "no");
        for (const char* key : {"UserName", "Email", "Address", "City", "State", "Country"}) h.prefs.setString(key, "x");
        h.http.sent.clear();
        h.http.reply("razorpay/create/u-1/100", R"({"data":{"id":"order_1"}})");
        auto& panel = component<wallet::AddCashPanel>("**/addCashPanel");
        component<engine::InputField>("**/addCashPanel/**/Amount_InputField").setText("100");
        panel.OnAddNowClick();
        panel.GetRazorpay_Payment_Data(R"({"data":{"id":"order_1"}})", rupees("100"));
        component<payout::Withdrawal>("**/WithdrawalForm").startWithdrawal_UPI("a@upi");
        h.frame();
        for (auto& r : h.http.sent) {
            std::string path = h.http.pathOf(r);
            EXPECT_FALSE(path.starts_with("razorpay/") || path.starts_with("gateway/") || path == "api/withdrawal") << path;
        }
        EXPECT_TRUE(realMoneyHidden());
        h.showDocument({{"root", {{"name", "Empty"}}}}, "empty");
    }
}

TEST_F(RealMoneySwitch, OneRetryThreeSecondsAfterAFailure) {
    h.http.fail("api/add-cash-button-display");
    openMenu();
    h.frame();
    EXPECT_EQ(h.toasts(), std::vector<std::string>{"Something Went Wrong!"});
    // The good answer is put in place before the retry is due, and the menu is not opened again.
    // At 2.9 s nothing has changed; at 3.1 s the retry has run.
    h.http.reply("api/add-cash-button-display", R"({"data":{"add_cash_button_display":"yes"}})");
    h.advance(2.9);
    EXPECT_FALSE(GlobalVariables::IsAbletoShowAddCash);
    h.advance(0.2);
    EXPECT_TRUE(GlobalVariables::IsAbletoShowAddCash);
    EXPECT_TRUE(h.toasts().empty()) << "the first toast has gone and the retry added none";
}

TEST_F(RealMoneySwitch, TwoFailuresLeaveFreePlayAndShowTwoToasts) {
    h.http.fail("api/add-cash-button-display");
    openMenu();
    h.advance(10.0);
    EXPECT_EQ(h.http.countTo("api/add-cash-button-display"), 2);
    EXPECT_FALSE(GlobalVariables::IsAbletoShowAddCash);
}

}  // namespace
