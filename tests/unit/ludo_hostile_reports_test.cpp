// Reports no real match sends: boards of many sides, long lists of players, bursts. The work they
// cost is counted (tweens looked at), never timed.

#include <gtest/gtest.h>

#include "core/Socket.h"
#include "support/FakeWebSocket.h"
#include "support/LogCapture.h"
#include "support/MatchScreen.h"

using ludotest::json;
using ludotest::MatchScreen;

namespace {

// Starts from a match already seated, with the local player in seat 1, so seat "0" in the reports
// below is the opponent. The join requests are cleared so that they do not mix with what a test
// sends.
struct Match : MatchScreen {
    Match() : MatchScreen("time") {
        seat(1);
        clearSent();
    }
    // A running count, so the tests take a reading before and after and compare the difference.
    std::uint64_t tweenVisits() { return h.engine.tweens.visits(); }
    // The score given goes to seat 0, the opponent here, and so appears in SecondPlayerScoreText.
    json state(json board, int score = 26) {
        return {{"type", "time"},       {"type_number", 300}, {"amount", "10"},   {"user", users(1)},
                {"board", std::move(board)}, {"score", {score, 57}}, {"skip", {0, 0}}, {"turn_count", {1, 3}},
                {"turn", "0"},          {"phase", "dice"},    {"timer", 10},      {"time_left", 200}};
    }
};

// Token numbers in the checks start at 1: the "32" at index 1 of seat 1 is local(2), and "y-s-2"
// is local(3).
json twoSides() {
    return json::array({{{"seat", "0"}, {"tokens", {"0", "27", "0", "0"}}},
                        {{"seat", "1"}, {"tokens", {"0", "32", "y-s-2", "0"}}}});
}

// The two real sides first, then 998 more naming the same seats elsewhere, each with ten tokens.
json thousandSides() {
    json board = twoSides();
    // These sides alternate between the two seats and put their tokens on "5", so reading even one
    // of them would move a token away from the expected places.
    for (int i = 0; i < 998; ++i)
        board.push_back({{"seat", std::to_string(i % 2)}, {"tokens", json(std::vector<std::string>(10, "5"))}});
    return board;
}

TEST(LudoHostileReports, ABoardOfAThousandSidesCostsWhatTwoSeatsCostAndIsCutOnce) {
    std::uint64_t work[2];
    // The run with two sides sets the measure, and the run with a thousand must match it exactly.
    for (int big : {0, 1}) {
        Match m;
        testsupport::LogCapture log;
        auto before = m.tweenVisits();
        m.push("MATCH_STATE", m.state(big ? thousandSides() : twoSides()));
        m.h.advance(0.5);
        work[big] = m.tweenVisits() - before;
        EXPECT_EQ(m.local(2).positionId(), "32");
        EXPECT_EQ(m.local(3).positionId(), "y-s-2");
        EXPECT_EQ(m.opponent(2).positionId(), "27");
        EXPECT_EQ(m.opponent(1).positionId(), "0");
        // The second report is sent after the work was recorded, so it bears on the log count
        // alone.
        if (!big) continue;
        m.push("MATCH_STATE", m.state(thousandSides()));
        m.h.advance(0.5);
        int cutLines = 0;
        for (auto& line : log.lines()) cutLines += line.find("1000 board sides") != std::string::npos;
        EXPECT_LE(cutLines, 1) << "the cut is logged once, not per report";
    }
    EXPECT_EQ(work[1], work[0]);
}

TEST(LudoHostileReports, AMoveWhoseBoardHasAThousandSidesDisagreesAtTheCostOfTwoSeats) {
    std::uint64_t work[2];
    for (int big : {0, 1}) {
        Match m;
        // Turn and roll come first, as in a real move, and before the count is read, so only the
        // move itself is measured.
        m.push("DGTS", {{"turn", "0"}, {"timer", 10}});
        m.push("ROLL_DICE", {{"dice", 3}, {"turn", "0"}});
        auto before = m.tweenVisits();
        // The move leaves token 2 on "0" while the board puts it on "27". The two seconds below
        // let the walk end before the board is applied.
        json move = {{"turn", "0"}, {"currentToken", "r-2"}, {"position", "0"}, {"dice", 3}, {"kill", "0"},
                     {"turn_count", 1}, {"score", 3}, {"opponentScore", 0}, {"board", big ? thousandSides() : twoSides()}};
        m.push("TURN", {{"msg", "Turn Success!"}, {"data", move}});
        m.h.advance(2.0);
        work[big] = m.tweenVisits() - before;
        EXPECT_EQ(m.opponent(2).positionId(), "27") << "the server's board is taken after the walk";
    }
    EXPECT_EQ(work[1], work[0]);
}

// A burst of reports naming this user: each frame handles a few of them, the rest wait in order,
// and the whole burst costs work in proportion to its length.
TEST(LudoHostileReports, ABurstOfReportsIsHandledAFewAFrameInOrderAtLinearCost) {
    struct Run {
        std::uint64_t firstFrame = 0, total = 0;
        int frames = 0;
    };
    auto burst = [](int reports) {
        Match m;
        Run run;
        auto before = m.tweenVisits();
        // Scores run from 1 to the number of reports, so the text on screen tells which report was
        // handled last.
        for (int i = 1; i <= reports; ++i) m.push("MATCH_STATE", m.state(twoSides(), i));
        m.h.frame();
        run.firstFrame = m.tweenVisits() - before;
        EXPECT_NE(m.h.text("**/SecondPlayerScoreText"), "Score\n" + std::to_string(reports)) << "not all in one frame";
        // The frame limit ends the loop if the queue does not empty.
        while (core::Socket::Instance->waitingEnvelopes() > 0 && run.frames < 100 * reports) {
            m.h.frame();
            ++run.frames;
        }
        m.h.frame();
        run.total = m.tweenVisits() - before;
        EXPECT_EQ(m.h.text("**/SecondPlayerScoreText"), "Score\n" + std::to_string(reports)) << "the last report is what stays";
        return run;
    };
    Run small = burst(1000), large = burst(4000);
    EXPECT_EQ(large.firstFrame, small.firstFrame) << "a frame's work does not grow with the burst";
    EXPECT_GT(large.frames, small.frames);
    // Linear cost gives a factor near 4, and 5 leaves a little room; cost growing with the square
    // would be near 16.
    EXPECT_LE(large.total, 5 * small.total) << "four times the reports, about four times the work";
}

}  // namespace
