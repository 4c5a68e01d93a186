// Buttons that stand out from the card they sit on: 3:1 against it, their words 4.5:1 against the
// button, as the web's accessibility guidelines ask of controls and text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "account_fixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ludo/ResultBanner.h"
#include "support/MatchScreen.h"

using ludotest::MatchScreen;

namespace {

// 1 (none) to 21 (black on white).
double luminance(const engine::Color& c) {
    // Turns colours into relative luminance and then into contrast ratios, to hold buttons on two
    // screens to minimum values. The colours come from the components of a built screen, so each
    // test first brings its screen into the state to be measured.
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double contrast(const engine::Color& a, const engine::Color& b) {
    double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

engine::Color imageColor(testsupport::Harness& h, const std::string& path) { return h.find(path).getComponent<engine::Image>()->color; }
engine::Color textColor(testsupport::Harness& h, const std::string& path) { return h.find(path).getComponent<engine::Text>()->color; }

// The button needs an Image of its own and a child named Label with a Text.
void expectPlain(testsupport::Harness& h, const std::string& button, const engine::Color& card) {
    EXPECT_GE(contrast(imageColor(h, button), card), 3.0) << button;
    EXPECT_GE(contrast(textColor(h, button + "/Label"), imageColor(h, button)), 4.5) << button;
}

TEST(Contrast, TheResultsHomeButtonOnTheCardOfEveryOutcome) {
    MatchScreen m("time");
    auto& banner = *m.h.find("**/ResultBanner").getComponent<ludo::ResultBanner>();
    // The viewer is u-me, so these are a win, a loss and an id matching neither player.
    for (const char* winnerId : {"u-me", "u-other", "nobody"}) {
        SCOPED_TRACE(winnerId);
        banner.show({winnerId, "timeout", {ludo::MatchPlayer{"u-me", "Asha", "13"}, ludo::MatchPlayer{"u-other", "Ravi", "13"}}}, "u-me");
        // The card's colour is read after show(), so it belongs to this outcome.
        expectPlain(m.h, "**/HomeButton", imageColor(m.h, "**/ResultCard"));
    }
}

struct MenuContrast : accounttest::ClientTest {};

TEST_F(MenuContrast, TheDepositSuccessOkOnItsCard) {
    openMenu();
    h.find("**/transaction_successPanel").setActive(true);
    expectPlain(h, "**/SuccessClose", imageColor(h, "**/transaction_successPanel/Box"));
}

}  // namespace
