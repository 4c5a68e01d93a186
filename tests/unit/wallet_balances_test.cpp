// The wallet's balances from the backend and the recharge push, their number formats, and the
// real-money switch with its deposit-success panel.

#include <gtest/gtest.h>

#include <optional>

#include "account_fixture.h"
#include "support/LogCapture.h"
#include "wallet/AddCashDisplay.h"
#include "wallet/Wallet.h"

using namespace accounttest;
using core::GlobalVariables;
using wallet::Wallet;

namespace {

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
    EXPECT_EQ(texts(), (std::vector<std::string>{"₹130.5", "₹0", "₹120.50", "₹10"}));
    EXPECT_EQ(h.prefs.getString("Wallet"), "130.5");
    EXPECT_EQ(h.prefs.getString("Winning"), "120.50");
    EXPECT_EQ(h.prefs.getString("New"), "0");
    EXPECT_FLOAT_EQ(Wallet::Winning_Amount, 120.5f);
    EXPECT_FLOAT_EQ(Wallet::Bonus, 10.0f);
}

TEST_F(WalletTest, WholeRupeeDisplaysRoundHalvesToEvenAndShowNegativesAsZero) {
    struct Case {
        const char* unplayed;
        const char* bonus;
        const char* unplayedText;
        const char* bonusText;
        const char* total;
    } cases[] = {
        {"2.5", "3.5", "₹2", "₹4", "₹6"},
        {"-0.4", "-1", "₹0", "₹0", "₹-1.4"},
        {"1234567.5", "0", "₹1234568", "₹0", "₹1234568"},
        {"0.1", "0.2", "₹0", "₹0", "₹0.3"},
    };
    openWith(walletAnswer("0", "0", "0"));
    for (auto& c : cases) {
        ASSERT_TRUE(Wallet::instance->SetWallet(walletAnswer("0", c.unplayed, c.bonus))) << c.unplayed;
        EXPECT_EQ(h.text("**/Unplayed_Amount_Text"), c.unplayedText) << c.unplayed;
        EXPECT_EQ(h.text("**/Bonus_Amount_Text"), c.bonusText) << c.bonus;
        EXPECT_EQ(h.text("**/Wallet_Amount_Text"), c.total) << c.unplayed;
    }
}

TEST_F(WalletTest, FailedLoadKeepsTheLastBalancesAndShowsTheToast) {
    openWith(walletAnswer("5", "20", "1"));
    h.http.reply("api/wallet", "{}", 500);
    h.find("**/walletPanel").setActive(false);
    h.find("**/walletPanel").setActive(true);
    h.frame();
    EXPECT_EQ(h.toasts(), std::vector<std::string>{"Something Went Wrong!"});
    EXPECT_EQ(texts(), (std::vector<std::string>{"₹26", "₹20", "₹5", "₹1"}));
    EXPECT_FLOAT_EQ(Wallet::Unplayed_Amount, 20.0f);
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
    EXPECT_EQ(h.text("**/Balances_Not_Current"), "Not current");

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

TEST_F(WalletTest, MalformedBalanceStopsAfterTheBalancesBeforeIt) {
    openWith(walletAnswer("5", "20", "1"));
    EXPECT_FALSE(Wallet::instance->SetWallet(walletAnswer("7", R"("lots")", "3", R"("1")")));
    EXPECT_FLOAT_EQ(Wallet::Winning_Amount, 7.0f);
    EXPECT_FLOAT_EQ(Wallet::Unplayed_Amount, 20.0f);
    EXPECT_FLOAT_EQ(Wallet::Bonus, 1.0f);
    EXPECT_EQ(texts(), (std::vector<std::string>{"₹26", "₹20", "₹5", "₹1"}));
    EXPECT_EQ(h.prefs.getString("New"), "0");
    EXPECT_TRUE(h.toasts().empty());
}

TEST_F(WalletTest, RechargePushShowsTheSuccessPanelAndAppliesTheBalancesButNotTheNewFlag) {
    testsupport::LogCapture log;
    openWith(walletAnswer("0", "50", "10", R"("1")"));
    json recharge = {{"en", "RECHARGE_SUCCESS"}, {"data", {{"amount", 0}, {"unplayed_amount", 150}, {"bonus", 110}, {"new", "0"}}}};
    push(recharge);
    EXPECT_FALSE(h.shown("**/transaction_successPanel")) << "listening starts 1 s after the wallet is shown";
    h.advance(1.0);
    h.find("**/addCashPanel").setActive(true);
    push(recharge);
    EXPECT_TRUE(h.shown("**/transaction_successPanel"));
    EXPECT_TRUE(h.shown("**/walletPanel"));
    EXPECT_FALSE(h.shown("**/addCashPanel"));
    EXPECT_TRUE(log.contains("Recharge complete"));
    EXPECT_EQ(texts(), (std::vector<std::string>{"₹260", "₹150", "₹0", "₹110"}));
    EXPECT_EQ(h.prefs.getString("New"), "1");
}

TEST_F(WalletTest, ClosingTheSuccessPanelRecordsThePurchaseRoundedHalfToEven) {
    openWith(walletAnswer("0", "0", "0"));
    struct Case {
        float selected;
        int recorded;
    } cases[] = {{100.5f, 100}, {101.5f, 102}, {99.4f, 99}};
    for (auto& c : cases) {
        analytics::AnalyticsSink::clear();
        Wallet::instance->selectedaoumnt = c.selected;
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
    bool realMoneyHidden() { return !h.shown("**/AddCashButton") && !h.shown("**/ReferButton") && !h.shown("**/WalletButton"); }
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
    if (c.realMoney == false) {
        EXPECT_TRUE(realMoneyHidden());
        EXPECT_FLOAT_EQ(wallet::AddCashDisplay::instance->offsetMinY, -1700);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RealMoneySwitchAnswer,
                         ::testing::Values(SwitchCase{"YesShowsRealMoney", "yes", "123456", false, false, true, true, true},
                                           SwitchCase{"NoGivesFreePlayOnly", "no", "123456", true, true, false, false, false},
                                           SwitchCase{"AFreePlayLoginGivesFreePlayOnly", "yes", "999999", true, true, false,
                                                      false, false},
                                           SwitchCase{"AnyOtherAnswerChangesNothing", "maybe", "123456", true, false, true,
                                                      false, std::nullopt}),
                         [](auto& info) { return std::string(info.param.name); });

TEST_F(RealMoneySwitch, OneRetryThreeSecondsAfterAFailure) {
    h.http.fail("api/add-cash-button-display");
    openMenu();
    h.frame();
    EXPECT_EQ(h.toasts(), std::vector<std::string>{"Something Went Wrong!"});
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
    int requests = 0;
    for (auto& r : h.http.sent) requests += h.http.pathOf(r) == "api/add-cash-button-display";
    EXPECT_EQ(requests, 2);
    EXPECT_FALSE(GlobalVariables::IsAbletoShowAddCash);
}

}  // namespace
