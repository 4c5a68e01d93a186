// A match across restarts, lost links and repeated events: a match the server reports while
// another screen shows is opened and applied, a refused table is explained, a re-join the server
// answers with nothing ends on the menu, the same event twice changes nothing, a tap during the
// opponent's walk is handled, a silent link is noticed within two phases, and a search whose link
// was lost goes on or ends as the server answers.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/Text.h"

#include "core/MatchJournal.h"
#include "core/Socket.h"
#include "ludo/DiceController.h"
#include "ludo/PlayerController.h"
#include "support/FakeWebSocket.h"
#include "support/JournalFile.h"
#include "support/MatchScreen.h"
#include "support/TestPaths.h"

using core::GlobalVariables;
using ludo::GameManager;
using ludo::PlayerController;
using ludotest::json;
using ludotest::MatchScreen;
namespace sio = testsupport::sio;

namespace {

json users(int localSeat) {
    json me = {{"user_id", "u-me"}, {"name", "Asha"}, {"profile_pic", "1"}};
    json other = {{"user_id", "u-other"}, {"name", "Ravi"}, {"profile_pic", "2"}};
    return localSeat == 0 ? json::array({me, other}) : json::array({other, me});
}

// The devserver's MATCH_STATE of a "time2" match at a stake of 25, local seat 1, its move phase.
json matchState() {
    return {{"type", "time"}, {"type_number", 120}, {"amount", "25"}, {"user", users(1)},
            {"board", json::array({{{"seat", "0"}, {"user_id", "u-other"}, {"tokens", {"0", "27", "0", "0"}}},
                                   {{"seat", "1"}, {"user_id", "u-me"}, {"tokens", {"0", "32", "0", "0"}}}})},
            {"score", {26, 57}}, {"skip", {1, 2}}, {"turn_count", {3, 4}}, {"turn", "1"}, {"phase", "move"},
            {"timer", 4}, {"dice", 5}, {"time_left", 75}};
}

json winner() {
    return {{"data",
             {{"resion", "skip"},
              {"gameData",
               {{"winnerId", "u-other"},
                {"user", json::array({{{"user_id", "u-other"}, {"name", "Ravi"}, {"total", 40}},
                                      {{"user_id", "u-me"}, {"name", "Asha"}, {"total", 12}}})}}}}}};
}

// The app opened again to a screen other than the match (here one holding only the channel).
struct Restarted : ::testing::Test {
    testsupport::Harness h;
    std::string keptMatch;  // the preference store's match under way, from an earlier run
    void SetUp() override {
        GameManager::resumeWith.reset();
        h.prefs.setString("User_ID", "u-me");
        if (!keptMatch.empty()) h.prefs.setString("MatchUnderWay", keptMatch);
        h.showDocument({{"root", {{"name", "Canvas"}, {"children", {{{"name", "Channel"}, {"components", {{{"type", "Socket"}}}}}}}}}},
                       "menu");
        h.frame();
        h.sockets.last()->accept();
        h.sockets.last()->deliver(sio::open());
        h.sockets.last()->deliver(sio::connectAck());
        push("CALL_JOIN_USER", json::object());
    }
    void TearDown() override { GameManager::resumeWith.reset(); }
    void push(const std::string& en, const json& data) {
        h.sockets.last()->deliver(sio::event("res", json{{"en", en}, {"data", data}}.dump()));
    }
    std::string screenName() {
        auto* s = h.engine.stage.currentScreen();
        return s ? s->name : "";
    }
    std::vector<std::string> sentEvents() {
        std::vector<std::string> out;
        for (auto& f : h.sockets.last()->sentFrames)
            if (f.starts_with("42")) out.push_back(json::parse(f.substr(2))[1].value("en", ""));
        return out;
    }
};

}  // namespace

TEST_F(Restarted, AMatchStateOutsideTheMatchOpensItWithThePlayersStakeClockAndBoard) {
    h.sockets.last()->sentFrames.clear();
    push("MATCH_STATE", matchState());
    h.advance(0.5);
    ASSERT_EQ(screenName(), "Ludo");
    auto& gm = *GameManager::Instance;
    EXPECT_EQ(GlobalVariables::GameType, "time2");
    EXPECT_EQ(GlobalVariables::LocalUser, 1);
    EXPECT_EQ(gm.LocalUserId, "u-me");
    EXPECT_TRUE(gm.isGameStarted);
    EXPECT_FALSE(h.shown("**/SearchingPanel"));
    EXPECT_TRUE(h.shown("**/ClockText"));
    EXPECT_NEAR(gm.TimeLeft, 75, 1);
    EXPECT_EQ(h.text("**/FirstPlayerScoreText"), "Score\n57");
    EXPECT_EQ(h.text("**/UserName"), "Ravi");
    EXPECT_EQ(h.text("**/BetAmountText"), "Prize Pool\n ₹48");
    EXPECT_EQ(gm.FirstPlayer[1]->positionId(), "32");
    EXPECT_EQ(gm.SecondPlayer[1]->positionId(), "27");
    EXPECT_TRUE(gm.IsPlayerTurn) << "the local move phase is open";
    h.advance(3.0);
    for (auto& e : sentEvents()) EXPECT_NE(e, "GPL") << "no new table is asked for";
    // The move is the player's: a tap walks the server's five.
    gm.FirstPlayer[0]->OnMouseDown();
    h.advance(0.1);
    EXPECT_EQ(sentEvents().back(), "TURN");
}

// The events that come with the report, before the match screen is up, are applied after it.
TEST_F(Restarted, EventsRightBehindTheReportAreAppliedAfterIt) {
    auto state = matchState();
    state["turn"] = "0";  // the opponent's move phase: its token 2 on 27, a 5 rolled
    state["turn_count"] = {3, 4};
    json move = {{"msg", "Turn Success!"},
                 {"data", {{"currentToken", "r-2"}, {"turn", "0"}, {"turn_count", 4}, {"kill", 0}, {"dice", 5},
                           {"position", "27"}, {"newPosition", "32"}, {"score", 31}, {"opponentScore", 57}}}};
    push("MATCH_STATE", state);
    push("TURN", move);
    push("DGTS", {{"turn", "1"}, {"timer", 10}});
    h.advance(3.0);
    ASSERT_EQ(screenName(), "Ludo");
    auto& gm = *GameManager::Instance;
    EXPECT_EQ(gm.SecondPlayer[1]->positionId(), "32") << "the move that came right after the state is walked";
    EXPECT_TRUE(gm.IsDicePlayerTurn) << "the local dice phase that followed is open";
}

TEST_F(Restarted, AResultMissedWhileAwayIsShownOnTheMatchScreen) {
    push("WINNER", winner());
    h.advance(0.5);
    ASSERT_EQ(screenName(), "Ludo");
    EXPECT_TRUE(h.shown("**/GameWinPanle"));
    EXPECT_EQ(h.text("**/WinnerNameText"), "Ravi");
    EXPECT_EQ(h.text("**/ResultText"), "Asha Missed 3 Chances");
}

namespace {

struct Match : MatchScreen {
    std::vector<std::string> opened;
    explicit Match(int localSeat = 0, bool seated = true) : MatchScreen("time") {
        GameManager::openScreen = [this](const std::string& name) { opened.push_back(name); };
        if (seated) seat(localSeat);
        clearSent();
    }
    ~Match() { GameManager::openScreen = GameManager::defaultOpenScreen; }
    std::string opponentSeat() const { return std::to_string(1 - GlobalVariables::LocalUser); }
    // The local player rolls `dice` in a fresh dice phase.
    void localRoll(int dice) {
        push("DGTS", {{"turn", localSeat()}, {"timer", 10}});
        localDice().OnMouseDown();
        push("ROLL_DICE", {{"dice", dice}, {"turn", localSeat()}});
        h.advance(1.0);
    }
    // A move of the opponent's token 1 from a server that sends no boards.
    json opponentMove(int count, int score) {
        return {{"msg", "Turn Success!"},
                {"data", {{"currentToken", std::string(opponentSeat() == "0" ? "r-1" : "y-1")}, {"turn", opponentSeat()},
                          {"turn_count", count}, {"kill", 0}, {"score", score}, {"opponentScore", 0}}}};
    }
};

}  // namespace

TEST(LudoResume, ARefusedTableIsShownAndLeadsIntoTheMatchTheServerReports) {
    Match m(0, false);
    m.h.advance(2.0);  // GPL has gone out
    m.push("GPL", {{"err", "1"}, {"msg", "Already seated"}});
    m.h.frame();
    EXPECT_EQ(m.h.toasts(), std::vector<std::string>{"Already seated"});
    m.push("MATCH_STATE", matchState());
    m.h.advance(4.0);
    EXPECT_TRUE(m.gm().isGameStarted);
    EXPECT_EQ(m.gm().FirstPlayer[1]->positionId(), "32");
    EXPECT_TRUE(m.opened.empty()) << "the reported match stays on screen";
}

TEST(LudoResume, ARefusedTableWithoutAMatchGoesBackToTheMenu) {
    Match m(0, false);
    m.h.advance(2.0);
    m.push("GPL", {{"err", "1"}, {"msg", "Insufficient balance"}});
    m.h.frame();
    EXPECT_EQ(m.h.toasts(), std::vector<std::string>{"Insufficient balance"});
    m.h.advance(GameManager::kReportWait + 0.1);
    EXPECT_EQ(m.opened, std::vector<std::string>{"menu"});
}

// A search across a lost link. A server that still has the table answers the re-join (the
// opponent, the match that began meanwhile, or the table request that waited for the join);
// silence shows nothing of a match that may have begun: the search goes on, nothing is left.
TEST(LudoResume, ASearchAcrossALostLinkGoesOnWhetherOrNotTheServerAnswers) {
    enum class Answer { Nothing, Opponent, MatchState, FirstSeat };
    struct Case { const char* name; Answer answer; double dropAt; };
    for (auto c : {Case{"nothing", Answer::Nothing, 3}, Case{"opponent", Answer::Opponent, 3},
                   Case{"match state", Answer::MatchState, 3}, Case{"request sent after the join", Answer::FirstSeat, 1}}) {
        SCOPED_TRACE(c.name);
        Match m(0, false);
        m.h.advance(c.dropAt);
        if (c.dropAt > 2) m.push("GPL", {{"seat", "1"}, {"type_number", 60}, {"user", json::array()}});
        m.ws().drop("network switched");
        m.h.advance(2.5);
        m.comeBack();
        m.h.frame();
        if (c.answer == Answer::Opponent) m.push("GPL", {{"seat", "2"}, {"type_number", 60}, {"user", m.users(0)}});
        if (c.answer == Answer::MatchState) m.push("MATCH_STATE", matchState());
        if (c.answer == Answer::FirstSeat) {
            ASSERT_EQ(m.sent("GPL").size(), 1u) << "the table request waited for the join";
            m.push("GPL", {{"seat", "1"}, {"type_number", 60}, {"user", json::array()}});
        }
        m.h.advance(GameManager::kReportWait + 0.1);
        m.h.advance(10.0);
        EXPECT_TRUE(m.sent("LEFT_TABLE").empty());
        EXPECT_TRUE(m.opened.empty());
        EXPECT_TRUE(m.h.toasts().empty());
        bool searching = c.answer == Answer::FirstSeat || c.answer == Answer::Nothing;
        EXPECT_EQ(m.gm().isGameStarted, !searching);
        EXPECT_EQ(m.h.shown("**/SearchingPanel"), searching);
        if (c.answer == Answer::Nothing) { EXPECT_TRUE(m.sent("GPL").empty()) << "no second table is asked for on the new link"; }
    }
}

// A searching player's link is probed: a quiet search whose peer answers stays, a link gone
// silent (a network switch) is noticed by its unanswered pings, long before the server's rule.
TEST(LudoResume, WhileSearchingALinkThatStopsAnsweringPingsIsReopened) {
    Match m(0, false);
    m.h.advance(2.0);
    m.push("GPL", {{"seat", "1"}, {"type_number", 60}, {"user", json::array()}});
    std::size_t made = m.h.sockets.made.size();
    int answered = 0;
    for (int i = 1; i <= 24; ++i) {  // a minute's quiet search: the server's own ping each 25 s, every probe answered
        m.h.advance(2.6);
        if (i % 9 == 0) m.ws().deliver("2");
        for (; answered < m.ws().pings; ++answered) m.ws().pong();
    }
    EXPECT_TRUE(core::Socket::Instance->Connected());
    EXPECT_EQ(m.h.sockets.made.size(), made);
    EXPECT_GT(m.ws().pings, 10);
    m.h.advance(7.0);  // the network goes: no pong any more
    EXPECT_TRUE(core::Socket::Instance->Connected());
    m.h.advance(1.2);
    EXPECT_FALSE(core::Socket::Instance->Connected());
    m.h.advance(0.6);
    EXPECT_GT(m.h.sockets.made.size(), made) << "reopened at once";
}

// A re-join that the server answers with nothing (it lost the match): the screen says so, and
// what the history's newest rows show of the stake, and the menu opens; a re-join answered with
// the state keeps the match going.
TEST(LudoResume, AReJoinWithoutReportEndsOnTheMenuAndOneWithTheStateGoesOn) {
    Match m(1);
    m.push("DGTS", {{"turn", m.opponentSeat()}, {"timer", 10}});
    m.ws().drop("server restarted");
    m.h.advance(0.5);
    m.comeBack();
    m.push("MATCH_STATE", matchState());
    m.h.advance(GameManager::kReportWait + 2.6);
    EXPECT_TRUE(m.h.toasts().empty());
    EXPECT_TRUE(m.opened.empty());
}

// After a re-join a backend that has not shown it sends MATCH_STATE says nothing of the match
// until its open phase ends: the screen waits out the longest phase announced (here 10 s) and a
// margin before it calls the match over, the clock stopped meanwhile. One
// that has shown MATCH_STATE is given 3 s.
TEST(LudoResume, AReJoinWaitsForTheNextEventAsLongAsAPhaseCanLastWithoutMatchState) {
    struct Case {
        const char* name;
        bool sentMatchState;  // a MATCH_STATE reached this client earlier
        double eventAfter;    // seconds after the re-join the next event comes; 0: none
        bool toldAway;
        double decidedBy;     // seconds after the re-join by which the screen has decided
    };
    const Case cases[] = {
        {"documented, the phase's end comes at 9 s", false, 9.0, false, 14.0},
        {"documented, nothing within the phase and margin", false, 0, true, 13.1},
        {"documented, 3.1 s is no answer yet", false, 0, false, 3.1},
        {"with MATCH_STATE, nothing in 3 s", true, 0, true, 3.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Match m(1);
        m.h.http.reply("api/transaction/0/10", R"j({"data":[]})j");
        if (c.sentMatchState) m.push("MATCH_STATE", matchState());
        m.push("DGTS", {{"turn", m.opponentSeat()}, {"timer", 10}});
        m.ws().drop("network gone");
        m.h.advance(0.5);
        m.comeBack();
        std::string clock = m.h.text("**/ClockText");
        if (c.eventAfter > 0) {
            m.h.advance(c.eventAfter);
            EXPECT_EQ(m.h.text("**/ClockText"), clock) << "the clock waits for the server";
            m.push("DGTE", {{"turn", m.opponentSeat()}, {"skip", 1}});
            m.push("DGTS", {{"turn", m.localSeat()}, {"timer", 10}});
        }
        m.h.advance(c.decidedBy - c.eventAfter);
        auto toasts = m.h.toasts();
        bool away = std::find(toasts.begin(), toasts.end(), "The match ended while you were away") != toasts.end();
        EXPECT_EQ(away, c.toldAway);
        if (!c.toldAway && c.eventAfter > 0) { EXPECT_TRUE(m.gm().IsDicePlayerTurn) << "the player plays on"; }
    }
}

// Killed mid-match and started again to the menu, against a server that reports no match: the
// app remembers the match under way and opens it, restored from what it kept, on the match's own
// next event; a match the server shows nothing of for longer than a phase (and a margin) is one
// the player is told ended while away; a match that ended before the kill is not kept.
TEST(LudoRestart, AKeptMatchOpensOnItsNextEventOrIsToldEndedWhenNothingOfItComes) {
    enum class After { NextEvent, Nothing, Ended };
    struct Case {
        const char* name;
        After after;
    };
    for (const Case& c : {Case{"its next event", After::NextEvent}, Case{"nothing of it", After::Nothing},
                          Case{"it ended before the kill", After::Ended}}) {
        SCOPED_TRACE(c.name);
        std::string kept, opponentAt;
        {
            Match m(1);
            m.push("DGTS", {{"turn", m.opponentSeat()}, {"timer", 10}});
            m.push("ROLL_DICE", {{"dice", 6}, {"turn", m.opponentSeat()}});
            m.h.advance(1.0);
            m.push("TURN", m.opponentMove(1, 6));
            m.h.advance(3.0);
            if (c.after == After::Ended) m.push("WINNER", winner());
            opponentAt = m.opponent(1).positionId();
            kept = m.h.prefs.getString("MatchUnderWay");
        }
        EXPECT_EQ(kept.empty(), c.after == After::Ended);
        GlobalVariables::GameType = "score";  // the new run starts with no rule set of the match
        struct Run : Restarted {
            void TestBody() override {}
        } r;
        r.keptMatch = kept;
        r.SetUp();
        r.h.http.reply("api/transaction/0/10", R"j({"data":[{"description":"Ludo entry fee refund","amount":"+10"},{"description":"Ludo entry fee (time)","amount":"-10"}]})j");
        r.h.advance(1.0);
        EXPECT_EQ(r.screenName(), "menu") << "nothing opens before the match shows";
        if (c.after == After::NextEvent) {
            r.push("DGTS", {{"turn", "1"}, {"timer", 10}});
            r.h.advance(3.0);
            ASSERT_EQ(r.screenName(), "Ludo");
            auto& gm = *GameManager::Instance;
            EXPECT_EQ(GlobalVariables::GameType, "time");
            EXPECT_EQ(GlobalVariables::LocalUser, 1);
            EXPECT_EQ(gm.LocalUserId, "u-me");
            EXPECT_EQ(r.h.text("**/UserName"), "Ravi");
            EXPECT_TRUE(gm.isGameStarted);
            EXPECT_EQ(gm.FirstPlayer[0]->positionId() == opponentAt || gm.SecondPlayer[0]->positionId() == opponentAt, true)
                << "the opponent's token where it stood at the kill";
            EXPECT_TRUE(gm.IsDicePlayerTurn) << "the player rolls in the phase that opened it";
            for (auto& e : r.sentEvents()) EXPECT_NE(e, "GPL") << "no new table is asked for";
            EXPECT_TRUE(r.h.toasts().empty());
        } else {
            r.h.advance(10 + 3);  // the longest phase seen (10 s) and the margin
            auto toasts = r.h.toasts();
            if (c.after == After::Nothing) {
                EXPECT_EQ(toasts, (std::vector<std::string>{"Match ended while you were away: ₹10 given back"})) << "one notice";
            } else {
                EXPECT_TRUE(toasts.empty());
            }
            EXPECT_EQ(r.screenName(), "menu");
            r.push("DGTS", {{"turn", "1"}, {"timer", 10}});
            r.h.advance(1.0);
            EXPECT_EQ(r.screenName(), "menu") << "the match is no longer followed";
        }
        r.TearDown();
    }
}

// A server whose moves name no board cannot show a move made while the link was down. After a
// gap the journalled board is marked as one that may be behind the server's until each seat's
// next move counts on from the last one seen; once a count skips a move it stays marked, until
// the server names its board.
TEST(LudoResume, AfterAGapTheBoardIsMarkedAsMaybeBehindUntilTheMoveCountsShowNothingWasMissed) {
    enum class Step { Gap, Opponent, Local, OpponentWithBoard };
    struct Case {
        const char* name;
        std::vector<Step> steps;        // after the opponent's first move (count 1)
        std::vector<bool> behind;       // the "behind" mark of each board journalled after the first
    };
    const std::vector<Case> cases{
        {"no gap", {Step::Opponent, Step::Local}, {false, false}},
        {"the counts go on after the gap", {Step::Gap, Step::Opponent, Step::Local, Step::Opponent}, {true, false, false}},
        {"the opponent's count skips a move", {Step::Gap, Step::Opponent, Step::Local, Step::Opponent}, {true, true, true}},
        {"a skipped move, then the server's board", {Step::Gap, Step::Opponent, Step::OpponentWithBoard}, {true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = testsupport::makeTempDir("ludo-behind") + "/journal";
        core::MatchJournal::open(file);
        Match m(1);
        bool skips = std::string(c.name).find("skip") != std::string::npos;
        int opponentCount = 1, localCount = 0;
        auto opponentMoves = [&](std::optional<json> board) {
            m.push("DGTS", {{"turn", m.opponentSeat()}, {"timer", 10}});
            m.push("ROLL_DICE", {{"dice", 6}, {"turn", m.opponentSeat()}});
            m.h.advance(1.0);
            json move = m.opponentMove(opponentCount, opponentCount * 6);
            if (board) move["data"]["board"] = *board;
            m.push("TURN", move);
            m.h.advance(3.0);
        };
        opponentMoves(std::nullopt);
        for (Step step : c.steps) {
            switch (step) {
                case Step::Gap:
                    m.ws().drop("network gone");
                    m.h.advance(0.5);
                    m.comeBack();
                    if (skips) ++opponentCount;  // a move made while away
                    break;
                case Step::Opponent: ++opponentCount; opponentMoves(std::nullopt); break;
                case Step::OpponentWithBoard:
                    ++opponentCount;
                    opponentMoves(json::array({{{"seat", "0"}, {"tokens", {"14", "0", "0", "0"}}},
                                               {{"seat", "1"}, {"tokens", {"0", "0", "0", "0"}}}}));
                    break;
                case Step::Local:
                    m.push("TURN", {{"msg", "Turn Success!"},
                                    {"data", {{"currentToken", "y-1"}, {"turn", m.localSeat()}, {"turn_count", ++localCount},
                                              {"kill", 0}, {"score", 0}, {"opponentScore", 0}}}});
                    m.h.advance(3.0);
                    break;
            }
        }
        core::MatchJournal::close();
        std::vector<bool> marks;
        for (auto& l : testsupport::journalLines(file))
            if (l.value("kind", "") == "positions") marks.push_back(l.value("behind", false));
        ASSERT_FALSE(marks.empty());
        EXPECT_FALSE(marks.front()) << "before any gap the board is the one the moves made";
        EXPECT_EQ(std::vector<bool>(marks.begin() + 1, marks.end()), c.behind);
    }
}

// The match's clock is the server's: while the link is down it stops, and the re-join's state
// brings the server's time.
TEST(LudoResume, TheClockStopsWhileTheLinkIsDownAndTakesTheServersTimeBack) {
    Match m(1);
    m.h.advance(3.0);
    std::string before = m.h.text("**/ClockText");
    m.ws().drop("network gone");
    m.h.advance(20.0);
    EXPECT_EQ(m.h.text("**/ClockText"), before);
    m.comeBack();
    m.push("MATCH_STATE", matchState());
    EXPECT_EQ(m.h.text("**/ClockText"), "01:15");
    m.h.advance(2.05);
    EXPECT_EQ(m.h.text("**/ClockText"), "01:13") << "running again";
}

// The "Reconnecting..." bar leaves both players' names readable.
TEST(LudoResume, TheReconnectingBarSitsClearOfThePlayersNames) {
    Match m(1);
    struct Box {
        float left, right, bottom, top;
    };
    auto box = [](const engine::Element& e) {
        auto p = e.worldPosition();
        auto s = e.worldScale();
        float w = e.size.x * s.x / 2, h = e.size.y * s.y / 2;
        return Box{p.x - w, p.x + w, p.y - h, p.y + h};
    };
    auto overlap = [](Box a, Box b) { return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top; };
    auto& bar = m.h.find("**/ReconnectingIndicator/Reconnecting");
    const engine::Element* root = &m.gm().element();
    while (root->parent()) root = root->parent();
    std::vector<const engine::Element*> names, todo{root};
    while (!todo.empty()) {
        const auto* e = todo.back();
        todo.pop_back();
        for (auto& c : e->children()) todo.push_back(c.get());
        auto* text = e->getComponent<engine::Text>();
        if (text && e->activeInHierarchy() && (text->text == m.localName || text->text == m.opponentName)) names.push_back(e);
    }
    ASSERT_GE(names.size(), 2u);
    for (const auto* name : names) EXPECT_FALSE(overlap(box(bar), box(*name))) << name->name();
}

TEST(LudoResume, AMatchThatEndedWhileAwaySaysWhatTheHistoryShowsOfTheStake) {
    struct Case {
        const char* name;
        std::string history;  // the answer of api/transaction/0/10; empty: a failed request
        std::vector<std::string> toasts;
    };
    const std::string away = "The match ended while you were away";
    const std::vector<Case> cases{
        {"given back", R"j({"data":[{"description":"Ludo entry fee refund","amount":"+10"},{"description":"Ludo entry fee (time)","amount":"-10"},{"description":"Deposit","amount":"+10"}]})j",
         {"Match ended while you were away: ₹10 given back"}},
        {"a prize", R"j({"data":[{"description":"Ludo win (skip)","amount":"+18"},{"description":"Ludo entry fee (time)","amount":"-10"}]})j",
         {"Match ended while you were away: ₹18 credited"}},
        {"nothing since the fee", R"j({"data":[{"description":"Ludo entry fee (time)","amount":"-10"},{"description":"Deposit","amount":"+10"}]})j", {away}},
        {"no fee in the rows", R"j({"data":[{"description":"Deposit","amount":"+10"}]})j", {away}},
        {"not read", "", {away}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Match m(1);
        if (!c.history.empty()) m.h.http.reply("api/transaction/0/10", c.history);
        else m.h.http.reply("api/transaction/0/10", "busy", 503);
        m.push("DGTS", {{"turn", m.opponentSeat()}, {"timer", 10}});
        m.ws().drop("server restarted");
        m.h.advance(0.5);
        m.comeBack();
        m.h.advance(10 + 3 + 0.1);  // the DGTS's phase and the margin: this server sent no MATCH_STATE
        EXPECT_EQ(m.h.toasts(), c.toasts);
        EXPECT_TRUE(m.opened.empty()) << "the notice is read on the match screen first";
        m.h.advance(3.1);
        EXPECT_EQ(m.opened, std::vector<std::string>{"menu"});
    }
}

TEST(LudoResume, ARepeatedDiceTurnStartAfterTheLocalRollStillLetsThePlayerMove) {
    Match m(0);
    m.localRoll(3);
    m.push("DGTS", {{"turn", m.localSeat()}, {"timer", 10}});  // the same phase again
    m.push("GTS", {{"turn", m.localSeat()}, {"timer", 10}});
    m.local(1).OnMouseDown();
    EXPECT_EQ(m.sent("TURN").size(), 1u);
    m.h.advance(1.0);
    EXPECT_EQ(m.local(1).moveCounter, 3);
}

TEST(LudoResume, ADiceTurnStartAfterARollWithoutMovesIsANewPhase) {
    Match m(0);
    m.localRoll(60);  // no token can walk it: the server passes the turn on
    m.push("DGTS", {{"turn", m.localSeat()}, {"timer", 10}});
    m.clearSent();
    m.localDice().OnMouseDown();
    EXPECT_EQ(m.sent("ROLL_DICE").size(), 1u) << "the player rolls again";
}

TEST(LudoResume, AnOpponentMoveSentTwiceWalksOnce) {
    Match m(0);
    m.push("DGTS", {{"turn", m.opponentSeat()}, {"timer", 10}});
    m.push("ROLL_DICE", {{"dice", 4}, {"turn", m.opponentSeat()}});
    m.h.advance(1.0);
    m.push("TURN", m.opponentMove(1, 4));
    m.h.advance(0.5);
    m.push("TURN", m.opponentMove(1, 4));  // the same move again
    m.h.advance(3.0);
    EXPECT_EQ(m.opponent(1).moveCounter, 4);
    // A later move of the same token walks.
    m.push("DGTS", {{"turn", m.opponentSeat()}, {"timer", 10}});
    m.push("ROLL_DICE", {{"dice", 2}, {"turn", m.opponentSeat()}});
    m.h.advance(1.0);
    m.push("TURN", m.opponentMove(2, 6));
    m.h.advance(2.0);
    EXPECT_EQ(m.opponent(1).moveCounter, 6);
}

TEST(LudoResume, AMoveTheReJoinsStateHoldsIsNotWalkedAgain) {
    Match m(1);
    m.push("MATCH_STATE", matchState());  // the opponent's token 2 on 27 after 3 moves
    m.h.advance(0.5);
    auto move = m.opponentMove(3, 26);
    move["data"]["currentToken"] = "r-2";
    m.push("TURN", move);  // the third move, sent late
    m.h.advance(3.0);
    EXPECT_EQ(m.opponent(2).positionId(), "27");
}

TEST(LudoResume, ALocalTapDuringTheOpponentsWalkEndsThatWalkAndMoves) {
    Match m(0);
    m.push("DGTS", {{"turn", m.opponentSeat()}, {"timer", 10}});
    m.push("ROLL_DICE", {{"dice", 6}, {"turn", m.opponentSeat()}});
    m.h.advance(1.0);
    m.push("TURN", m.opponentMove(1, 6));
    m.h.advance(0.1);  // the opponent's token is walking
    ASSERT_TRUE(m.opponent(1).isPlayerMoving);
    m.localRoll(3);  // a quick extra phase: the local roll arrives mid-walk
    m.push("GTS", {{"turn", m.localSeat()}, {"timer", 10}});
    ASSERT_TRUE(m.opponent(1).isPlayerMoving) << "the walk is still under way at the tap";
    m.local(1).OnMouseDown();
    EXPECT_EQ(m.sent("TURN").size(), 1u) << "the tap is handled";
    EXPECT_FALSE(m.opponent(1).isPlayerMoving);
    EXPECT_EQ(m.opponent(1).moveCounter, 6) << "the opponent's walk ended where the server has it";
    m.h.advance(1.5);
    EXPECT_EQ(m.local(1).moveCounter, 3);
}

TEST(LudoResume, DuringAMatchALinkSilentForTwoPhasesIsReopenedAndTheBannerSaysSo) {
    Match m(0);
    m.push("DGTS", {{"turn", m.opponentSeat()}, {"timer", 3}});
    m.h.advance(5.8);
    EXPECT_TRUE(core::Socket::Instance->Connected());
    EXPECT_FALSE(m.h.shown("**/Reconnecting"));
    std::size_t made = m.h.sockets.made.size();
    m.h.advance(0.4);
    EXPECT_FALSE(core::Socket::Instance->Connected()) << "silent for two 3 s phases";
    m.h.frame();
    EXPECT_TRUE(m.h.shown("**/Reconnecting"));
    EXPECT_EQ(m.h.text("**/ReconnectingText"), "Reconnecting...");
    for (auto* kept : {"**/Board", "**/ClockText", "**/FirstPlayerChanceDot", "**/SecondPlayerChanceDot"})
        EXPECT_TRUE(m.h.shown(kept)) << kept << " stays on screen";
    m.h.advance(0.3);
    EXPECT_EQ(m.h.sockets.made.size(), made + 1) << "reopened at once";
    m.comeBack();
    m.h.frame();
    EXPECT_EQ(m.h.text("**/ReconnectingText"), "Connected again");
    m.h.advance(2.5);
    EXPECT_FALSE(m.h.shown("**/Reconnecting"));
}

TEST_F(Restarted, AReportNamingNoMatchOfThisUserOpensNothing) {
    auto foreign = matchState();
    foreign["user"][1]["user_id"] = "u-third";
    auto result = winner();
    result["data"]["gameData"]["user"] = json::array({json::object(), json::object(), json::object()});
    for (auto& [en, data] : {std::pair<std::string, json>{"MATCH_STATE", foreign}, {"WINNER", result}, {"WINNER", json()}, {"WINNER", json{{"data", 1}}}, {"MATCH_STATE", json::array()}}) {
        push(en, data);
        h.advance(0.5);
        EXPECT_EQ(screenName(), "menu") << en << " " << data.dump().substr(0, 60);
    }
}
