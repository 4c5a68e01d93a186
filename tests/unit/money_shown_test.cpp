// One way of showing an amount, wherever it is shown: every paisa, never rounded, whole rupees
// bare, the rupee sign with no blank. A table of amounts through each place that shows money.

#include <gtest/gtest.h>

#include "account_fixture.h"
#include "engine/ui/InputField.h"
#include "lobby/MenuManager.h"
#include "ludo/ResultWords.h"
#include "matches/MatchWords.h"
#include "payout/Withdrawal.h"
#include "wallet/TransactionsPanel.h"
#include "wallet/Wallet.h"

using namespace accounttest;
using core::Money;

namespace {

TEST(MoneyShown, EveryPaisaAndWholeRupeesBare) {
    struct Case {
        std::int64_t paise;
        const char* shown;
    } cases[] = {{1000, "₹10"},     {4550, "₹45.50"},         {45050, "₹450.50"},   {5, "₹0.05"},       {0, "₹0"},
                 {100000, "₹1000"}, {10000065, "₹100000.65"}, {10450, "₹104.50"}, {-550, "-₹5.50"}, {9999999999, "₹99999999.99"}};
    for (auto& c : cases) EXPECT_EQ(core::rupees(Money::fromPaise(c.paise)), c.shown) << c.paise;
    struct Received {
        const char* text;
        const char* shown;
    } received[] = {{"120.50", "₹120.50"}, {"120.5", "₹120.50"}, {"1.5e2", "₹150"}, {" 7 ", "₹7"},
                    {"", ""},               {"abc", "₹abc"},      {"12.345", "₹12.345"}};
    for (auto& r : received) EXPECT_EQ(core::rupees(std::string(r.text)), r.shown) << r.text;
}

struct MoneyShownTest : ClientTest {};

// Each amount, as the server sends it, through every screen that shows one.
TEST_F(MoneyShownTest, EveryPlaceThatShowsMoneyShowsTheSameText) {
    struct Case {
        const char* amount;
        const char* shown;
        const char* twice;  // the total of two balances of the amount
    } cases[] = {{"45.50", "₹45.50", "₹91"}, {"450.5", "₹450.50", "₹901"},   {"10", "₹10", "₹20"},
                 {"1000", "₹1000", "₹2000"}, {"0.05", "₹0.05", "₹0.10"}, {"100000.65", "₹100000.65", "₹200001.30"}};
    h.http.reply("api/wallet", R"({"data":{"amount":0,"unplayed_amount":0,"bonus":0,"new":"0"}})");
    h.http.reply("api/amount/min-limit", R"({"data":{"deposit_limit":0}})");
    h.http.reply("api/offer", R"({"data":[{"_id":"O1","text":"5% bonus"}]})");
    h.http.reply("api/offer/O1", R"({"data":{"offer":[{"amount":100,"bonus":5,"with_bonus":105},{"amount":200,"bonus":5,"with_bonus":210}]}})");
    openMenu();
    h.frame();
    h.find("**/addCashPanel").setActive(true);
    h.frame();
    h.frame();
    auto& input = component<engine::InputField>("**/addCashPanel/**/Amount_InputField");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        const std::string shown = c.shown;
        Money amount = *Money::parse(c.amount);
        // the wallet strip, each balance and the total
        ASSERT_TRUE(wallet::Wallet::instance->SetWallet(std::string(R"({"data":{"amount":")") + c.amount +
                                                         R"(","unplayed_amount":")" + c.amount + R"(","bonus":0,"new":"0"}})"));
        EXPECT_EQ(h.text("**/walletPanel/Winning_Amount_Text"), shown);
        EXPECT_EQ(h.text("**/walletPanel/Unplayed_Amount_Text"), shown);
        EXPECT_EQ(h.text("**/walletPanel/Wallet_Amount_Text"), c.twice);
        // after a credit push: the success panel
        h.find("**/walletPanel").setActive(true);
        wallet::Wallet::instance->depositCredited(amount);
        h.frame();
        EXPECT_EQ(h.text("**/transaction_successPanel/**/SuccessAmountText"), shown + " added to your wallet");
        // the deposit screen's caption
        input.setText(c.amount);
        EXPECT_EQ(h.text("**/addCashPanel/**/AddNowText"), "Add " + shown + " Now");
        // the transactions, the withdrawal form's minimum, the stake split, the match card
        EXPECT_EQ(wallet::TransactionsPanel::amountText(c.amount), "+" + shown);
        h.prefs.setString("Wallet", "99999999");
        h.prefs.setString("Winning", "99999999");
        EXPECT_EQ(payout::withdrawalWarning("0", {amount, Money::fromRupees(99999999)}), "Please enter minimum " + shown);
        EXPECT_EQ((lobby::StakeSplit{amount, {}, {}}.text()), shown + " from deposit");
        matches::IndexedMatch m;
        m.userId = m.winnerId = "u-1";
        m.stake = "10";
        m.prize = c.amount;
        EXPECT_EQ(matches::matchWords(m).result, "You won " + shown);
    }
    // Stakes and prizes are whole rupees: bare.
    EXPECT_EQ(ludo::resultWords({"u-2", "", {ludo::MatchPlayer{"u-1"}, ludo::MatchPlayer{"u-2"}}}, "u-1", 10).headline, "You lost ₹10");
}

}  // namespace
