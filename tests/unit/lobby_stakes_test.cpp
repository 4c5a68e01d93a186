// The stake table and the funding rule that decides, from the three balances, whether a stake
// opens the match or the add-cash prompt.

#include <gtest/gtest.h>

#include <fstream>

#include "account_fixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "lobby/BetAddCash.h"
#include "lobby/BetScript.h"
#include "lobby/MenuManager.h"
#include "support/TestPaths.h"

using namespace accounttest;
using core::GlobalVariables;
using lobby::MenuManager;
using wallet::Wallet;

namespace {

// The rows differ in one thing each: amount as the number 0, amount as the text "0", and a paid
// stake. The middle row catches code that judges a free table by value and ignores the JSON type.
const char* kTable = R"({"data":[
  {"_id":"table-0","title":"Free Table","amount":0,"reward":0,"bonus":0,"online_player":3},
  {"_id":"table-s","title":"Text Zero","amount":"0","reward":0,"bonus":0,"online_player":0},
  {"_id":"table-10","title":"₹10 Table","amount":10,"reward":19,"bonus":5,"online_player":2}]})";

// A test opens the menu, taps a stake, reads splitAsked(), calls play() if a split is shown, and
// then reads matchRequested(). Only after that may it run a frame, because the frame carries out
// the requested switch and leaves the menu.
struct Stakes : ClientTest {
    // Dereferences the instance without a check, so the menu has to be open first.
    MenuManager& menu() { return *MenuManager::instance; }
    // Collects the rows in child order, which the tests index as table order, and skips children
    // that carry no BetScript. The pointers are borrowed from the screen, so they must not be kept
    // across a screen switch.
    std::vector<lobby::BetScript*> rows() {
        std::vector<lobby::BetScript*> out;
        for (auto& row : h.find("**/betParent").children())
            if (auto* bet = row->getComponent<lobby::BetScript>()) out.push_back(bet);
        return out;
    }
    // The reply is queued before the press so that the request finds it. A test that wants the
    // paid rows sets IsAbletoShowAddCash before calling this.
    void openStakeTable() {
        h.http.reply("api/ludo-table", kTable);
        openMenu();
        h.find("**/modesPanel").setActive(true);
        h.find("**/Ludo2Player").getComponent<engine::Button>()->press();
        h.frame();  // the table's first run
        h.frame();
    }
    bool matchRequested() { return h.engine.stage.screenSwitchPending(); }
    // A paid stake that is covered asks first what it takes; Play starts the match.
    std::string splitAsked() { return h.shown("**/StakeSplitPanel") ? h.text("**/StakeSplitPanel/**/Question") : ""; }
    void play() { h.find("**/StakeSplitPanel/**/ConfirmStake").getComponent<engine::Button>()->press(); }
};

// "₹19 from deposit, ₹1 from bonus": the parts a funded stake takes, deposits first, none that is 0.
std::string splitText(const nlohmann::json& taken) {
    std::string out;
    // The order of this list is the order in the expected text. All three keys must be present in
    // the case, since operator[] on a const json cannot add a missing one.
    for (auto [key, name] : {std::pair{"unplayed", "deposit"}, {"bonus", "bonus"}, {"winning", "winnings"}}) {
        auto part = rupees(taken[key].dump());
        if (part == core::Money()) continue;
        // Adding 100 and dropping the first digit keeps the leading zero: 5 paise become 105 and
        // then "05", 45 become 145 and then "45".
        std::string paise = part.isWholeRupees() ? "" : "." + std::to_string(part.paise() % 100 + 100).substr(1);
        out += (out.empty() ? "₹" : ", ₹") + std::to_string(part.truncatedRupees()) + paise + " from " + name;
    }
    return out;
}

TEST_F(Stakes, RealMoneyModeListsEveryRowWithItsTexts) {
    GlobalVariables::IsAbletoShowAddCash = true;
    openStakeTable();
    auto r = rows();
    // Stops the test here on a wrong count, since the lines below index three rows.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0]->_title->text, "Free Table");
    // The amount text is filled in even for the free table; its element is merely hidden, as
    // checked below.
    EXPECT_EQ(r[0]->_amount->text, "0");
    EXPECT_EQ(r[0]->_reward->text, "Free");
    EXPECT_EQ(r[0]->_bonus->text, "");
    EXPECT_EQ(r[0]->_online_player->text, "3");
    // The free table's button says "Play Free", not a stake of ₹0; a paid one shows its stake.
    auto shownIn = [](lobby::BetScript* row, const char* path) { return row->element().find(path)->activeInHierarchy(); };
    EXPECT_TRUE(shownIn(r[0], "Play/FreeCaption"));
    EXPECT_FALSE(shownIn(r[0], "Play/StakeRupee"));
    EXPECT_FALSE(shownIn(r[0], "Play/_amount"));
    EXPECT_FALSE(shownIn(r[2], "Play/FreeCaption"));
    EXPECT_TRUE(shownIn(r[2], "Play/StakeRupee"));
    EXPECT_TRUE(shownIn(r[2], "Play/_amount"));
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
    // Activates the panel directly instead of going through the mode button, so the failing
    // request is the one made by the panel itself.
    h.find("**/betPanel").setActive(true);
    h.frame();
    EXPECT_TRUE(rows().empty());
    // Comparing the whole list also proves that the toast appears once and that no other toast
    // comes with it.
    EXPECT_EQ(h.toasts(), std::vector<std::string>{"Something Went Wrong!"});
}

// The cases are shared with the devserver's tests, which take stakes by the same rule.
nlohmann::json fundingCases() {
    // If the file cannot be opened the stream is empty and parse throws, so a wrong path fails the
    // test instead of yielding no cases.
    std::ifstream in(testsupport::sourceDir() + "/tests/fixtures/stake_funding_cases.json");
    return nlohmann::json::parse(in);
}

TEST_F(Stakes, FundingRule) {
    auto file = fundingCases();
    ASSERT_EQ(file["bonusPercent"], 5) << "the client's rule takes 5 % from the bonus";
    // With an empty list the loop below would check nothing and still pass.
    ASSERT_FALSE(file["cases"].empty());
    openMenu();
    for (auto& c : file["cases"]) {
        std::string what = c["what"];
        SCOPED_TRACE(what);
        int stake = c["stake"];
        // A funded case has an object with the three parts under "taken"; any other value there
        // means the stake is not covered, and "missing" and "prompt" are read instead.
        bool funded = c["taken"].is_object();
        resetBalances();
        h.prefs.setString("UseWinning", c["useWinning"].get<bool>() ? "1" : "0");
        GlobalVariables::IsLudoTwoPlayer = true;
        Wallet::Bonus = rupees(c["balances"]["bonus"].dump());
        Wallet::Unplayed_Amount = rupees(c["balances"]["unplayed"].dump());
        Wallet::Winning_Amount = rupees(c["balances"]["winning"].dump());
        // An unfunded case leaves the prompt open, and the next case would then see it as its own.
        h.find("**/BetAddCashPanel").setActive(false);
        menu().OnPlayGameClicked(stake);
        EXPECT_EQ(h.prefs.getInt("SelectedBetLudo"), stake);
        bool asks = funded && stake > 0;  // a free table takes nothing
        // Checked before play(): a free table has already requested the match here, while a
        // covered paid stake is still waiting for the player's answer.
        EXPECT_EQ(matchRequested(), funded && !asks) << "nothing is taken before the player has seen what";
        EXPECT_EQ(splitAsked(), asks ? splitText(c["taken"]) : "");
        if (asks) play();
        EXPECT_EQ(matchRequested(), funded);
        EXPECT_FALSE(h.shown("**/StakeSplitPanel"));
        EXPECT_EQ(h.shown("**/BetAddCashPanel"), !funded);
        if (!funded) {
            EXPECT_EQ(lobby::BetAddCash::amount, rupees(c["missing"].dump()));
            EXPECT_EQ(h.text("**/WalletAmountText"), c["prompt"]["covered"]);
            EXPECT_EQ(h.find("**/AddMoneyButton").getComponentInChildren<engine::Text>()->text, c["prompt"]["label"]);
        }
        h.frame();  // a requested switch happens here; the next case starts on a fresh menu
        // Only a funded case has left the menu, so only then must it be shown again. An unfunded
        // case stays on it, and its prompt is hidden at the top of the loop.
        if (funded) {
            EXPECT_EQ(screenName(), "Ludo");
            h.show("menu");
            h.frame();
        }
    }
}

// Sums to the paisa at any size; in 32-bit floats 10 - 9.7 - 0.3 left 0.0000001 to fund.
TEST_F(Stakes, FundingIsExactToThePaisa) {
    // The bonus counts only when it is more than 5 % of the stake. For a stake of 1 the share is
    // 0.05, so a bonus of 0.06 gives 0.05 + 0.10 + 0.85 = 1.00. For 16777217, the first whole
    // number a 32-bit float cannot hold, the share is 838860.85, and a bonus of just that adds
    // nothing.
    struct Case {
        const char* what;
        const char* useWinning;
        int stake;
        const char *bonus, *unplayed, *winning;
        bool starts;
        const char* covered;  // the prompt's texts when the stake is not covered
        // The label need not name the missing sum: 0.01 and 0.85 missing both ask for ₹100, while
        // 99999.45 missing is asked for in full.
        const char* label;
    } cases[] = {
        {"parts that add up exactly", "1", 10, "0", "9.7", "0.3", true, "", ""},
        {"a paisa short", "1", 10, "0", "9.7", "0.29", false, "₹9.99", "Add ₹100 & Play"},
        {"a large remainder keeps every digit", "0", 100000, "0", "0.55", "0", false, "₹0.55", "Add ₹99999.45 & Play"},
        {"large balances", "1", 5000, "99999999.99", "0", "16777217", true, "", ""},
        {"5 % of a large stake", "0", 16777217, "838860.86", "16777217", "0", true, "", ""},
        {"a bonus of exactly 5 % of a large stake is not used", "0", 16777217, "838860.85", "16777216.15", "0", false,
         "₹16777216.15", "Add ₹100 & Play"},
        {"0.1 + 0.2 of a 0.3 stake share", "1", 1, "0.06", "0.1", "0.85", true, "", ""},
    };
    openMenu();
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetBalances();
        h.prefs.setString("UseWinning", c.useWinning);
        GlobalVariables::IsLudoTwoPlayer = true;
        Wallet::Bonus = rupees(c.bonus);
        Wallet::Unplayed_Amount = rupees(c.unplayed);
        Wallet::Winning_Amount = rupees(c.winning);
        h.find("**/BetAddCashPanel").setActive(false);
        menu().OnPlayGameClicked(c.stake);
        EXPECT_EQ(!splitAsked().empty(), c.starts);
        if (c.starts) play();
        EXPECT_EQ(matchRequested(), c.starts);
        EXPECT_EQ(h.shown("**/BetAddCashPanel"), !c.starts);
        if (!c.starts) {
            EXPECT_EQ(h.text("**/WalletAmountText"), c.covered);
            EXPECT_EQ(h.find("**/AddMoneyButton").getComponentInChildren<engine::Text>()->text, c.label);
            // The rupee sign takes several bytes in UTF-8, so its size is measured rather than
            // taken as 1. "₹9.99" becomes 9.99, and with the missing 0.01 it makes the stake of
            // 10.
            EXPECT_EQ(lobby::BetAddCash::amount + rupees(std::string(c.covered).substr(std::string("₹").size())),
                      core::Money::fromRupees(c.stake))
                << "covered and missing make the stake";
        }
        h.frame();
        if (c.starts) {
            h.show("menu");
            h.frame();
        }
    }
}

TEST_F(Stakes, NothingIsFundedWithoutAGameKind) {
    openMenu();
    // The deposit covers the stake ten times over, so the missing game kind is the only thing that
    // can stop the match.
    Wallet::Unplayed_Amount = rupees("100");
    h.prefs.setString("UseWinning", "1");
    GlobalVariables::IsLudoTwoPlayer = false;
    menu().OnPlayGameClicked(10);
    EXPECT_EQ(h.prefs.getInt("SelectedBetLudo"), 10) << "the stake is always recorded";
    EXPECT_FALSE(matchRequested());
    EXPECT_FALSE(h.shown("**/BetAddCashPanel"));
    // The event is recorded although neither the match nor the prompt opens, so a tap is counted
    // whatever its outcome.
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
    // The pot is twice the stake of 10, not the row's reward of 19.
    EXPECT_EQ(GlobalVariables::betAmount, 20);
    EXPECT_EQ(h.prefs.getInt("SelectedBetLudo"), 10);
    EXPECT_EQ(splitAsked(), "₹10 from deposit");
    h.find("**/StakeSplitPanel/**/CancelStake").getComponent<engine::Button>()->press();
    h.frame();
    EXPECT_FALSE(matchRequested()) << "cancelled: nothing taken";
    EXPECT_FALSE(h.shown("**/StakeSplitPanel"));
    // The same row can be picked again after a cancel. The pointer still holds because no screen
    // switch has happened in between.
    r[2]->OnBetSelectClick();
    play();
    EXPECT_TRUE(matchRequested());
}

TEST_F(Stakes, ARowWhoseAmountIsNotAWholeNumberCannotBePicked) {
    GlobalVariables::IsAbletoShowAddCash = true;
    openStakeTable();
    auto r = rows();
    // The click takes its stake from the text on the row, so changing the label is enough to give
    // it an amount that is not whole.
    r[2]->_amount->text = "10.5";
    r[2]->OnBetSelectClick();
    // Neither the stored stake nor the pot changes, so the amount is refused before anything is
    // recorded.
    EXPECT_FALSE(h.prefs.hasKey("SelectedBetLudo"));
    EXPECT_EQ(GlobalVariables::betAmount, 0);
}

TEST_F(Stakes, AddMoneyOpensTheDepositScreen) {
    openMenu();
    h.prefs.setString("UseWinning", "0");
    GlobalVariables::IsLudoTwoPlayer = true;
    // No balance was set, so the stake of 10 is uncovered and the prompt with the button opens.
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
        // Clears the UseWinning value and the unanswered requests of the previous case; either
        // could otherwise supply a rule that this case says is absent.
        h.prefs.deleteAll();
        h.http.pending.clear();
        // Has to be queued before openMenu(), so that the answer is there when the menu asks for
        // the rule.
        if (c.ruleAnswer) h.http.reply("api/game-play-amount-logic", c.ruleAnswer);  // else it stays unanswered
        openMenu();
        h.frame();
        EXPECT_EQ(h.prefs.getString("UseWinning"), "") << c.what << ": an unusable answer stores nothing";
        Wallet::Unplayed_Amount = rupees(c.unplayed);
        Wallet::Winning_Amount = rupees(c.winning);
        GlobalVariables::IsLudoTwoPlayer = true;
        menu().OnPlayGameClicked(c.stake);
        if (c.starts && c.stake > 0) {
            // One text fits all these cases, because each paid stake that starts is 10 and is
            // covered by a deposit of 100.
            EXPECT_EQ(splitAsked(), "₹10 from deposit") << c.what;
            play();
        }
        EXPECT_EQ(matchRequested(), c.starts) << c.what;
        EXPECT_EQ(h.shown("**/BetAddCashPanel"), !c.starts) << c.what;
        // Replaces the menu with an empty screen, so the next openMenu() builds a new one that
        // asks for the rule again.
        h.showDocument({{"root", {{"name", "Empty"}}}}, "empty");
    }
}

}  // namespace
