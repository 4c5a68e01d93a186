// Tokens on the board: the local tap rules, the TURN request, stepping, fanning out, captures.

#include <gtest/gtest.h>

#include <functional>

#include "engine/Element.h"
#include "ludo/DiceController.h"
#include "ludo/PathController.h"
#include "ludo/PlayerController.h"
#include "ludo/PlayerData.h"
#include "ludo/SeparatePathController.h"
#include "support/MatchScreen.h"

using ludotest::json;
using ludotest::MatchScreen;
using ludo::PlayerController;

namespace {

struct Board : MatchScreen {
    explicit Board(int localSeat) : MatchScreen("time") { seat(localSeat); clearSent(); }
    PlayerController& local(int n) { return *(core::GlobalVariables::LocalUser == 0 ? gm().SecondPlayer : gm().FirstPlayer)[n - 1]; }
    PlayerController& opponent(int n) { return *(core::GlobalVariables::LocalUser == 0 ? gm().FirstPlayer : gm().SecondPlayer)[n - 1]; }
    // The local player holds a rolled `dice` in the move phase.
    void mayMove(int dice) {
        push("ROLL_DICE", {{"dice", dice}, {"turn", std::to_string(core::GlobalVariables::LocalUser)}});
        gm().isDiceRolled = true;
    }
    // The server reports the opponent's move of token n by `dice` points; waits for it to end.
    void opponentMoves(int n, int dice) {
        gm().IsPlayerTurn = false;
        gm().DiceCount = dice;
        opponent(n).OnPlayerTouch(n - 1, opponent(n).PlayerCurrntPosition, dice);
        h.advance(dice * 0.25 + 0.2);
    }
    engine::Vec3 pointPos(ludo::PathController* p) { return p->element().position; }
    // The server's acceptance of the local move of `token`.
    static json answer(const std::string& token, int kill) {
        return {{"msg", "Turn Success!"}, {"data", {{"currentToken", token}, {"turn", std::to_string(core::GlobalVariables::LocalUser)},
                                                   {"turn_count", 1}, {"kill", kill}, {"score", 2}, {"opponentScore", 0}}}};
    }
};

}  // namespace

TEST(LudoBoard, BoardHasEveryPointAndEachSeatsPathFromTheSharedFile) {
    Board b(0);
    auto& r = b.h.find("**/rPath").getComponent<ludo::SeparatePathController>()->playerPath;
    auto& y = b.h.find("**/yPath").getComponent<ludo::SeparatePathController>()->playerPath;
    ASSERT_EQ(r.size(), 57u);
    ASSERT_EQ(y.size(), 57u);
    EXPECT_EQ(r[0]->element().name(), "1");
    EXPECT_EQ(y[0]->element().name(), "27");
    EXPECT_EQ(r[51]->element().name(), "Safe 1");
    EXPECT_EQ(r[56], b.h.find("**/rPath").getComponent<ludo::SeparatePathController>()->enterEndPoint);
    EXPECT_NE(r[51], y[51]);  // each seat has its own home stretch
    EXPECT_TRUE(r[0]->isCanNotKillPoint);   // "1" is safe
    EXPECT_FALSE(r[1]->isCanNotKillPoint);  // "2" is not
    EXPECT_TRUE(r[53]->isCanNotKillPoint);
    EXPECT_EQ(b.h.find("**/Track").children().size(), 52u);
}

TEST(LudoBoard, ASixFromHomeSendsTurnThenStepsToIndexFiveInOneAndAHalfSeconds) {
    Board b(0);
    auto& t = b.local(1);
    EXPECT_EQ(t.steps, t.basPos);
    EXPECT_EQ(t.remainStepCounter, 57);
    b.mayMove(6);
    t.OnMouseDown();
    EXPECT_EQ(b.sentText(), std::vector<std::string>{R"({"en":"TURN","data":{"token":"r-1","position":"0"}})"});
    EXPECT_TRUE(b.gm().isMoving);
    b.h.advance(1.45);
    EXPECT_TRUE(b.gm().isMoving);
    EXPECT_EQ(t.moveCounter, 6);  // the last step is taken, its wait not over
    b.h.advance(0.05);
    EXPECT_FALSE(b.gm().isMoving);
    EXPECT_FALSE(b.gm().isDiceRolled);
    EXPECT_EQ(t.steps, t._path->playerPath[5]);
    EXPECT_EQ(t.moveCounter, 6);
    EXPECT_EQ(t.remainStepCounter, 51);
    EXPECT_EQ(t.movedSteps.size(), 7u);
    EXPECT_EQ(t.PlayerCurrntPosition, "6");  // learnt from the point's trigger area
    b.h.advance(0.2);
    auto want = b.pointPos(t._path->playerPath[5]) + t.Offset;
    EXPECT_NEAR(t.element().position.x, want.x, 1e-4);
    EXPECT_NEAR(t.element().position.y, want.y, 1e-4);
}

TEST(LudoBoard, AMoveWalksTheDiceItStartedWithWhenTheNextRollArrivesMidway) {
    // The server's next roll reaches the client while the token is still stepping.
    struct Case { bool localMove; int dice; int nextRoll; };
    for (auto c : {Case{true, 3, 6}, Case{true, 5, 1}, Case{false, 4, 1}, Case{false, 2, 6}}) {
        SCOPED_TRACE(::testing::Message() << (c.localMove ? "local " : "opponent ") << c.dice << " then " << c.nextRoll);
        Board b(0);
        auto& t = c.localMove ? b.local(1) : b.opponent(1);
        if (c.localMove) {
            b.mayMove(c.dice);
            t.OnMouseDown();
        } else {
            b.gm().IsPlayerTurn = false;
            b.gm().DiceCount = c.dice;
            t.OnPlayerTouch(0, t.PlayerCurrntPosition, c.dice);
        }
        b.h.engine.advance(0.3, 1.0 / 60);  // the second step is under way
        b.push("ROLL_DICE", {{"dice", c.nextRoll}, {"turn", c.localMove ? "1" : "0"}});
        b.h.engine.advance(2.0, 1.0 / 60);
        EXPECT_FALSE(b.gm().isMoving);
        EXPECT_EQ(t.steps, t._path->playerPath[c.dice - 1]);
        EXPECT_EQ(int{t.moveCounter}, c.dice);
        EXPECT_EQ(int{t.remainStepCounter}, 57 - c.dice);
        EXPECT_EQ(t.PlayerCurrntPosition, t.steps->element().name());
    }
}

TEST(LudoBoard, ARollDuringTheWalkOfASixStillLetsThePlayerMoveAfterwards) {
    Board b(0);
    auto& t = b.local(1);
    b.mayMove(6);
    t.OnMouseDown();
    b.h.engine.advance(0.3, 1.0 / 60);
    // The extra turn opens while the token still walks; the player rolls at once.
    b.push("DGTS", {{"turn", "0"}, {"timer", 10}});
    auto& dice = *b.gm().baseOfPlayers[0]->child(0)->getComponentInChildren<ludo::DiceController>();
    dice.OnMouseDown();
    b.push("ROLL_DICE", {{"dice", 2}, {"turn", "0"}});
    b.h.engine.advance(2.0, 1.0 / 60);  // the walk ends after the new roll's animation
    EXPECT_FALSE(b.gm().isMoving);
    EXPECT_TRUE(b.gm().isDiceRolled) << "the end of the old walk must not take the new roll away";
    b.clearSent();
    t.OnMouseDown();
    EXPECT_EQ(b.sent("TURN").size(), 1u);
}

TEST(LudoBoard, TurnPositionNamesTheLastTouchedPoint) {
    struct Case { int seat; std::string touched; std::string token; std::string position; };
    const std::vector<Case> cases = {
        {0, "Safe 3", "r-2", "r-s-3"}, {1, "Safe 3", "y-2", "y-s-3"}, {0, "17", "r-2", "17"}, {1, "", "y-2", "0"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.touched);
        Board b(c.seat);
        b.mayMove(57);  // too far for any token: sends, but does not step
        b.local(2).PlayerCurrntPosition = c.touched;
        b.local(2).OnMouseDown();
        auto sent = b.sent("TURN");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["data"], (json{{"token", c.token}, {"position", c.position}}));
    }
}

// Each case changes one thing of a state in which a tap on the local first token moves it by 3.
struct IgnoredTap {
    const char* name;
    std::function<void(Board&)> change;
    bool onOpponentsToken = false;
};

class LudoBoardIgnoredTap : public ::testing::TestWithParam<IgnoredTap> {};

TEST_P(LudoBoardIgnoredTap, SendsNothingAndMovesNothing) {
    Board b(1);
    b.mayMove(3);
    GetParam().change(b);
    auto& t = GetParam().onOpponentsToken ? b.opponent(1) : b.local(1);
    t.OnMouseDown();
    EXPECT_TRUE(b.sent("TURN").empty());
    b.h.advance(1.0);
    EXPECT_EQ(t.moveCounter, 0);
    EXPECT_EQ(t.steps, t.basPos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LudoBoardIgnoredTap,
    ::testing::Values(IgnoredTap{"TheOtherSet", [](Board&) {}, true},
                      IgnoredTap{"AnotherLocalTokenIsMoving", [](Board& b) {
                          b.gm().isMoving = true;
                          b.local(2).isPlayerMoving = true;
                      }},
                      IgnoredTap{"NotRolledYet", [](Board& b) { b.gm().isDiceRolled = false; }},
                      IgnoredTap{"MoreThanItsRemainingSteps", [](Board& b) { b.gm().DiceCount = 58; }},
                      IgnoredTap{"NotTheLocalPlayersMove", [](Board& b) { b.gm().IsPlayerTurn = false; }}),
    [](auto& info) { return std::string(info.param.name); });

TEST(LudoBoard, TheStateTheIgnoredTapsChangeMovesTheTappedToken) {
    Board b(1);
    b.mayMove(3);
    b.local(1).OnMouseDown();
    EXPECT_EQ(b.sent("TURN").size(), 1u);
    b.h.advance(1.0);
    EXPECT_EQ(b.local(1).moveCounter, 3);
}

TEST(LudoBoard, AFinishedTokenIgnoresTaps) {
    Board b(0);
    auto& t = b.local(1);
    b.mayMove(57);
    t.remainStepCounter = 57;
    t.OnMouseDown();
    b.h.advance(57 * 0.25 + 0.1);
    EXPECT_TRUE(t.isFinished());
    EXPECT_EQ(t.steps, t._path->enterEndPoint);
    EXPECT_EQ(t.playerData->numberOFWinPlayerCounter, 1);
    b.clearSent();
    b.mayMove(6);
    t.OnMouseDown();
    EXPECT_TRUE(b.sent("TURN").empty());
    EXPECT_FALSE(b.gm().isMoving);
}

TEST(LudoBoard, TokensSharingAPointFanOutAndTheOneLeftSlidesBackToTheCentre) {
    Board b(0);
    b.opponentMoves(1, 1);
    b.opponentMoves(2, 1);
    auto* point = b.opponent(1).steps;
    ASSERT_EQ(point, b.opponent(2).steps);
    EXPECT_EQ(point->player.size(), 2u);
    float x = b.pointPos(point).x;
    EXPECT_NEAR(b.opponent(1).element().position.x, x + 1, 1e-4);
    EXPECT_NEAR(b.opponent(2).element().position.x, x - 1, 1e-4);
    b.opponentMoves(1, 1);
    EXPECT_EQ(point->player.size(), 1u);
    EXPECT_NEAR(b.opponent(2).element().position.x, x, 1e-4);
}

TEST(LudoBoard, AReportedCaptureSendsEveryOpponentTokenOnThePointHome) {
    Board b(0);
    // Seat 1's path reaches point "2" at index 27, seat 0's at index 1.
    b.opponentMoves(1, 28);
    b.opponentMoves(2, 28);
    ASSERT_EQ(b.opponent(1).steps->element().name(), "2");
    EXPECT_EQ(b.opponent(1).PlayerCurrntPosition, "2");
    b.local(1).moveCounter = 0;
    b.mayMove(2);
    b.local(1).OnMouseDown();
    b.push("TURN", b.answer("r-1", 1));  // the server reports the capture while the token walks
    b.h.advance(0.5);
    auto* point = b.local(1).steps;
    ASSERT_EQ(point->element().name(), "2");
    EXPECT_EQ(point->player.size(), 3u);  // the walk home has begun
    // 0.05 s a point over the 29 points back to the home spot, then 0.05 s more.
    b.h.engine.advance(1.35, 0.001);
    EXPECT_EQ(b.opponent(2).steps, point);
    b.h.engine.advance(0.2, 0.001);
    EXPECT_EQ(b.opponent(1).steps, b.opponent(1).basPos);
    EXPECT_EQ(b.opponent(2).steps, b.opponent(2).basPos);
    EXPECT_EQ(b.opponent(1).moveCounter, 0);
    EXPECT_EQ(point->player, std::vector<PlayerController*>{&b.local(1)});
    b.h.advance(0.2);
    EXPECT_NEAR(b.local(1).element().position.x, b.pointPos(point).x, 1e-4);
    EXPECT_EQ(b.opponent(1).PlayerCurrntPosition, "y-home-1");
}

TEST(LudoBoard, NoCaptureWithoutTheServersFlagOrOnASafePoint) {
    for (bool safePoint : {false, true}) {
        SCOPED_TRACE(safePoint);
        Board b(0);
        b.opponentMoves(1, safePoint ? 27 : 28);  // "1" (safe) or "2"
        b.mayMove(safePoint ? 1 : 2);
        b.local(1).OnMouseDown();
        b.push("TURN", b.answer("r-1", safePoint ? 1 : 0));
        b.h.advance(3.0);
        EXPECT_EQ(b.opponent(1).moveCounter, safePoint ? 27 : 28);
        EXPECT_EQ(b.local(1).steps, b.opponent(1).steps);
    }
}

TEST(LudoBoard, ALocalMoveTakesItsCaptureFromItsOwnAnswerEvenWhenItComesAfterTheWalk) {
    // The previous answer reported a capture; this move's own answer comes after its walk.
    for (int kill : {1, 0}) {
        SCOPED_TRACE(kill);
        Board b(0);
        b.opponentMoves(1, 28);  // seat 1's token stands on "2"
        b.gm().isAbletoKill = true;
        b.mayMove(2);
        b.local(1).OnMouseDown();
        b.h.advance(1.0);
        EXPECT_EQ(b.opponent(1).moveCounter, 28) << "no capture before the server says so";
        b.push("TURN", b.answer("r-1", kill));
        b.h.advance(2.5);
        EXPECT_EQ(b.opponent(1).steps == b.opponent(1).basPos, kill == 1);
    }
}

TEST(LudoBoard, AnOpponentsMoveStartsWhereTheServerSaysTheTokenStood) {
    Board b(0);
    auto answer = Board::answer("y-1", 0);
    answer["data"]["turn"] = "1";
    answer["data"]["position"] = "29";  // the client had missed an earlier move of this token
    answer["data"]["dice"] = 4;
    b.gm().DiceCount = 6;
    b.push("TURN", answer);
    b.h.advance(1.5);
    EXPECT_EQ(b.opponent(1).positionId(), "33");
}

TEST(LudoBoard, AnOpponentsNextMoveArrivingMidWalkEndsThatWalkAtTheServersPointFirst) {
    // A six, then the extra turn's move arriving before the six has been walked; in some cases
    // the six captured the local token 1. Answers with the devserver's boards, or bare ones from a
    // server that sends neither board, position nor dice (the roll comes in ROLL_DICE).
    for (bool capture : {false, true}) {
        for (bool boards : {true, false}) {
            SCOPED_TRACE(std::string(capture ? "the six captured" : "no capture") + (boards ? ", boards" : ", bare answers"));
            Board b(0);
            if (capture) b.local(1).placeAt(*b.local(1).progressOf("32"));  // seat 1's sixth point
            int moves = 0, score = 0;
            auto move = [&](const std::string& from, const std::string& to, int dice, int kill) {
                auto a = Board::answer("y-1", kill);
                a["data"]["turn"] = "1";
                a["data"]["turn_count"] = ++moves;  // two moves differ in their count and score
                a["data"]["score"] = score += dice;
                if (boards) {
                    a["data"]["position"] = from;
                    a["data"]["dice"] = dice;
                    a["data"]["board"] = json::array({{{"seat", "0"}, {"tokens", {"0", "0", "0", "0"}}},
                                                      {{"seat", "1"}, {"tokens", {to, "0", "0", "0"}}}});
                } else {
                    b.push("ROLL_DICE", {{"dice", dice}, {"turn", "1"}});
                }
                b.push("TURN", a);
            };
            move("0", "32", 6, capture ? 1 : 0);
            b.h.advance(1.4);  // all six steps taken, the walk not yet ended
            ASSERT_TRUE(b.opponent(1).isBusy());
            move("32", "37", 5, 0);
            EXPECT_EQ(b.local(1).positionId(), "0") << "the six's capture is shown before the next move walks";
            EXPECT_FALSE(b.local(1).isBusy());
            // From here the token walks the five once; it is busy until it stands on the server's point.
            double walked = 0;
            while (b.opponent(1).isBusy() && walked < 5) {
                b.h.advance(0.05);
                walked += 0.05;
            }
            EXPECT_EQ(b.opponent(1).positionId(), "37");
            EXPECT_NEAR(walked, 1.25, 0.06);
            b.h.advance(2.0);  // nothing left over moves anything afterwards
            EXPECT_EQ(b.opponent(1).positionId(), "37");
            EXPECT_EQ(b.local(1).steps, b.local(1).basPos);
            auto& passed = b.local(1)._path->playerPath[31]->player;  // "32", where the six ended
            EXPECT_EQ(std::count(passed.begin(), passed.end(), &b.opponent(1)), 0) << "a token left behind on a point it passed";
        }
    }
}

TEST(LudoBoard, ALocalTokenTappedWhileItStillWalksHomeFromACaptureMovesFromHome) {
    // With the devserver's boards in the answers, and from a server that sends none.
    for (bool boards : {true, false}) {
        SCOPED_TRACE(boards ? "answers with boards" : "answers without boards");
        Board b(0);
        b.local(1).placeAt(*b.local(1).progressOf("32"));
        auto withBoard = [boards](json a, const std::string& local, const std::string& opponent) {
            if (boards)
                a["data"]["board"] = json::array({{{"seat", "0"}, {"tokens", {local, "0", "0", "0"}}},
                                                  {{"seat", "1"}, {"tokens", {opponent, "0", "0", "0"}}}});
            return a;
        };
        auto capture = Board::answer("y-1", 1);
        capture["data"]["turn"] = "1";
        capture["data"]["position"] = "0";
        capture["data"]["dice"] = 6;
        b.push("TURN", withBoard(capture, "0", "32"));
        b.h.advance(1.6);  // the six is walked; the captured token is on its way home
        ASSERT_TRUE(b.local(1).isBusy());
        b.mayMove(4);
        b.clearSent();
        b.local(1).OnMouseDown();
        ASSERT_EQ(b.sent("TURN").size(), 1u);
        EXPECT_EQ(b.sent("TURN")[0]["data"]["position"], "0");
        b.push("TURN", withBoard(Board::answer("r-1", 0), "4", "32"));
        b.h.advance(1.2);
        EXPECT_EQ(b.local(1).positionId(), "4");
        b.h.advance(3.0);  // nothing of the walk home is left to pull it back
        EXPECT_EQ(b.local(1).positionId(), "4");
        EXPECT_FALSE(b.local(1).isBusy());
    }
}

TEST(LudoBoard, OnceAMoveIsWalkedATokenTheServersBoardHasElsewhereStandsOnTheServersPoint) {
    // The local six from home, answered with the server's board. In each case the board has one
    // token elsewhere than the client: the mover itself, a token of the same seat, the opponent's.
    struct Case { const char* name; std::vector<std::string> own, other; int seat; int token; std::string point; };
    const std::vector<Case> cases = {
        {"the mover one point further", {"7", "0", "0", "0"}, {"0", "0", "0", "0"}, 0, 1, "7"},
        {"a token of the mover's seat", {"6", "12", "0", "0"}, {"0", "0", "0", "0"}, 0, 2, "12"},
        {"the opponent's token", {"6", "0", "0", "0"}, {"0", "0", "33", "0"}, 1, 3, "33"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board b(0);
        b.mayMove(6);
        b.local(1).OnMouseDown();
        auto answer = Board::answer("r-1", 0);
        answer["data"]["board"] = json::array({{{"seat", "0"}, {"tokens", c.own}}, {{"seat", "1"}, {"tokens", c.other}}});
        b.push("TURN", answer);
        b.h.advance(1.5 + 0.2);  // six steps of a quarter second, then the board is compared
        auto& t = c.seat == 0 ? b.local(c.token) : b.opponent(c.token);
        EXPECT_EQ(t.positionId(), c.point);
        EXPECT_FALSE(t.isBusy());
        if (c.token != 1 || c.seat != 0) {
            EXPECT_EQ(b.local(1).positionId(), "6");
        }
    }
}
