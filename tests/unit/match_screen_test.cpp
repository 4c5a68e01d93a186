// The match screen as a player reads it: one clock, the match's own (the countdown of a timed
// match), never a second one counting from when the screen opened, which ran on through the
// search and an outage and so disagreed with it; the result's Home button plain on every card.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ludo/ResultBanner.h"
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

// Contrast as the web's accessibility guidelines measure it: 1 (none) to 21 (black on white).
double luminance(const engine::Color& c) {
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double contrast(const engine::Color& a, const engine::Color& b) {
    double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// A control needs 3:1 against what surrounds it, its words 4.5:1 against the control.
TEST(MatchResult, TheHomeButtonStandsOutOnTheCardOfEveryOutcome) {
    MatchScreen m("time");
    auto& banner = *m.h.find("**/ResultBanner").getComponent<ludo::ResultBanner>();
    auto button = m.h.find("**/HomeButton").getComponent<engine::Image>()->color;
    auto words = m.h.find("**/HomeButton/Label").getComponent<engine::Text>()->color;
    for (auto result : {ludo::LocalResult::Won, ludo::LocalResult::Lost, ludo::LocalResult::NoWinner}) {
        banner.show(result, "");
        auto card = m.h.find("**/ResultCard").getComponent<engine::Image>()->color;
        EXPECT_GE(contrast(button, card), 3.0) << static_cast<int>(result);
        EXPECT_GE(contrast(words, button), 4.5) << static_cast<int>(result);
    }
}

}  // namespace
