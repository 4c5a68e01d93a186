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

TEST(LudoRejoin, ATapMadeWhileAwayIsSentAfterTheJoinOnlyWhileItsPhaseLasts) {
    struct Case { std::string request; double away; bool sent; };
    for (auto c : {Case{"ROLL_DICE", 6, true}, Case{"ROLL_DICE", 11, false}, Case{"TURN", 6, true}, Case{"TURN", 11, false}}) {
        SCOPED_TRACE(c.request + " after " + std::to_string(c.away) + " s");
        Match m(0);
        m.push("DGTS", {{"turn", m.localSeat()}, {"timer", 10}});
        if (c.request == "TURN") {
            m.localDice().OnMouseDown();
            m.push("ROLL_DICE", {{"dice", 3}, {"turn", m.localSeat()}});
            m.h.advance(1.0);
            m.push("GTS", {{"turn", m.localSeat()}, {"timer", 10}});
        }
        m.ws().drop("network gone");
        m.clearSent();
        if (c.request == "TURN") m.local(1).OnMouseDown();
        else m.localDice().OnMouseDown();
        m.h.advance(c.away - 1);  // the channel tries again every 5 s
        m.comeBack();
        std::vector<std::string> order;
        for (auto& t : m.sentText()) order.push_back(json::parse(t)["en"]);
        std::vector<std::string> want{"JOIN_USER", "PROFILE_DETAILS"};
        if (c.sent) want.push_back(c.request);
        EXPECT_EQ(order, want);
    }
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
