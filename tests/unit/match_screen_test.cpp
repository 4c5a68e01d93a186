// One clock on the match screen: the match's own (the countdown of a timed match), never a second
// one counting from when the screen opened, which ran on through the search and an outage and so
// disagreed with it.

#include <gtest/gtest.h>

#include "support/MatchScreen.h"

using ludotest::MatchScreen;

namespace {

TEST(MatchClock, TheScreenShowsAtMostOneClockOfAnyKind) {
    struct Case {
        const char* type;
        bool countdown;  // the match's clock is shown
    };
    for (const Case& c : {Case{"time", true}, Case{"time2", true}, Case{"dice", false}, Case{"score", false}}) {
        SCOPED_TRACE(c.type);
        MatchScreen m(c.type);
        m.seat(1);
        m.h.advance(5);
        EXPECT_EQ(m.h.shown("**/ClockText"), c.countdown);
        EXPECT_FALSE(m.h.shown("**/timerText")) << m.h.text("**/timerText");
    }
}

}  // namespace
