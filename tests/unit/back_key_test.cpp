// The device's back key on every screen: each screen or panel closes to the one it came from, a
// dialog closes only itself, the menu leaves the app on a second press within 2 s, and in a match
// the key does what the Exit button does. The same table of screens shows that the "No
// connection" bar covers no control a player could tap on any of them.

#include <gtest/gtest.h>

#include <functional>

#include "engine/HitTest.h"
#include "engine/Input.h"
#include "engine/View.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/Image.h"
#include "payout_fixture.h"
#include "support/MatchScreen.h"

using namespace payouttest;

namespace {

// Sends the Escape key through the engine's input and checks which elements are shown, which
// toasts appear and how often the app was left. The table from backCases() drives two tests, one
// that presses the key and one that measures the connection bar, and each row begins with its own
// openMenu(). The match tests use a MatchScreen instead and swap the shared
// GameManager::openScreen for a recorder, which they put back at the end. pressBack() runs one
// frame after the key, so its effect can be checked at once, apart from what fades or waits, which
// needs advance().
void pressBack(testsupport::Harness& h) {
    engine::Input::pressKey(engine::Key::Escape);
    h.frame();
}

// The using line makes h public here, because the lambdas of the table are no members and reach it
// through a BackKeyTest reference.
struct BackKeyTest : PayoutTest {
    using PayoutTest::h;
    // A failed ASSERT leaves only this function: the caller goes on, so a second press after a
    // failed one still runs and the table's shownBefore check stops the test.
    void press(const std::string& path) { ASSERT_TRUE(component<engine::Button>(path).press()) << path; }
    // The path is relative to the row and must exist in it, as the result of find() is used
    // directly.
    engine::Button& rowButton(engine::Element& row, const std::string& path) { return *row.find(path)->getComponent<engine::Button>(); }
};

// One row per screen: how it is reached from the menu, what must be shown before the key, and
// what the key leaves shown and hidden.
struct BackCase {
    const char* screen;
    std::function<void(BackKeyTest&)> open;
    // Checked with ASSERT before the key is pressed: a panel that never opened would otherwise
    // pass as closed.
    std::vector<std::string> shownBefore;
    std::vector<std::string> shownAfter;
    // For the stakes this also names menuPanel, so a key that jumps two steps back, past the game
    // kinds, fails.
    std::vector<std::string> hiddenAfter;
};

std::vector<BackCase> backCases() {
    // The other lambdas capture this one by value, since they run after backCases() has returned.
    auto withdrawal = [](BackKeyTest& t) {
        t.completeProfile();
        t.balances("1000", "1000");
        t.accounts({"a@upi"}, {"111222333"});
        t.h.http.reply("api/amount/min-limit", limits("100", "500"));
        t.reopen();
    };
    return {
        {"profile", [](BackKeyTest& t) { t.press("**/ProfileButton"); }, {"**/ProfilePanel"}, {"**/menuPanel"}, {"**/ProfilePanel"}},
        {"settings", [](BackKeyTest& t) { t.press("**/settingsButton"); }, {"**/SettingsPanel"}, {"**/menuPanel"}, {"**/SettingsPanel"}},
        {"help", [](BackKeyTest& t) { t.press("**/helpButton"); }, {"**/HelpPanel"}, {"**/menuPanel"}, {"**/HelpPanel"}},
        {"wallet", [](BackKeyTest& t) { t.press("**/WalletButton"); }, {"**/TransactionsPanel"}, {"**/menuPanel"}, {"**/TransactionsPanel"}},
        {"game kinds", [](BackKeyTest& t) { t.press("**/PlayNow"); }, {"**/modesPanel"}, {"**/menuPanel"}, {"**/modesPanel"}},
        {"stakes",
         [](BackKeyTest& t) {
             t.press("**/PlayNow");
             t.press("**/Ludo2Player");
         },
         {"**/betPanel"}, {"**/modesPanel"}, {"**/betPanel", "**/menuPanel"}},
        {"transactions", [](BackKeyTest& t) { t.press("**/WalletHistoryButton"); }, {"**/TransactionsPanel"}, {"**/walletPanel", "**/menuPanel"}, {"**/TransactionsPanel"}},
        {"add cash", [](BackKeyTest& t) { t.press("**/WalletAddCashButton"); }, {"**/addCashPanel"}, {"**/walletPanel"}, {"**/addCashPanel"}},
        {"leaderboard", [](BackKeyTest& t) { t.press("**/LeaderBoardButton"); }, {"**/LeaderBoardPanel"}, {"**/menuPanel"}, {"**/LeaderBoardPanel"}},
        {"leagues", [](BackKeyTest& t) { t.press("**/LeaguesButton"); }, {"**/LeaguePanel"}, {"**/menuPanel"}, {"**/LeaguePanel"}},
        {"withdrawal", withdrawal, {"**/Withdrawal_Screen"}, {"**/walletPanel"}, {"**/Withdrawal_Screen"}},
        {"delete-account confirmation",
         [withdrawal](BackKeyTest& t) {
             // The dialog belongs to one bank account, so the withdrawal set-up, which supplies
             // that account, must run before a BankCell can be selected.
             withdrawal(t);
             t.select("BankCell");
             ASSERT_TRUE(t.rowButton(t.row("BankCell"), "Button_Panel/Delete").press());
             t.h.frame();
         },
         {"**/DeleteConfirmPanel"}, {"**/Withdrawal_Screen"}, {"**/DeleteConfirmPanel"}},
        {"add-account form",
         [withdrawal](BackKeyTest& t) {
             withdrawal(t);
             // The form is opened through its handler on the static instance, so no button takes
             // part in this row.
             payout::AddAccountPanel::instance->OnAddUpi_Click();
         },
         {"**/Main_AddAccountPanel"}, {"**/Withdrawal_Screen"}, {"**/Main_AddAccountPanel"}},
        {"refer-and-earn popup", [](BackKeyTest& t) { t.h.find("**/referandEarnPopup").setActive(true); }, {"**/referandEarnPopup"}, {"**/menuPanel"}, {"**/referandEarnPopup"}},
        {"add-cash prompt of a stake", [](BackKeyTest& t) { t.h.find("**/BetAddCashPanel").setActive(true); }, {"**/BetAddCashPanel"}, {"**/menuPanel"}, {"**/BetAddCashPanel"}},
        {"top player's card", [](BackKeyTest& t) { t.h.find("**/TopUserSingleProfilePanel").setActive(true); }, {"**/TopUserSingleProfilePanel"}, {"**/menuPanel"}, {"**/TopUserSingleProfilePanel"}},
        {"deposit success", [](BackKeyTest& t) { t.h.find("**/transaction_successPanel").setActive(true); }, {"**/transaction_successPanel"}, {"**/menuPanel"}, {"**/transaction_successPanel"}},
    };
}

TEST_F(BackKeyTest, EachScreenOfTheMenuClosesToTheOneItCameFrom) {
    for (const auto& c : backCases()) {
        SCOPED_TRACE(c.screen);
        openMenu();
        h.frame();
        c.open(*this);
        h.frame();
        for (auto& p : c.shownBefore) ASSERT_TRUE(h.shown(p)) << p;
        pressBack(h);
        h.advance(0.5);  // transitions fade in
        for (auto& p : c.shownAfter) EXPECT_TRUE(h.shown(p)) << p;
        for (auto& p : c.hiddenAfter) EXPECT_FALSE(h.shown(p)) << p;
        // The panels are parts of one screen: closing them must neither load another screen nor
        // count as a press that leaves the app.
        EXPECT_EQ(screenName(), "menu");
        EXPECT_EQ(h.device.leaves, 0);
    }
}

// The controls a tap reaches now (at their middle) that the bar, once shown, would lie over.
std::vector<std::string> coveredByTheBar(testsupport::Harness& h, const engine::View& view) {
    auto& bar = h.find("**/NoConnectionBar");
    // The bar is hidden while the controls are collected; otherwise it could take the taps itself
    // and the controls under it would be missed.
    bar.setActive(false);
    std::vector<engine::Element*> reachable;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(engine::Element&)> walk = [&](engine::Element& e) {
        if (!e.activeInHierarchy()) return;
        if (engine::operableControl(e)) {
            auto r = view.pixelBounds(e);
            // A control counts only if a tap at its middle ends at that very element, so a menu
            // button behind an open panel is left out. The hit test looks at all roots, not just
            // the screen being walked.
            if (engine::tapTarget(view, h.engine.stage.roots(), {r.x + r.w / 2, r.y + r.h / 2}) == &e) reachable.push_back(&e);
        }
        for (auto& c : e.children()) walk(*c);
    };
    walk(*h.engine.stage.screen());
    bar.setActive(true);
    auto barBounds = view.pixelBounds(bar);
    std::vector<std::string> covered;
    for (auto* e : reachable) {
        // Clipping comes in so that the part of a control scrolled out of its list does not count
        // as covered.
        auto r = view.pixelBounds(*e).intersect(view.clipFor(*e)).intersect(barBounds);
        // Both sides must exceed half a pixel, so edges that merely touch after rounding are no
        // overlap: 450 by 0.3 passes, 450 by 0.6 is reported.
        if (r.w > 0.5f && r.h > 0.5f) covered.push_back(e->path());
    }
    bar.setActive(false);
    return covered;
}

TEST_F(BackKeyTest, TheNoConnectionBarLiesOverNoControlOfAnyScreen) {
    auto cases = backCases();
    // The plain menu has nothing to open, and its last two lists stay empty because this test does
    // not read them.
    cases.insert(cases.begin(), BackCase{"menu", [](BackKeyTest&) {}, {"**/menuPanel"}, {}, {}});
    openMenu();
    EXPECT_FLOAT_EQ(h.find("**/NoConnectionBar").getComponent<engine::Image>()->color.a, 1.0f)
        << "nothing under the bar shows through it";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        openMenu();
        h.frame();
        c.open(*this);
        h.advance(0.5);
        for (auto& p : c.shownBefore) ASSERT_TRUE(h.shown(p)) << p;
        // Both sizes have the same 9:16 shape, but the half pixel allowed is a smaller share of
        // the larger one, which makes that check the finer of the two.
        for (auto size : {engine::View(450, 800), engine::View(1080, 1920)})
            EXPECT_EQ(coveredByTheBar(h, size), std::vector<std::string>{}) << size.width() << "x" << size.height();
    }
}

// A dialog over the menu takes every tap: none reaches a button of the menu around it.
TEST_F(BackKeyTest, ADialogOverTheMenuLetsNoTapThroughToIt) {
    const engine::View view(450, 800);
    for (const char* dialog : {"**/referandEarnPopup", "**/transaction_successPanel", "**/BetAddCashPanel", "**/TopUserSingleProfilePanel"}) {
        SCOPED_TRACE(dialog);
        openMenu();
        h.frame();
        h.find(dialog).setActive(true);
        h.frame();
        std::vector<std::string> reached;
        std::function<void(engine::Element&)> walk = [&](engine::Element& e) {
            if (!e.activeInHierarchy()) return;
            if (engine::operableControl(e)) {
                auto r = view.pixelBounds(e);
                if (engine::tapTarget(view, h.engine.stage.roots(), {r.x + r.w / 2, r.y + r.h / 2}) == &e) reached.push_back(e.path());
            }
            for (auto& c : e.children()) walk(*c);
        };
        // Only the two panels under the dialog are walked, since the dialog's own buttons are
        // meant to be reached.
        walk(h.find("**/menuPanel"));
        walk(h.find("**/walletPanel"));
        EXPECT_EQ(reached, std::vector<std::string>{});
    }
}

TEST_F(BackKeyTest, OnTheMenuASecondPressWithinTwoSecondsLeavesTheApp) {
    openMenu();
    h.frame();
    pressBack(h);
    EXPECT_EQ(h.lastToast(), "Press back again to exit");
    EXPECT_EQ(h.device.leaves, 0);
    h.advance(2.5);  // too late: this press counts as a first one again
    pressBack(h);
    EXPECT_EQ(h.device.leaves, 0);
    // The press before this one came too late and started a new wait, so 1.5 s later the next
    // press falls within its 2 s and leaves.
    h.advance(1.5);
    pressBack(h);
    EXPECT_EQ(h.device.leaves, 1);
    EXPECT_TRUE(h.shown("**/menuPanel"));
}

TEST_F(BackKeyTest, OnLoginTheOtpStepGoesBackToTheNumberAndTheNumberLeaves) {
    h.show("login");
    h.frame();
    // The OTP step is set up by switching the two panels directly, so no code has to be requested.
    h.find("**/NumberPanel").setActive(false);
    h.find("**/Otp_Input_Screen").setActive(true);
    pressBack(h);
    EXPECT_TRUE(h.shown("**/NumberPanel"));
    EXPECT_FALSE(h.shown("**/Otp_Input_Screen"));
    EXPECT_TRUE(h.toasts().empty()) << "the step went back; nothing else happened";
    // The number is the first step, so from here the key follows the menu's rule: one press warns,
    // the next leaves.
    pressBack(h);
    EXPECT_EQ(h.lastToast(), "Press back again to exit");
    pressBack(h);
    EXPECT_EQ(h.device.leaves, 1);
}

// The key in a match is the Exit button: the same requests, the same screen afterwards.
TEST(BackKeyMatch, InAMatchTheKeyDoesWhatTheExitButtonDoes) {
    struct Outcome {
        std::vector<std::string> sent;
        std::vector<std::string> opened;
        // The defaulted comparison covers both lists, including the order of their entries.
        bool operator==(const Outcome&) const = default;
    };
    // Each call builds its own match, so the run by key and the run by button start from the same
    // state.
    auto leave = [](int stake, bool byKey) {
        ludotest::MatchScreen m("time", stake);
        m.seat(0);
        // Drops what seating the player sent, so that only the messages caused by leaving are
        // compared.
        m.clearSent();
        Outcome o;
        // The recorder refers to the local o, so the default must be back in place before this
        // lambda returns.
        ludo::GameManager::openScreen = [&](const std::string& name) { o.opened.push_back(name); };
        if (byKey) pressBack(m.h);
        else m.h.find("**/ExitButton").getComponent<engine::Button>()->press();
        m.h.advance(1.5);
        o.sent = m.sentText();
        ludo::GameManager::openScreen = ludo::GameManager::defaultOpenScreen;
        return o;
    };
    for (int stake : {0, 10}) {
        SCOPED_TRACE(stake);
        auto byKey = leave(stake, true);
        EXPECT_EQ(byKey, leave(stake, false));
        // The exact message is fixed for the free table only; with a stake of 10 the test asks
        // just that key and button agree.
        if (stake == 0) EXPECT_EQ(byKey.sent, std::vector<std::string>{R"({"en":"LEFT_TABLE","data":null})"});
    }
}

TEST(BackKeyMatch, OnTheResultTheKeyGoesHome) {
    ludotest::MatchScreen m("time", 0);
    m.seat(0);
    std::vector<std::string> opened;
    ludo::GameManager::openScreen = [&](const std::string& name) { opened.push_back(name); };
    // The result panel is switched on by hand, without playing the match to its end.
    m.h.find("**/GameWinPanle").setActive(true);
    m.clearSent();
    pressBack(m.h);
    EXPECT_EQ(opened, std::vector<std::string>{"menu"});
    EXPECT_TRUE(m.sentText().empty()) << "no LEFT_TABLE after the end";
    ludo::GameManager::openScreen = ludo::GameManager::defaultOpenScreen;
}

// A press goes to the topmost shown element that takes the key, and to it alone.
TEST(BackKeyEngine, OnlyTheTopmostShownTakerHearsThePress) {
    testsupport::Harness h;
    auto taker = [](const char* name, bool active, nlohmann::json children = nlohmann::json::array()) {
        return nlohmann::json{{"name", name}, {"active", active}, {"components", {{{"type", "BackKey"}}}}, {"children", children}};
    };
    // Dialog lies inside Screen and both are shown, so the inner one must win. Hidden comes last
    // but is inactive and must be passed over.
    h.showDocument({{"root", {{"name", "Canvas"}, {"children", {taker("Screen", true, {taker("Dialog", true)}), taker("Hidden", false)}}}}});
    std::vector<std::string> heard;
    // The name is captured by value because the loop variable changes, while heard is shared by
    // all three handlers.
    for (const char* name : {"Screen", "Dialog", "Hidden"})
        h.find(std::string("**/") + name).getComponent<engine::BackKey>()->onBack.add([&heard, name] { heard.push_back(name); });
    pressBack(h);
    EXPECT_EQ(heard, std::vector<std::string>{"Dialog"});
    h.find("**/Dialog").setActive(false);
    pressBack(h);
    // A further frame without a key shows that the press was used up and is not delivered again.
    h.frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"Dialog", "Screen"})) << "one press, one taker; no press, nobody";
}

}  // namespace
