// A match across a dropped connection: the channel joins the user again from the match screen,
// taps of a phase that ended while away are dropped, and the server's state is applied.

#include <gtest/gtest.h>

#include "core/Socket.h"
#include "engine/ui/Image.h"
#include "ludo/DiceController.h"
#include "ludo/PathController.h"
#include "ludo/PlayerController.h"
#include "ludo/SeparatePathController.h"
#include "support/FakeWebSocket.h"
#include "support/MatchScreen.h"

using core::GlobalVariables;
using ludo::PlayerController;
using ludotest::json;
using ludotest::MatchScreen;
namespace sio = testsupport::sio;

namespace {

struct Match : MatchScreen {
    explicit Match(int localSeat) : MatchScreen("time") {
        seat(localSeat);
        clearSent();
    }
};

}  // namespace

TEST(LudoRejoin, CallJoinUserOnTheMatchScreenJoinsTheStoredUserThenAsksForTheProfile) {
    Match m(0);
    m.push("CALL_JOIN_USER", json::object());
    EXPECT_EQ(m.sentText(), (std::vector<std::string>{R"({"en":"JOIN_USER","data":{"user_id":"u-me"}})",
                                                      R"({"en":"PROFILE_DETAILS","data":null})"}));
}

// A tap waits for the join while its phase lasts, 5 s at most: given up, the player is told and
// the dice can be tapped again.
TEST(LudoRejoin, ATapMadeWhileAwayIsSentAfterTheJoinWithinItsPhaseAndFiveSeconds) {
    struct Case { std::string request; double timer; double away; bool sent; };
    for (auto c : {Case{"ROLL_DICE", 10, 4.5, true}, Case{"ROLL_DICE", 10, 6, false}, Case{"ROLL_DICE", 3, 4.5, false},
                   Case{"TURN", 10, 4.5, true}, Case{"TURN", 10, 6, false}, Case{"TURN", 3, 4.5, false}}) {
        SCOPED_TRACE(c.request + " after " + std::to_string(c.away) + " s of a " + std::to_string(c.timer) + " s phase");
        Match m(0);
        m.push("DGTS", {{"turn", m.localSeat()}, {"timer", c.timer}});
        if (c.request == "TURN") {
            m.localDice().OnMouseDown();
            m.push("ROLL_DICE", {{"dice", 3}, {"turn", m.localSeat()}});
            m.h.advance(1.0);
            m.push("GTS", {{"turn", m.localSeat()}, {"timer", c.timer}});
        }
        m.ws().drop("network gone");
        m.clearSent();
        if (c.request == "TURN") m.local(1).OnMouseDown();
        else m.localDice().OnMouseDown();
        m.h.advance(c.away - 0.5);
        bool givenUp = c.away > 5;
        if (givenUp) EXPECT_EQ(m.h.lastToast(), "No connection to the game server: your tap was not sent.");
        else EXPECT_TRUE(m.h.toasts().empty());
        if (givenUp && c.request == "ROLL_DICE") { EXPECT_FALSE(m.gm().isDiceRolling) << "the dice takes a tap again"; }
        m.comeBack();
        std::vector<std::string> order;
        for (auto& t : m.sentText()) order.push_back(json::parse(t)["en"]);
        std::vector<std::string> want{"JOIN_USER", "PROFILE_DETAILS"};
        if (c.sent) want.push_back(c.request);
        EXPECT_EQ(order, want);
    }
}

// The link is down when the screen asks for its table: after 5 s the search ends with a word
// and the menu, where the player can ask again.
TEST(LudoRejoin, ATableThatCannotBeAskedForWithinFiveSecondsEndsTheSearch) {
    MatchScreen m("time");
    m.ws().drop("network gone");
    m.h.advance(2.5);  // GPLS at 1 s, GPL at 2 s: both wait for a joined connection
    EXPECT_TRUE(m.h.toasts().empty());
    m.h.advance(4.0);
    EXPECT_EQ(m.h.lastToast(), "No connection to the game server. Please try again.");
    m.h.advance(2.1);
    ASSERT_NE(m.h.engine.stage.currentScreen(), nullptr);
    EXPECT_EQ(m.h.engine.stage.currentScreen()->name, "menu");
}

TEST(LudoRejoin, TheServersStateIsPutOnTheBoardScoresDotsAndClocks) {
    Match m(1);
    // Before the drop the local token 2 had walked 3; the server has moved on since.
    m.push("DGTS", {{"turn", m.localSeat()}, {"timer", 10}});
    m.localDice().OnMouseDown();
    m.push("ROLL_DICE", {{"dice", 3}, {"turn", m.localSeat()}});
    m.h.advance(1.0);
    m.local(2).OnMouseDown();
    m.h.advance(0.3);  // dropped in the middle of the walk
    m.push("MATCH_STATE", {{"type", "time"}, {"type_number", 300}, {"amount", "10"}, {"user", m.users(1)},
                           {"board", json::array({{{"seat", "0"}, {"user_id", "u-other"}, {"tokens", {"0", "27", "0", "0"}}},
                                                  {{"seat", "1"}, {"user_id", "u-me"}, {"tokens", {"0", "32", "y-s-2", "0"}}}})},
                           {"score", {26, 57}}, {"skip", {0, 2}}, {"turn_count", {1, 3}}, {"turn", "1"}, {"phase", "move"},
                           {"timer", 4}, {"dice", 5}, {"time_left", 200}});
    m.h.advance(0.5);
    EXPECT_EQ(m.local(2).positionId(), "32");
    EXPECT_EQ(m.local(2).moveCounter, 6);
    EXPECT_EQ(m.local(3).positionId(), "y-s-2");
    EXPECT_EQ(m.local(3).moveCounter, 53);
    EXPECT_EQ(m.opponent(2).positionId(), "27");
    EXPECT_EQ(m.opponent(1).positionId(), "0");
    EXPECT_EQ(m.local(2).steps->player.size(), 1u);
    EXPECT_EQ(m.h.text("**/FirstPlayerScoreText"), "Score\n57");
    EXPECT_EQ(m.h.text("**/SecondPlayerScoreText"), "Score\n26");
    auto& dots = m.h.find("**/FirstPlayerChanceDot");
    EXPECT_FALSE(dots.child(1)->activeSelf());
    EXPECT_TRUE(dots.child(2)->activeSelf());
    EXPECT_EQ(m.h.text("**/ClockText"), "03:20");
    EXPECT_NEAR(m.gm().FirstTimerImage->fillAmount, 0.9f, 0.05f) << "the move phase's countdown runs";
    // The move phase is the local player's with the server's 5: a tap walks it.
    m.clearSent();
    m.local(1).OnMouseDown();
    ASSERT_EQ(m.sent("TURN").size(), 1u);
    m.h.advance(1.5);
    EXPECT_EQ(m.local(1).moveCounter, 5);
}
