// The dice and the turn countdown.

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "ludo/DiceController.h"
#include "ludo/TimerManager.h"
#include "support/MatchScreen.h"

using ludotest::MatchScreen;

namespace {
// Base 0 is the local player's side in either seat, so this needs no seat argument. Call it after
// seat().
ludo::DiceController& localDice(MatchScreen& m) {
    return *m.gm().baseOfPlayers[0]->child(0)->getComponentInChildren<ludo::DiceController>();
}
}  // namespace

// The second tap comes before any answer, while isDiceRolling is already set, and must not send
// another request.
TEST(LudoDice, TwoQuickTapsSendOneRollAndRestOnTheServersValue) {
    MatchScreen m("time");
    m.seat(0);
    m.clearSent();
    m.push("DGTS", {{"turn", "0"}, {"timer", 10}});
    localDice(m).OnMouseDown();
    localDice(m).OnMouseDown();
    EXPECT_EQ(m.sentText(), std::vector<std::string>{R"({"en":"ROLL_DICE","data":null})"});
    EXPECT_TRUE(m.gm().isDiceRolling);
    m.h.advance(0.2);
    m.push("ROLL_DICE", {{"dice", 6}, {"turn", "0"}});
    m.h.advance(1.0);
    EXPECT_EQ(localDice(m).diceImage->sprite, "dice/6");
    EXPECT_FALSE(m.gm().isDiceRolling);
    EXPECT_TRUE(m.gm().isDiceRolled);
    // By now isDiceRolling is false again, so the refusal has to come from the roll already made
    // in this phase.
    localDice(m).OnMouseDown();  // one roll per dice phase
    EXPECT_EQ(m.sent("ROLL_DICE").size(), 1u);
}

TEST(LudoDice, TapsOutsideTheLocalDicePhaseOrOnTheOpponentsDiceDoNothing) {
    MatchScreen m("time");
    m.seat(1);
    m.clearSent();
    localDice(m).OnMouseDown();
    // This opens the local dice phase, so the next tap can only be refused for being on the
    // opponent's dice.
    m.push("DGTS", {{"turn", "1"}, {"timer", 10}});
    m.gm().SeconddiceController->OnMouseDown();
    EXPECT_TRUE(m.sent("ROLL_DICE").empty());
    EXPECT_FALSE(m.gm().isDiceRolling);
}

// No ROLL_DICE answer is pushed, yet the animation must end without inventing a value. The face is
// read before the tap so there is something to compare with.
TEST(LudoDice, WithoutAnyValueYetTheDiceRestsOnTheFaceItShowedBefore) {
    MatchScreen m("time");
    m.seat(0);
    m.push("DGTS", {{"turn", "0"}, {"timer", 10}});
    auto before = localDice(m).diceImage->sprite;
    localDice(m).OnMouseDown();
    m.h.advance(1.0);
    EXPECT_EQ(localDice(m).diceImage->sprite, before);
}

TEST(LudoDice, AnimationLastsSixteenFrameDelays) {
    MatchScreen m("time");
    m.seat(1);
    auto& dice = *m.gm().SeconddiceController;
    // Sixteen delays of 0.05 s make 0.80 s, and the checks fall at 0.79 s and 0.83 s. The 1 ms
    // steps matter: with coarse frames each delay could overrun by part of a frame.
    dice.yieldDelay = 0.05f;
    m.push("ROLL_DICE", {{"dice", 4}, {"turn", "0"}});
    m.h.engine.advance(0.79, 0.001);
    EXPECT_TRUE(dice.diceAnim);
    m.h.engine.advance(0.04, 0.001);
    EXPECT_FALSE(dice.diceAnim);
    EXPECT_EQ(dice.diceImage->sprite, "dice/4");
    // The roll belongs to seat 0 while the local player sits in seat 1, so it must not give the
    // local player a move.
    EXPECT_FALSE(m.gm().isDiceRolled);
}

TEST(LudoTimer, CountdownDrainsTheSideWhoseTurnItIs) {
    for (int seat : {0, 1}) {
        SCOPED_TRACE(seat);
        MatchScreen m("time");
        m.seat(seat);
        auto& tm = *m.gm().timerManager;
        // Read after seating but before the countdown starts, because for seat 0 the countdown
        // recolours the highlight to tm.First, while seat 1 keeps this colour.
        auto configured = m.gm().FirstHighLighterImage->color;
        m.push("DGTS", {{"turn", std::to_string(seat)}, {"timer", 10}});
        m.h.advance(5.0);
        // Half of the 10 s has passed: 1 - 5 / 10 = 0.5.
        EXPECT_NEAR(m.gm().FirstTimerImage->fillAmount, 0.5f, 0.01f);
        EXPECT_EQ(m.gm().SecondTimerImage->fillAmount, 1.0f);
        EXPECT_TRUE(m.gm().FirstHighLighterImage->element().activeSelf());
        EXPECT_FALSE(m.gm().SecondHighLighterImage->element().activeSelf());
        EXPECT_EQ(m.gm().FirstHighLighterImage->color, seat == 0 ? tm.First : configured);
        // Once the time is up the image returns to full instead of staying empty.
        m.h.advance(5.05);
        EXPECT_EQ(m.gm().FirstTimerImage->fillAmount, 1.0f);
        EXPECT_FALSE(m.gm().FirstHighLighterImage->element().activeSelf());
    }
}

TEST(LudoTimer, ZeroCountdownAndOneDuringTheResultOnlyReset) {
    MatchScreen m("time");
    m.seat(0);
    m.push("DGTS", {{"turn", "1"}, {"timer", 10}});
    // Two of ten seconds leave the opponent's image near 0.8, so a reset to 1 is visible.
    m.h.advance(2.0);
    EXPECT_TRUE(m.gm().SecondHighLighterImage->element().activeSelf());
    m.gm().timerManager->Timer(0);
    m.h.frame();
    // With the result panel up, even a positive time must not light the highlight or start
    // draining.
    m.gm().GameWinPanle->setActive(true);
    m.gm().timerManager->Timer(10);
    EXPECT_EQ(m.gm().SecondTimerImage->fillAmount, 1.0f);
    EXPECT_FALSE(m.gm().SecondHighLighterImage->element().activeSelf());
}
