// What the match screen tells the player beside the texts of the match itself: the result in
// their words, whose turn it is, which tokens a tap moves, the table while searching and the
// opponent once found.

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ludo/DiceController.h"
#include "ludo/PlayerController.h"
#include "ludo/ResultWords.h"
#include "ludo/TurnCues.h"
#include "support/MatchScreen.h"

using core::GlobalVariables;
using ludotest::json;
using ludotest::MatchScreen;

namespace {
// The local user "u-me" (Asha) totals `mine`, the opponent "u-other" (Ravi) `theirs`.
json winner(const std::string& resion, const std::string& winnerId, const json& mine = 55, const json& theirs = 47) {
    // The payload sits in a data object inside the envelope's own data. Totals are passed as json,
    // so a case can send a number, a numeric string, an empty string or words.
    return {{"data", {{"resion", resion}, {"gameData", {{"winnerId", winnerId}, {"user", json::array({
        {{"user_id", "u-me"}, {"name", "Asha"}, {"total", mine}}, {{"user_id", "u-other"}, {"name", "Ravi"}, {"total", theirs}}})}}}}}};
}

engine::Color colorOf(MatchScreen& m, const std::string& path) { return m.h.find(path).getComponent<engine::Image>()->color; }
}  // namespace

// The fraction is dropped from the tenth before it is subtracted: 15 gives 30 less 1, so 29, and 5
// gives the whole 10 because its tenth is 0.
TEST(LudoResultWords, PrizeIsBothStakesLessATenthRoundedDown) {
    EXPECT_EQ(ludo::prizePool(0), 0);
    EXPECT_EQ(ludo::prizePool(5), 10);
    EXPECT_EQ(ludo::prizePool(10), 19);
    EXPECT_EQ(ludo::prizePool(15), 29);
    EXPECT_EQ(ludo::prizePool(25), 48);
    EXPECT_EQ(ludo::prizePool(100), 190);
}

// The winner's id and the stake make the headline; the reason, and for "timeout" and "dice" the
// totals too, make the detail. A win names the prize pool and a loss names the stake, so a stake
// of 25 reads ₹48 or ₹25.
TEST(LudoResult, HeadlineSaysWhatTheLocalPlayerWonOrLostAndWhy) {
    struct Case { int stake; std::string resion, winnerId; json mine, theirs; std::string headline, detail; };
    // Level totals have a sentence of their own for the two endings that compare scores, as saying
    // that either score was higher would be untrue.
    const std::string levelAtTime = "Scores were level when the time ran out; the server broke the tie";
    const std::string levelAtLastMove = "Scores were level after the last move; the server broke the tie";
    // The id decides who won even where the totals say otherwise: 55 to 47 with the opponent named
    // still reads as a loss, with a neutral detail. The text "0" counts as level with the number
    // 0, while "" and "n/a" are no totals at all. An unknown reason keeps the headline and empties
    // the detail; a winner who is neither player gives "Match over".
    const std::vector<Case> cases = {
        {10, "timeout", "u-me", 55, 47, "You won ₹19", "Your score was higher when the time ran out"},
        {10, "timeout", "u-other", 47, 55, "You lost ₹10", "Your opponent's score was higher when the time ran out"},
        {25, "dice", "u-me", 62, 40, "You won ₹48", "Your score was higher after the last move"},
        {25, "dice", "u-other", 40, 62, "You lost ₹25", "Your opponent's score was higher after the last move"},
        // Level totals: the server's tie-break named the winner, no score was higher.
        {10, "timeout", "u-other", 13, 13, "You lost ₹10", levelAtTime},
        {10, "timeout", "u-me", 13, 13, "You won ₹19", levelAtTime},
        {10, "timeout", "u-other", "0", 0, "You lost ₹10", levelAtTime},
        {25, "dice", "u-other", 30, 30, "You lost ₹25", levelAtLastMove},
        {0, "dice", "u-me", 0, 0, "You won the free game", levelAtLastMove},
        // Totals that do not show the winner ahead say only how the match ended.
        {10, "timeout", "u-other", 55, 47, "You lost ₹10", "The time ran out"},
        {10, "timeout", "u-me", 47, 55, "You won ₹19", "The time ran out"},
        {10, "timeout", "u-me", "", 47, "You won ₹19", "The time ran out"},
        {25, "dice", "u-other", 62, "n/a", "You lost ₹25", "The moves ran out"},
        // The other reasons do not rest on the totals, level or not.
        {25, "score", "u-me", 180, 95, "You won ₹48", "You reached the target score first"},
        {25, "score", "u-other", 95, 180, "You lost ₹25", "Your opponent reached the target score first"},
        {10, "skip", "u-other", 20, 20, "You lost ₹10", "You missed 3 chances"},
        {10, "skip", "u-me", 5, 60, "You won ₹19", "Your opponent missed 3 chances"},
        {50, "left", "u-me", 13, 13, "You won ₹95", "Your opponent left the game"},
        {50, "left", "u-other", 13, 13, "You lost ₹50", "You left the game"},
        {50, "disconnect", "u-other", 70, 10, "You lost ₹50", "You were away from the game too long"},
        {50, "disconnect", "u-me", 10, 70, "You won ₹95", "Your opponent left the game"},
        {0, "timeout", "u-me", 55, 47, "You won the free game", "Your score was higher when the time ran out"},
        {0, "skip", "u-other", 55, 47, "You lost the free game", "You missed 3 chances"},
        {10, "strange", "u-me", 55, 47, "You won ₹19", ""},
        {10, "timeout", "nobody", 13, 13, "Match over", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stake) + " " + c.resion + " " + c.winnerId + " " + c.mine.dump() + ":" + c.theirs.dump());
        MatchScreen m("time", c.stake);
        // The local player sits in seat 1 here, yet winner() lists them first. The sides must
        // therefore be matched by user_id, since taking the list order for the seat order would
        // swap them.
        m.seat(1);
        m.push("WINNER", winner(c.resion, c.winnerId, c.mine, c.theirs));
        m.h.advance(0.1);
        EXPECT_EQ(m.h.text("**/ResultHeadline"), c.headline);
        EXPECT_EQ(m.h.text("**/ResultDetail"), c.detail);
        // Both are false for the winner "nobody". The mark is then hidden and the card takes the
        // third colour.
        const bool won = c.winnerId == "u-me", lost = c.winnerId == "u-other";
        EXPECT_EQ(m.h.shown("**/ResultYouMark"), won || lost);
        if (won || lost) {
            // The winner's picture is on the left and the loser's on the right, so the mark
            // changes sides with the result.
            EXPECT_EQ(m.h.find("**/ResultYouMark").position.x, won ? -250 : 250) << "under the local player's picture";
        }
        EXPECT_EQ(colorOf(m, "**/ResultCard"), engine::Color::parse(won ? "#1b5e20ff" : lost ? "#6d1f1fff" : "#37474fff"));
    }
}

TEST(LudoResult, TheServersReasonTextStaysBesideTheHeadline) {
    MatchScreen m("time", 10);
    m.seat(0);
    // The reason text names the player who missed the chances, which is the loser Asha, while the
    // headline speaks to her as "you". Both must stay on the screen together.
    m.push("WINNER", winner("skip", "u-other"));
    EXPECT_EQ(m.h.text("**/ResultText"), "Asha Missed 3 Chances");
    EXPECT_EQ(m.h.text("**/ResultHeadline"), "You lost ₹10");
}

// ---- whose turn

namespace {
// A hidden label gives a word that no label shows, so one comparison checks both visibility and
// text.
std::string label(MatchScreen& m, const std::string& path) { return m.h.shown(path) ? m.h.text(path + "/Label") : "(hidden)"; }
// The side is reached as the first child because its name is the player's and changes with the
// match.
float frameScale(MatchScreen& m, const char* base) { return m.h.find(std::string("Board/baseOfPlayers/") + base).child(0)->find("Frame")->scale.x; }
// The lists go by seat, not by who is local: seat 0 plays the tokens in SecondPlayer and seat 1
// those in FirstPlayer. The reference is to the match's own list, so a token changed through it
// changes in the match.
std::vector<ludo::PlayerController*>& localTokens(MatchScreen& m) { return GlobalVariables::LocalUser == 0 ? m.gm().SecondPlayer : m.gm().FirstPlayer; }
// Calls the handler directly, so no screen position or hit test takes part. Seating must come
// first, or Base0 has no local side to find.
void tapLocalDice(MatchScreen& m) { m.h.find("Board/baseOfPlayers/Base0").child(0)->find("DiceHolder/Dice")->getComponent<ludo::DiceController>()->OnMouseDown(); }
// Asks for the whole chain of parents, so a mark under a hidden element does not count as shown.
bool marked(ludo::PlayerController* token) { return token->element().find("MoveMark")->activeInHierarchy(); }
// The largest frame scale over one pulse period.
float peakScale(MatchScreen& m, const char* base) {
    // One reading could fall where the pulse passes its resting size, so the peak of 16 readings
    // over one second is taken. The match itself moves on by that second, which uses up part of a
    // 10 second turn.
    float peak = 0;
    for (int i = 0; i < 16; ++i) {
        m.h.advance(1.0 / 16);
        peak = std::max(peak, frameScale(m, base));
    }
    return peak;
}
}  // namespace

// Follows one turn of either side for both seats: DGTS starts the pulse, the roll ends it, and the
// result clears the labels. Base0 stays the local side in both passes, while the turn sent to it
// changes between "0" and "1".
TEST(LudoTurnCues, TheSideWhoseTurnItIsIsLabelledAndItsDicePulsesUntilRolled) {
    for (int seat : {0, 1}) {
        SCOPED_TRACE(seat);
        MatchScreen m("time");
        m.seat(seat);
        const std::string me = std::to_string(seat), them = std::to_string(1 - seat);
        EXPECT_EQ(label(m, "**/LocalTurnLabel"), "(hidden)") << "no turn announced yet";
        EXPECT_EQ(label(m, "**/OpponentTurnLabel"), "(hidden)");

        m.push("DGTS", {{"turn", me}, {"timer", 10}});
        EXPECT_GT(peakScale(m, "Base0"), 1.1f) << "the local dice pulses";
        // A resting frame must be at exactly 1, so a pulse that leaks to the other side fails even
        // when it is small.
        EXPECT_EQ(frameScale(m, "Base2"), 1.0f);
        EXPECT_EQ(label(m, "**/LocalTurnLabel"), "Your turn: roll the dice");
        EXPECT_EQ(label(m, "**/OpponentTurnLabel"), "(hidden)");

        // The tap alone ends the local pulse and shortens the label; no ROLL_DICE has come from
        // the server yet.
        tapLocalDice(m);
        m.h.frame();
        EXPECT_EQ(frameScale(m, "Base0"), 1.0f) << "no pulse once rolled";
        EXPECT_EQ(label(m, "**/LocalTurnLabel"), "Your turn");

        m.push("DGTS", {{"turn", them}, {"timer", 10}});
        EXPECT_GT(peakScale(m, "Base2"), 1.1f) << "the opponent's dice pulses on their side";
        EXPECT_EQ(frameScale(m, "Base0"), 1.0f);
        EXPECT_EQ(label(m, "**/OpponentTurnLabel"), "Opponent's turn");
        EXPECT_EQ(label(m, "**/LocalTurnLabel"), "(hidden)");
        // The opponent's tap is not seen on this screen, so here the server's ROLL_DICE is what
        // stops the pulse. Their label has no separate wording for the roll and stays as it was.
        m.push("ROLL_DICE", {{"dice", 3}, {"turn", them}});
        m.h.frame();
        EXPECT_EQ(frameScale(m, "Base2"), 1.0f);
        EXPECT_EQ(label(m, "**/OpponentTurnLabel"), "Opponent's turn");

        m.push("WINNER", winner("timeout", "u-me"));
        m.h.frame();
        EXPECT_EQ(label(m, "**/OpponentTurnLabel"), "(hidden)") << "nobody's turn after the result";
    }
}

TEST(LudoTurnCues, AfterTheLocalRollTheTokensATapWouldMoveAreMarked) {
    for (int seat : {0, 1}) {
        SCOPED_TRACE(seat);
        MatchScreen m("time");
        m.seat(seat);
        const std::string me = std::to_string(seat);
        auto& mine = localTokens(m);
        // With 3 steps left a roll of 5 would overshoot, so this token must stay unmarked while
        // the other three are marked. The counter is set before the turn begins so that it is in
        // place when the marks are chosen.
        mine[2]->remainStepCounter = 3;  // too near the end for a five
        m.push("DGTS", {{"turn", me}, {"timer", 10}});
        tapLocalDice(m);
        m.push("ROLL_DICE", {{"dice", 5}, {"turn", me}});
        m.h.advance(0.5);
        for (auto* t : mine) EXPECT_FALSE(marked(t)) << "nothing marked while the dice still rolls";
        m.h.advance(1.0);  // the local dice animation has ended
        // The move phase is sent only after the roll has landed. Without this stop, an animation
        // that became longer would appear below as missing marks.
        ASSERT_TRUE(m.gm().isDiceRolled);
        m.push("GTS", {{"turn", me}, {"timer", 10}});
        m.h.frame();
        EXPECT_EQ(label(m, "**/LocalTurnLabel"), "Your turn: move a token");
        EXPECT_TRUE(marked(mine[0]));
        EXPECT_TRUE(marked(mine[1]));
        EXPECT_FALSE(marked(mine[2]));
        EXPECT_TRUE(marked(mine[3]));
        // The lists are picked the opposite way round from localTokens, which gives the opponent's
        // tokens.
        for (auto* t : (seat == 0 ? m.gm().FirstPlayer : m.gm().SecondPlayer)) EXPECT_FALSE(marked(t)) << "the opponent's stay plain";

        mine[0]->OnMouseDown();  // the move starts: the marks go
        m.h.frame();
        for (auto* t : mine) EXPECT_FALSE(marked(t));
    }
}

// ---- the table and the opponent before play

TEST(LudoTableCues, SearchingShowsTheStakeAndThePrize) {
    struct Case { int stake; std::string shown; };
    // A stake of 0 has its own sentence instead of "Entry ₹0". For the others the second amount is
    // the prize pool, so 25 is shown with 48.
    for (const Case& c : {Case{10, "Entry ₹10  ·  Win ₹19"}, Case{25, "Entry ₹25  ·  Win ₹48"}, Case{0, "Free table: no entry fee"}}) {
        SCOPED_TRACE(c.stake);
        MatchScreen m("time", c.stake);
        m.h.frame();
        EXPECT_TRUE(m.h.shown("**/SearchingTableText"));
        EXPECT_EQ(m.h.text("**/SearchingTableText"), c.shown);
    }
}

TEST(LudoTableCues, OpponentFoundShowsWhoWithTheirAvatar) {
    MatchScreen m("time");
    m.h.advance(2.0);
    m.push("GPL", {{"seat", "2"}, {"type_number", 300}, {"user", m.users(0, "3")}});
    // The effects last about two seconds after the answer, so 2.1 s lands just inside the
    // countdown, where the found opponent is shown.
    m.h.advance(2.1);
    ASSERT_TRUE(m.h.shown("**/GameStartPanel"));
    EXPECT_EQ(m.h.text("**/FoundText"), "Opponent found");
    EXPECT_EQ(m.h.text("**/FoundOpponentName"), "Ravi");
    auto& avatar = m.h.find("**/FoundOpponentAvatar");
    // The picture sits on the child and the background colour on the element itself. The colour
    // has to equal that of the same avatar in the picker, so the two places cannot drift apart.
    EXPECT_EQ(avatar.child(0)->getComponent<engine::Image>()->sprite, "avatars/3");
    EXPECT_EQ(avatar.getComponent<engine::Image>()->color, m.h.find("**/Avatar3").child(0)->getComponent<engine::Image>()->color);
}

// Long names stay on one line in their boxes, shortened with an ellipsis when drawn.
TEST(LudoNames, EveryNameOnTheMatchScreensFitsItsBoxOnOneLine) {
    MatchScreen m("time");
    m.seat(0);
    // The limit on the text component is what is checked, with the short names of the test
    // players. A new name or headline element has to be added to this list to be covered.
    for (auto* path : {"**/FirstPlayerNameText", "**/SecondPlayerNameText", "**/UserName", "**/WinnerNameText", "**/LoserNameText",
                       "**/FoundOpponentName", "**/LocalTurnLabel/Label", "**/OpponentTurnLabel/Label", "**/ResultHeadline"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(m.h.find(path).getComponent<engine::Text>()->lineLimit(), 1);
    }
    EXPECT_EQ(m.h.find("**/ResultText").getComponent<engine::Text>()->lineLimit(), 2) << "the reason may take two lines, no more";
}
