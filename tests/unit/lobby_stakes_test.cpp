// The stake table and the funding rule that decides, from the three balances, whether a stake
// opens the match or the add-cash prompt.

#include <gtest/gtest.h>

#include "account_fixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "lobby/BetAddCash.h"
#include "lobby/BetScript.h"
#include "lobby/MenuManager.h"

using namespace accounttest;
using core::GlobalVariables;
using lobby::MenuManager;
using wallet::Wallet;

namespace {

const char* kTable = R"({"data":[
  {"_id":"table-0","title":"Free Table","amount":0,"reward":0,"bonus":0,"online_player":3},
  {"_id":"table-s","title":"Text Zero","amount":"0","reward":0,"bonus":0,"online_player":0},
  {"_id":"table-10","title":"₹10 Table","amount":10,"reward":19,"bonus":5,"online_player":2}]})";

struct Stakes : ClientTest {
    MenuManager& menu() { return *MenuManager::instance; }
    std::vector<lobby::BetScript*> rows() {
        std::vector<lobby::BetScript*> out;
        for (auto& row : h.find("**/betParent").children())
            if (auto* bet = row->getComponent<lobby::BetScript>()) out.push_back(bet);
        return out;
    }
    void openStakeTable() {
        h.http.reply("api/ludo-table", kTable);
        openMenu();
        h.find("**/modesPanel").setActive(true);
        h.find("**/Ludo2Player").getComponent<engine::Button>()->press();
        h.frame();  // the table's first run
        h.frame();
    }
    bool matchRequested() { return h.engine.stage.screenSwitchPending(); }
};

TEST_F(Stakes, RealMoneyModeListsEveryRowWithItsTexts) {
    GlobalVariables::IsAbletoShowAddCash = true;
    openStakeTable();
    auto r = rows();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0]->_title->text, "Free Table");
    EXPECT_EQ(r[0]->_amount->text, "0");
    EXPECT_EQ(r[0]->_reward->text, "Free");
    EXPECT_EQ(r[0]->_bonus->text, "");
    EXPECT_EQ(r[0]->_online_player->text, "+ 3");
    EXPECT_EQ(r[1]->_reward->text, "Win ₹0") << "a text \"0\" is not a free table";
    EXPECT_EQ(r[2]->_reward->text, "Win ₹19");
    EXPECT_EQ(r[2]->_bonus->text, "-5% From Bonus Account");
}

TEST_F(Stakes, FreePlayOnlyModeListsOnlyTablesWhoseAmountIsTheNumberZero) {
    openStakeTable();
    auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]->_title->text, "Free Table");
}

TEST_F(Stakes, FailedTableRequestShowsTheToastAndNoRows) {
    h.http.reply("api/ludo-table", "{}", 500);
    openMenu();
    h.find("**/betPanel").setActive(true);
    h.frame();
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(h.toasts(), std::vector<std::string>{"Something Went Wrong!"});
}

TEST_F(Stakes, FundingRule) {
    struct Case {
        const char* what;
        const char* useWinning;
        int stake;
        const char *bonus, *unplayed, *winning;
        bool starts;
        const char* covered;  // the prompt's texts when the stake is not covered
        const char* label;
    } cases[] = {
        {"bonus 5 % then deposit", "0", 20, "5", "30", "0", true, "", ""},
        {"bonus not above 5 %", "0", 20, "1", "10", "0", false, "₹10", "Add ₹100 & Play"},
        {"winnings allowed", "1", 500, "0", "120", "200", false, "₹320", "Add ₹ 180 & Play"},
        {"free table, no money", "0", 0, "0", "0", "0", true, "", ""},
        {"free table with a bonus", "0", 0, "3", "0", "0", true, "", ""},
        {"bonus exactly 5 % is not used", "0", 20, "1", "19", "0", false, "₹19", "Add ₹100 & Play"},
        {"deposit equals the rest", "0", 20, "5", "19", "0", true, "", ""},
        {"winnings not allowed", "0", 50, "0", "0", "1000", false, "₹0", "Add ₹100 & Play"},
        {"winnings cover the rest", "1", 100, "10", "20", "75", true, "", ""},
        {"fraction of a rupee", "0", 25, "2", "13.55", "0", false, "₹14.8", "Add ₹100 & Play"},
        // exact sums: in 32-bit floats 10 - 9.7 - 0.3 left 0.0000001 to fund
        {"parts that add up exactly", "1", 10, "0", "9.7", "0.3", true, "", ""},
        {"a paisa short", "1", 10, "0", "9.7", "0.29", false, "₹9.99", "Add ₹100 & Play"},
        {"a large remainder keeps every digit", "0", 100000, "0", "0.55", "0", false, "₹0.55",
         "Add ₹ 99999.45 & Play"},
        {"large balances", "1", 5000, "99999999.99", "0", "16777217", true, "", ""},
        {"5 % of a large stake", "0", 16777217, "838860.86", "16777217", "0", true, "", ""},
        {"bonus 5 % of a large stake is not above it", "0", 16777217, "838860.85", "16777216.15", "0", false,
         "₹16777216.15", "Add ₹100 & Play"},
    };
    openMenu();
    for (auto& c : cases) {
        resetBalances();
        h.prefs.setString("UseWinning", c.useWinning);
        GlobalVariables::IsLudoTwoPlayer = true;
        Wallet::Bonus = rupees(c.bonus);
        Wallet::Unplayed_Amount = rupees(c.unplayed);
        Wallet::Winning_Amount = rupees(c.winning);
        h.find("**/BetAddCashPanel").setActive(false);
        menu().OnPlayGameClicked(c.stake);
        EXPECT_EQ(h.prefs.getInt("SelectedBetLudo"), c.stake) << c.what;
        EXPECT_EQ(matchRequested(), c.starts) << c.what;
        EXPECT_EQ(h.shown("**/BetAddCashPanel"), !c.starts) << c.what;
        if (!c.starts) {
            EXPECT_EQ(h.text("**/WalletAmountText"), c.covered) << c.what;
            EXPECT_EQ(h.find("**/AddMoneyButton").getComponentInChildren<engine::Text>()->text, c.label) << c.what;
            EXPECT_EQ(lobby::BetAddCash::amount, MenuManager::Bet_FinalAmount) << c.what;
        }
        h.frame();  // a requested switch happens here; the next case starts on a fresh menu
        if (c.starts) {
            EXPECT_EQ(screenName(), "Ludo") << c.what;
            h.show("menu");
            h.frame();
        }
    }
}

TEST_F(Stakes, NothingIsFundedWithoutAGameKind) {
    openMenu();
    Wallet::Unplayed_Amount = rupees("100");
    h.prefs.setString("UseWinning", "1");
    GlobalVariables::IsLudoTwoPlayer = false;
    menu().OnPlayGameClicked(10);
    EXPECT_EQ(h.prefs.getInt("SelectedBetLudo"), 10) << "the stake is always recorded";
    EXPECT_FALSE(matchRequested());
    EXPECT_FALSE(h.shown("**/BetAddCashPanel"));
    auto& events = analytics::AnalyticsSink::recorded();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "bet_event");
    EXPECT_EQ(events.back().value, "BET_10");
    EXPECT_EQ(events.back().amount, 10);
}

TEST_F(Stakes, PickingARowFundsItsStakeAndSetsThePot) {
    GlobalVariables::IsAbletoShowAddCash = true;
    openStakeTable();
    h.prefs.setString("UseWinning", "0");
    Wallet::Unplayed_Amount = rupees("40");
    auto r = rows();
    ASSERT_EQ(r.size(), 3u);
    r[2]->OnBetSelectClick();
    EXPECT_EQ(GlobalVariables::betAmount, 20);
    EXPECT_EQ(h.prefs.getInt("SelectedBetLudo"), 10);
    EXPECT_TRUE(matchRequested());
}

TEST_F(Stakes, ARowWhoseAmountIsNotAWholeNumberCannotBePicked) {
    GlobalVariables::IsAbletoShowAddCash = true;
    openStakeTable();
    auto r = rows();
    r[2]->_amount->text = "10.5";
    r[2]->OnBetSelectClick();
    EXPECT_FALSE(h.prefs.hasKey("SelectedBetLudo"));
    EXPECT_EQ(GlobalVariables::betAmount, 0);
}

TEST_F(Stakes, AddMoneyOpensTheDepositScreen) {
    openMenu();
    h.prefs.setString("UseWinning", "0");
    GlobalVariables::IsLudoTwoPlayer = true;
    menu().OnPlayGameClicked(10);
    ASSERT_TRUE(h.find("**/AddMoneyButton").getComponent<engine::Button>()->press());
    EXPECT_TRUE(h.shown("**/addCashPanel"));
}

// Before the amount rule has loaded, or after an unusable answer, a tap is decided at once with
// winnings left out: a free table always starts, a stake the deposit covers starts, and one that
// only winnings could cover opens the prompt.
TEST_F(Stakes, ATapBeforeTheAmountRuleLoadedIsDecidedWithoutWinnings) {
    struct Case {
        const char* what;
        const char* ruleAnswer;  // nullptr: the rule has not arrived yet
        int stake;
        const char *unplayed, *winning;
        bool starts;
    } cases[] = {
        {"free table, rule not loaded", nullptr, 0, "0", "0", true},
        {"deposit covers, rule not loaded", nullptr, 10, "100", "0", true},
        {"only winnings cover, rule not loaded", nullptr, 10, "0", "500", false},
        {"rule answer not JSON", "<html>portal</html>", 10, "100", "0", true},
        {"rule answer without the rule", R"({"data":{}})", 0, "0", "0", true},
        {"rule answer with another value", R"({"data":{"game_play_amount":"2"}})", 10, "100", "0", true},
    };
    for (auto& c : cases) {
        h.prefs.deleteAll();
        h.http.pending.clear();
        if (c.ruleAnswer) h.http.reply("api/game-play-amount-logic", c.ruleAnswer);  // else it stays unanswered
        openMenu();
        h.frame();
        EXPECT_EQ(h.prefs.getString("UseWinning"), "") << c.what << ": an unusable answer stores nothing";
        Wallet::Unplayed_Amount = rupees(c.unplayed);
        Wallet::Winning_Amount = rupees(c.winning);
        GlobalVariables::IsLudoTwoPlayer = true;
        menu().OnPlayGameClicked(c.stake);
        EXPECT_EQ(matchRequested(), c.starts) << c.what;
        EXPECT_EQ(h.shown("**/BetAddCashPanel"), !c.starts) << c.what;
        h.showDocument({{"root", {{"name", "Empty"}}}}, "empty");
    }
}

}  // namespace
