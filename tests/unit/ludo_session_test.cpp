// The match session on the fake channel: turns, scores, missed chances, result, clock, leaving.

#include <gtest/gtest.h>


#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ludo/DiceController.h"
#include "ludo/PlayerController.h"
#include "ludo/SeparatePathController.h"
#include "support/MatchScreen.h"
#include "support/LogCapture.h"

using core::GlobalVariables;
using ludotest::json;
using ludotest::MatchScreen;

namespace {
// Builds the body of a TURN answer. `score` belongs to the side that moved and `opponentScore` to
// the other side, whichever of them is local: 40 and 12 with kill 1 read 40 for the mover and 12
// for the side that lost a token.
json turnAnswer(const std::string& msg, const std::string& token, const std::string& seat, int score, int opponentScore, int kill,
                int turnCount = 1) {
    return {{"msg", msg},
            {"data", {{"currentToken", token}, {"turn", seat}, {"turn_count", turnCount}, {"kill", kill}, {"score", score},
                      {"opponentScore", opponentScore}}}};
}
}  // namespace

// The vibration count is read after seating, so the checks see just what the pushes add. Seat "0"
// adds nothing, "1" adds one and a repeated "1" adds nothing more, since the cue goes by a change
// of CurrentTurn and not by each DGTS.
TEST(LudoSession, DiceTurnStartCuesOnlyAChangeOfSeat) {
    MatchScreen m("time");
    m.seat(0);
    int vibrations = m.h.device.vibrations;
    m.push("DGTS", {{"turn", "0"}, {"timer", 10}});  // CurrentTurn starts at "0"
    EXPECT_EQ(m.h.device.vibrations, vibrations);
    m.push("DGTS", {{"turn", "1"}, {"timer", 10}});
    EXPECT_EQ(m.h.device.vibrations, vibrations + 1);
    EXPECT_EQ(m.gm().CurrentTurn, "1");
    m.push("DGTS", {{"turn", "1"}, {"timer", 10}});
    EXPECT_EQ(m.h.device.vibrations, vibrations + 1);
}

// The flags are set by hand to stand for a move still open. A DGTS for local seat 1 grants the
// dice and clears isDiceRolled but leaves IsPlayerTurn as it was; one for seat 0 takes away both
// rights, or the local player could act in the opponent's phase.
TEST(LudoSession, DiceTurnStartForTheLocalSeatKeepsTheMoveFlagForTheOpponentClearsBoth) {
    MatchScreen m("time");
    m.seat(1);
    m.gm().IsPlayerTurn = true;
    m.gm().isDiceRolled = true;
    m.push("DGTS", {{"turn", "1"}, {"timer", 10}});
    EXPECT_TRUE(m.gm().IsDicePlayerTurn);
    EXPECT_TRUE(m.gm().IsPlayerTurn);
    EXPECT_FALSE(m.gm().isDiceRolled);
    m.push("DGTS", {{"turn", "0"}, {"timer", 10}});
    EXPECT_FALSE(m.gm().IsDicePlayerTurn);
    EXPECT_FALSE(m.gm().IsPlayerTurn);
}

TEST(LudoSession, RollAnswerGivesTheLocalPlayerTheMoveOrAnimatesTheOpponentsDice) {
    MatchScreen m("time");
    m.seat(0);
    m.push("DGTS", {{"turn", "0"}, {"timer", 10}});
    m.push("ROLL_DICE", {{"dice", 5}, {"turn", "0"}});
    EXPECT_EQ(m.gm().DiceCount, 5);
    EXPECT_TRUE(m.gm().IsPlayerTurn);
    m.push("ROLL_DICE", {{"dice", 4}, {"turn", "1"}});
    EXPECT_FALSE(m.gm().IsPlayerTurn);
    EXPECT_FALSE(m.gm().IsDicePlayerTurn);
    // The flags change as soon as the answer is handled, but the opponent's dice shows its value
    // after the tumble, so time has to pass before the sprite is read.
    m.h.advance(1.0);
    EXPECT_EQ(m.gm().SeconddiceController->diceImage->sprite, "dice/4");
}

// With kill 0 just the mover's label changes: an opponent's move leaves the first label at 0,
// though the answer also carries 12. With kill 1 the other side's label takes opponentScore as
// well. The "score" type keeps its "/180" behind the number.
TEST(LudoSession, TurnAnswerScoresByMoverKillAndRuleSet) {
    struct Case { std::string type; bool localMoved; int kill; std::string first, second; };
    const std::vector<Case> cases = {
        {"score", true, 0, "Score\n40/180", "Score\n0/180"},
        {"time", true, 0, "Score\n40", "Score\n0"},
        {"time", true, 1, "Score\n40", "Score\n12"},
        {"time", false, 0, "Score\n0", "Score\n40"},
        {"time", false, 1, "Score\n12", "Score\n40"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.type + (c.localMoved ? " local" : " opponent") + " kill " + std::to_string(c.kill));
        MatchScreen m(c.type);
        m.seat(0);
        // Both labels start from a known 0, so one that the answer leaves alone can be told from
        // one rewritten to 12.
        m.h.find("**/FirstPlayerScoreText").getComponent<engine::Text>()->text = c.type == "score" ? "Score\n0/180" : "Score\n0";
        m.h.find("**/SecondPlayerScoreText").getComponent<engine::Text>()->text = c.type == "score" ? "Score\n0/180" : "Score\n0";
        // The move flag, the token and the seat must name the same mover. With the local player in
        // seat 0 that is r-1 and "0", or y-1 and "1" for the opponent.
        m.gm().IsPlayerTurn = c.localMoved;
        m.gm().DiceCount = 1;
        m.push("TURN", turnAnswer("Turn Success!", c.localMoved ? "r-1" : "y-1", c.localMoved ? "0" : "1", 40, 12, c.kill));
        EXPECT_EQ(m.h.text("**/FirstPlayerScoreText"), c.first);
        EXPECT_EQ(m.h.text("**/SecondPlayerScoreText"), c.second);
        EXPECT_EQ(m.gm().isAbletoKill, c.kill == 1);
    }
}

// The two answers fail in different ways: the first lacks the success message, the second names a
// token without its dash. Neither may touch the scores or start a walk, yet isAbletoKill follows
// the kill field of both, 1 and then 0.
TEST(LudoSession, RefusedOrMalformedTurnChangesNoScoreAndMovesNothing) {
    MatchScreen m("dice");
    m.seat(1);
    m.gm().TotalMoves = 24;
    m.gm().IsPlayerTurn = true;
    // The turn count of 3 comes off the 24 moves, which gives the 21 checked below.
    m.push("TURN", turnAnswer("Invalid move", "y-2", "1", 40, 12, 1, 3));
    EXPECT_FALSE(m.gm().AbleToMovePlayer);
    EXPECT_EQ(m.h.text("**/MovesText"), "Moves\n21");  // counted whether or not the move succeeded
    EXPECT_TRUE(m.gm().isAbletoKill);
    EXPECT_EQ(m.h.text("**/FirstPlayerScoreText"), "Score\n0");
    // From here the opponent in seat 0 is the mover, so an answer wrongly accepted would show as
    // 40 in the second label.
    m.gm().IsPlayerTurn = false;
    m.gm().DiceCount = 3;
    m.push("TURN", turnAnswer("Turn Success!", "r2", "0", 40, 12, 0));
    EXPECT_FALSE(m.gm().isAbletoKill);
    EXPECT_EQ(m.h.text("**/SecondPlayerScoreText"), "Score\n0");
    EXPECT_FALSE(m.gm().isMoving);
}

TEST(LudoSession, OpponentsReportedMoveStepsThatTokenByTheDiceValue) {
    MatchScreen m("time");
    m.seat(1);
    m.push("ROLL_DICE", {{"dice", 3}, {"turn", "0"}});
    m.push("TURN", turnAnswer("Turn Success!", "r-2", "0", 3, 0, 0));
    // SecondPlayer holds the r tokens of seat 0, and the index is the token's number less one, so
    // "r-2" stands at index 1.
    auto* token = m.gm().SecondPlayer[1];
    EXPECT_TRUE(m.gm().isMoving);
    // Three steps fit in 0.75 s. moveCounter counts from 1 and playerPath from 0, so a count of 3
    // means the point at index 2.
    m.h.advance(0.75);
    EXPECT_EQ(token->moveCounter, 3);
    EXPECT_EQ(token->steps, token->_path->playerPath[2]);
    EXPECT_EQ(token->PlayerCurrntPosition, "3");
    EXPECT_FALSE(m.gm().isMoving);
    // One is a neighbour in the same set, the other has the same number in the other set: the
    // tokens that a wrong index or a wrong side would move.
    for (auto* other : {m.gm().SecondPlayer[0], m.gm().FirstPlayer[1]}) EXPECT_EQ(other->moveCounter, 0);
}

// The seat picks the row, and the skip count hides that many dots from the first on: "2" hides
// children 0 and 1 and leaves child 2. DGTE and GTE both report it, as text or as a number.
TEST(LudoSession, MissedChancesHideDotsOfThatSeatsRow) {
    MatchScreen m("time");
    m.seat(1);
    m.push("DGTE", {{"turn", "1"}, {"skip", "2"}});
    auto& local = m.h.find("**/FirstPlayerChanceDot");
    EXPECT_FALSE(local.child(0)->activeSelf());
    EXPECT_FALSE(local.child(1)->activeSelf());
    EXPECT_TRUE(local.child(2)->activeSelf());
    m.push("GTE", {{"turn", "0"}, {"skip", "0"}});
    m.push("GTE", {{"turn", "0"}, {"skip", 7}});
    for (auto& dot : m.h.find("**/SecondPlayerChanceDot").children()) EXPECT_FALSE(dot->activeSelf());
    m.push("DGTE", {{"turn", "1"}, {"skip", "1"}});
    EXPECT_FALSE(local.child(1)->activeSelf());  // hidden dots stay hidden
}

// The reason decides whose name the text carries. "skip", "left" and "disconnect" name the loser,
// so a win for u-other reads "Asha Missed 3 Chances"; "timeout", "dice" and "score" name the
// winner. An unknown reason leaves the text empty, but the panel, names and totals still appear.
TEST(LudoSession, WinnerShowsNamesTotalsReasonAndLogsTheResult) {
    struct Case { std::string resion; std::string winnerId; std::string result; };
    const std::vector<Case> cases = {
        {"skip", "u-other", "Asha Missed 3 Chances"},
        {"left", "u-me", "Ravi Left the Game"},
        {"disconnect", "u-me", "Ravi Left the Game"},
        {"timeout", "u-other", "Ravi has a Highscore"},
        {"dice", "u-me", "Asha has a Highscore"},
        {"score", "u-other", "Ravi complete score first"},
        {"strange", "u-me", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.resion);
        MatchScreen m("time");
        m.seat(0);
        testsupport::LogCapture log;
        m.push("WINNER", {{"data", {{"resion", c.resion}, {"gameData", {{"winnerId", c.winnerId}, {"user", json::array({
            {{"user_id", "u-me"}, {"name", "Asha"}, {"total", 55}}, {{"user_id", "u-other"}, {"name", "Ravi"}, {"total", 47}}})}}}}}});
        // winnerId decides, not the totals: when u-other wins, the winner's score is 47 and the
        // loser's 55.
        bool localWon = c.winnerId == "u-me";
        EXPECT_TRUE(m.h.shown("**/GameWinPanle"));
        EXPECT_EQ(m.h.text("**/ResultText"), c.result);
        EXPECT_EQ(m.h.text("**/WinnerNameText"), localWon ? "Asha" : "Ravi");
        EXPECT_EQ(m.h.text("**/WinnerScoreText"), localWon ? "55" : "47");
        EXPECT_EQ(m.h.text("**/LoserScoreText"), localWon ? "47" : "55");
        EXPECT_EQ(m.h.text("**/ClockText"), "00:00");
        EXPECT_FALSE(m.gm().TimerOn);
        // The result picture is compared with the one shown during the match, so the test needs no
        // fixed sprite name.
        auto picture = [&](const std::string& p) { return m.h.find(p).child(0)->getComponent<engine::Image>()->sprite; };
        EXPECT_EQ(picture("**/FirstWinnerProfile"), picture(localWon ? "**/PlayerProfile" : "**/opponentProfileImage"));
        EXPECT_TRUE(log.contains("Match result -->> resion: " + c.resion + " winnerId: " + c.winnerId));
    }
}

// An id that fits no user leaves the texts empty, while the picture falls back to the opponent's,
// because the winner is not the local player.
TEST(LudoSession, WinnerMatchingNeitherUserShowsThePanelWithTextsUnchanged) {
    MatchScreen m("time");
    m.seat(0);
    m.push("WINNER", {{"data", {{"resion", "timeout"}, {"gameData", {{"winnerId", "nobody"}, {"user", json::array({
        {{"user_id", "u-me"}, {"name", "Asha"}, {"total", 5}}, {{"user_id", "u-other"}, {"name", "Ravi"}, {"total", 4}}})}}}}}});
    EXPECT_TRUE(m.h.shown("**/GameWinPanle"));
    EXPECT_EQ(m.h.text("**/WinnerNameText"), "");
    EXPECT_EQ(m.h.text("**/ResultText"), "");
    auto picture = [&](const std::string& p) { return m.h.find(p).child(0)->getComponent<engine::Image>()->sprite; };
    EXPECT_EQ(picture("**/FirstWinnerProfile"), picture("**/opponentProfileImage"));
}

TEST(LudoSession, ClockCountsDownShowsMinutesAndSecondsAndStopsAtZero) {
    MatchScreen m("time");
    m.seat(0);
    m.gm().TimeLeft = 61;
    m.h.advance(1.0);
    EXPECT_EQ(m.h.text("**/ClockText"), "01:00");
    // At zero the next run stops the clock without writing the text, so "01:00" from the run
    // before is still there.
    m.gm().TimeLeft = 0;
    m.h.advance(1.0);
    EXPECT_EQ(m.h.text("**/ClockText"), "01:00");
    EXPECT_FALSE(m.gm().TimerOn);
    m.gm().TimeLeft = 30;
    // Setting the flag again does not bring the clock back: the repeated run itself has ended, and
    // 30 stays 30 after three seconds.
    m.gm().TimerOn = true;
    m.h.advance(3.0);
    EXPECT_EQ(m.gm().TimeLeft, 30);  // the clock has stopped running
}

TEST(LudoSession, PauseTakesItsWholeSecondsOffTheClock) {
    MatchScreen m("time");
    m.seat(0);
    auto t = ludo::GameManager::UtcClock::now();
    // The clock function holds a reference to the local `t`, so the default must be put back
    // before the test returns. Engine time and this clock move apart: advance() does not change
    // `t`.
    ludo::GameManager::utcNow = [&] { return t; };
    int before = m.gm().TimeLeft;
    m.gm().OnApplicationPause(true);
    m.h.advance(3.0);  // no runs while paused
    EXPECT_EQ(m.gm().TimeLeft, before);
    // Of 125.7 s away, 125 are taken off; the fraction is dropped.
    t += std::chrono::seconds(125) + std::chrono::milliseconds(700);
    m.gm().OnApplicationPause(false);
    EXPECT_EQ(m.gm().TimeLeft, before - 125);
    m.h.frame();
    EXPECT_EQ(m.gm().TimeLeft, before - 125 - 1);  // the first run comes with the next frame
    ludo::GameManager::utcNow = ludo::GameManager::defaultUtcNow;
}

// A paid match is left only once the player has confirmed losing the stake; a free one at once.
TEST(LudoSession, LeavingAPaidMatchAsksFirstThenSendsLeftTableAndOpensTheMenuOneSecondLater) {
    // A stake of 0 skips the whole confirm block, so the first press must already have sent the
    // leave.
    for (int stake : {10, 0}) {
        SCOPED_TRACE(stake ? "paid" : "free");
        MatchScreen m("time", stake);
        m.seat(0);
        m.clearSent();
        std::vector<std::string> opened;
        ludo::GameManager::openScreen = [&](const std::string& name) { opened.push_back(name); };
        auto& exit = *m.h.find("**/ExitButton").getComponent<engine::Button>();
        exit.press();
        if (stake) {
            EXPECT_TRUE(m.sentText().empty()) << "nothing forfeited on one tap";
            ASSERT_TRUE(m.h.shown("**/LeaveConfirmPanel"));
            EXPECT_EQ(m.h.text("**/LeaveConfirmPanel/**/Question"), "Leave and lose ₹10?");
            m.h.find("**/LeaveConfirmPanel/**/CancelLeave").getComponent<engine::Button>()->press();
            EXPECT_FALSE(m.h.shown("**/LeaveConfirmPanel"));
            m.h.advance(2);
            EXPECT_TRUE(m.sentText().empty());
            EXPECT_TRUE(opened.empty());
            // Cancelling must leave the button usable, so the second press has to open the
            // question again.
            exit.press();
            m.h.find("**/LeaveConfirmPanel/**/ConfirmLeave").getComponent<engine::Button>()->press();
        }
        EXPECT_FALSE(m.h.shown("**/LeaveConfirmPanel"));
        EXPECT_EQ(m.sentText(), std::vector<std::string>{R"({"en":"LEFT_TABLE","data":null})"});
        // 0.98 s and then 0.05 s more lie on either side of the one-second delay. The match counts
        // as started until the menu opens.
        m.h.advance(0.98);
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(m.gm().isGameStarted);
        m.h.advance(0.05);
        EXPECT_EQ(opened, std::vector<std::string>{"menu"});
        EXPECT_FALSE(m.gm().isGameStarted);
        m.h.find("**/HomeButton").getComponent<engine::Button>()->press();  // hidden: ignored
        // Called directly, the handler opens the menu at once. The list grows by one entry, which
        // also shows that the press on the hidden button added none.
        m.gm().OnHomeClick();
        EXPECT_EQ(opened, (std::vector<std::string>{"menu", "menu"}));
        ludo::GameManager::openScreen = ludo::GameManager::defaultOpenScreen;
    }
}

TEST(LudoSession, TheAppGoingToTheBackgroundPausesTheClockOncePerChange) {
    MatchScreen m("time");
    m.seat(0);
    auto t = ludo::GameManager::UtcClock::now();
    ludo::GameManager::utcNow = [&] { return t; };
    int before = m.gm().TimeLeft;
    auto& stage = m.h.engine.stage;
    stage.applicationPause(true);  // minimised
    t += std::chrono::seconds(20);
    // A repeated pause must keep the first start time. If it began anew here, 10 s would come off
    // on return instead of 20 + 10 = 30.
    stage.applicationPause(true);  // and the focus lost: the same pause
    m.h.advance(2.0);
    EXPECT_EQ(m.gm().TimeLeft, before);
    t += std::chrono::seconds(10);
    stage.applicationPause(false);
    EXPECT_EQ(m.gm().TimeLeft, before - 30);
    // The pause is already settled, so a second return takes nothing more off.
    stage.applicationPause(false);
    EXPECT_EQ(m.gm().TimeLeft, before - 30);
    ludo::GameManager::utcNow = ludo::GameManager::defaultUtcNow;
}
