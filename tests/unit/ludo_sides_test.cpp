// Sides go by seat and user id, and a move walks the roll of its own dice phase: equal display
// names, the local dice phase opening while the opponent's dice tumbles, a late roll answer.

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "ludo/DiceController.h"
#include "ludo/PlayerController.h"
#include "ludo/SeparatePathController.h"
#include "support/LogCapture.h"
#include "support/MatchScreen.h"

using core::GlobalVariables;
using ludo::PlayerController;
using ludotest::json;
using ludotest::MatchScreen;

namespace {

// A match already seated, with helpers that speak of local and opponent so that a test reads the
// same from either seat. A shared name replaces both names before seating; the user ids stay
// different.
struct Match : MatchScreen {
    explicit Match(int localSeat, const std::string& sharedName = "") : MatchScreen("time") {
        if (!sharedName.empty()) localName = opponentName = sharedName;
        seat(localSeat);
        clearSent();
    }
    std::string localSeat() const { return std::to_string(GlobalVariables::LocalUser); }
    std::string opponentSeat() const { return std::to_string(1 - GlobalVariables::LocalUser); }
    // The token sets go by seat, not by side: SecondPlayer is seat 0's r set and FirstPlayer seat
    // 1's y set. With the local player in seat 0, local(2) is therefore SecondPlayer[1], token
    // r-2.
    PlayerController& local(int n) { return *(GlobalVariables::LocalUser == 0 ? gm().SecondPlayer : gm().FirstPlayer)[n - 1]; }
    PlayerController& opponent(int n) { return *(GlobalVariables::LocalUser == 0 ? gm().FirstPlayer : gm().SecondPlayer)[n - 1]; }
    // The local dice hangs under the first base whichever seat the player has, unlike the token
    // sets.
    ludo::DiceController& localDice() { return *gm().baseOfPlayers[0]->child(0)->getComponentInChildren<ludo::DiceController>(); }
    // A whole local roll: the dice phase, the tap, the answer, the end of the animation, the move phase.
    void rollLocally(int value) {
        push("DGTS", {{"turn", localSeat()}, {"timer", 10}});
        localDice().OnMouseDown();
        push("ROLL_DICE", {{"dice", value}, {"turn", localSeat()}});
        // The animation has to end before the move phase, since the roll counts as made only then.
        h.advance(1.0);
        push("GTS", {{"turn", localSeat()}, {"timer", 10}});
    }
    static json turnAnswer(const std::string& token, const std::string& seat, int kill, int score) {
        return {{"msg", "Turn Success!"},
                {"data", {{"currentToken", token}, {"turn", seat}, {"turn_count", 1}, {"kill", kill}, {"score", score}, {"opponentScore", 0}}}};
    }
    json winner(const std::string& winnerId) const {
        return {{"data", {{"resion", "timeout"}, {"gameData", {{"winnerId", winnerId}, {"user", json::array({
            {{"user_id", "u-me"}, {"name", localName}, {"total", 9}}, {{"user_id", "u-other"}, {"name", opponentName}, {"total", 4}}})}}}}}};
    }
};

}  // namespace

// Run from both seats, because the token sets swap sides with the seat while SeconddiceController
// stays the opponent's dice.
TEST(LudoSides, PlayersWithTheSameNameEachRollAndMoveOnlyTheirOwnSet) {
    for (int seat : {0, 1}) {
        SCOPED_TRACE(seat);
        Match m(seat, "Player 3210");
        m.push("DGTS", {{"turn", m.localSeat()}, {"timer", 10}});
        m.gm().SeconddiceController->OnMouseDown();  // the opponent's dice, on a side of the same name
        EXPECT_TRUE(m.sent("ROLL_DICE").empty());
        m.localDice().OnMouseDown();
        EXPECT_EQ(m.sent("ROLL_DICE").size(), 1u);
        m.push("ROLL_DICE", {{"dice", 3}, {"turn", m.localSeat()}});
        m.h.advance(1.0);
        m.opponent(1).OnMouseDown();
        EXPECT_TRUE(m.sent("TURN").empty()) << "a token of the opponent's set";
        EXPECT_EQ(m.opponent(1).moveCounter, 0);
        m.local(2).OnMouseDown();
        ASSERT_EQ(m.sent("TURN").size(), 1u);
        EXPECT_EQ(m.sent("TURN")[0]["data"]["token"], (seat == 0 ? "r-2" : "y-2"));
        // No TURN answer is pushed: the local token walks its 3 steps on the tap alone.
        m.h.advance(1.0);
        EXPECT_EQ(m.local(2).moveCounter, 3);
    }
}

TEST(LudoSides, ACaptureBetweenSetsOfTheSameNameWalksOnlyTheCapturedTokenHome) {
    Match m(0, "Player 3210");
    // The opponent's token 1 stands on the point where the local token 1 will land.
    auto& target = m.opponent(1);
    auto& mover = m.local(1);
    // Index 4 is the fifth point, where a roll of 5 takes a token that has not moved yet.
    auto* landing = mover._path->playerPath[4];
    // The same point has another index on the opponent's path, so it is searched for. The loop has
    // no bound and relies on both paths sharing the point. An index of n needs a roll of n + 1.
    int steps = 0;
    while (target._path->playerPath[static_cast<std::size_t>(steps)] != landing) ++steps;
    m.gm().DiceCount = steps + 1;
    target.OnPlayerTouch(0, target.PlayerCurrntPosition, steps + 1);
    // A quarter second for each step, with 0.3 s to spare.
    m.h.advance(0.25 * (steps + 1) + 0.3);
    ASSERT_EQ(target.steps, landing);
    m.rollLocally(5);
    mover.OnMouseDown();
    // The capture is reported while the local token is still walking, and the long wait after it
    // covers both that walk and the captured token's way home.
    m.push("TURN", Match::turnAnswer("r-1", "0", 1, 25));
    m.h.advance(5.0);
    EXPECT_EQ(mover.steps, landing) << "the capturing token stays";
    EXPECT_EQ(target.steps, target.basPos) << "the captured token walked home";
    EXPECT_EQ(target.moveCounter, 0);
}

// With equal names the texts cannot tell who won, so the log line and the picture are checked
// instead.
TEST(LudoSides, TheResultShownGoesByUserIdWhenNamesAreEqual) {
    for (std::string winnerId : {"u-me", "u-other"}) {
        SCOPED_TRACE(winnerId);
        Match m(0, "Player 3210");
        testsupport::LogCapture log;
        m.push("WINNER", m.winner(winnerId));
        bool won = winnerId == "u-me";
        EXPECT_TRUE(log.contains(won ? "local: won" : "local: lost"));
        auto picture = [&](const std::string& p) { return m.h.find(p).child(0)->getComponent<engine::Image>()->sprite; };
        EXPECT_EQ(picture("**/FirstWinnerProfile"), picture(won ? "**/PlayerProfile" : "**/opponentProfileImage"));
    }
}

TEST(LudoDicePhase, TheLocalPhaseOpeningDuringTheOpponentsTumbleKeepsTheLocalRoll) {
    Match m(0);
    m.push("ROLL_DICE", {{"dice", 4}, {"turn", m.opponentSeat()}});
    m.h.advance(0.2);  // the opponent's dice is tumbling
    m.push("DGTS", {{"turn", m.localSeat()}, {"timer", 3}});
    m.h.advance(0.8);  // its animation ends inside the local dice phase
    // The end of the opponent's animation must not mark the local dice as rolled, or the tap below
    // would be ignored.
    EXPECT_FALSE(m.gm().isDiceRolled);
    m.localDice().OnMouseDown();
    EXPECT_EQ(m.sent("ROLL_DICE").size(), 1u) << "the local tap is not lost";
    m.push("ROLL_DICE", {{"dice", 2}, {"turn", m.localSeat()}});
    m.h.advance(1.0);
    EXPECT_TRUE(m.gm().isDiceRolled);
    EXPECT_EQ(m.localDice().diceImage->sprite, "dice/2");
}

TEST(LudoDicePhase, ALateRollAnswerOnAnExtraTurnIsAwaitedNeverThePreviousValueWalked) {
    Match m(0);
    auto& t = m.local(1);
    m.rollLocally(6);
    t.OnMouseDown();
    m.push("TURN", Match::turnAnswer("r-1", "0", 0, 6));
    // Six steps of a quarter second take 1.5 s.
    m.h.advance(1.6);
    ASSERT_EQ(t.moveCounter, 6);
    // The extra turn: the roll's answer is late.
    m.push("DGTS", {{"turn", m.localSeat()}, {"timer", 10}});
    m.localDice().OnMouseDown();
    m.h.advance(1.0);
    EXPECT_FALSE(m.gm().isDiceRolled) << "no value of this phase yet";
    m.clearSent();
    // If the old 6 were still in force, this tap would send a TURN and walk the token on to 12.
    t.OnMouseDown();
    EXPECT_TRUE(m.sent("TURN").empty());
    m.push("ROLL_DICE", {{"dice", 2}, {"turn", m.localSeat()}});
    // The tumble is long over, so the late value counts almost at once, without another full
    // animation.
    m.h.advance(0.1);
    EXPECT_TRUE(m.gm().isDiceRolled);
    EXPECT_EQ(m.localDice().diceImage->sprite, "dice/2");
    t.OnMouseDown();
    EXPECT_EQ(m.sent("TURN").size(), 1u);
    m.h.advance(1.0);
    // 6 from the first roll and 2 from this one.
    EXPECT_EQ(t.moveCounter, 8) << "walked this phase's 2";
}
