// View fitting, keeping awake and the decorative motions.

#include <gtest/gtest.h>

#include "engine/Display.h"
#include "engine/ui/Camera.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "support/Harness.h"
#include "ui/Rotater.h"

using namespace engine;
using testsupport::Harness;
using nlohmann::json;

namespace {

// Builds a screen with a single element E under the root Canvas. Paths inside the components start
// at E, as in "E/Label".
json one(json components, json children = json::array()) {
    return {{"root", {{"name", "Canvas"}, {"children", {{{"name", "E"}, {"components", components}, {"children", children}}}}}}};
}

TEST(AspectRatio, HalfHeightFollowsTheScreenShape) {
    // The height-to-width ratios are 2.0, 2.22 and 1.78. The result is not in plain proportion:
    // scaling 5.0 up from 1.78 would give 5.625 and 6.25, not 5.6 and 6.0.
    struct Case { int w, h; float half; } cases[] = {{1080, 2160, 5.6f}, {1080, 2400, 6.0f}, {1080, 1920, 5.0f}};
    for (auto& c : cases) {
        Harness h;
        Display::width = c.w;
        Display::height = c.h;
        h.showDocument(one({{{"type", "Camera"}}, {{"type", "AspectRationHandler"}}}));
        h.frame();
        EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, c.half) << c.w << "x" << c.h;
    }
    // The size is shared state that outlives the harness, so it is put back for the tests that run
    // after this one.
    Display::width = 1080;
    Display::height = 1920;
}

TEST(Decorations, ScreenManagerKeepsTheDeviceAwakeWhileActive) {
    Harness h;
    h.showDocument(one({{{"type", "ScreenManager"}}}));
    EXPECT_TRUE(h.device.awake);
    h.find("E").setActive(false);
    EXPECT_FALSE(h.device.awake);
}

TEST(Decorations, GlowRotatesCounterClockwiseBySpeedTimesTime) {
    Harness h;
    h.showDocument(one({{{"type", "GlowRotate"}}}));
    h.advance(3.0);
    // The document names no speed, so this fixes the default at 2 degrees a second: 3 s give 6.
    EXPECT_NEAR(h.find("E").rotation, 6.0, 1e-3);
}

TEST(Decorations, RotaterStartingTooBigShrinksBelowMinimumBeforePulsing) {
    Harness h;
    h.showDocument(one({{{"type", "Rotater"}}}));
    auto& e = h.find("E");
    // Set after the screen is built, so the motion starts above its range. The odd depth of 7
    // shows whether z is scaled along.
    e.scale = {0.25f, 0.25f, 7};
    auto* r = e.getComponent<ui::Rotater>();
    h.advance(1.0);
    EXPECT_FALSE(r->goingBig);
    EXPECT_NEAR(e.scale.x, 0.24, 1e-3);  // 0.01 per second
    // At 5.1 s in all the scale is 0.25 - 0.051 = 0.199, just past the turning point of 0.2.
    h.advance(4.1);
    EXPECT_TRUE(r->goingBig);  // fell below 0.2 after about 5 s
    EXPECT_LT(e.scale.x, 0.201f);
    EXPECT_EQ(e.scale.z, 7);  // depth untouched
    // 50 degrees a second over 5.1 s.
    EXPECT_NEAR(e.rotation, 255, 0.1);
}

TEST(Decorations, LoadingTextCyclesAndResumesWhereItStopped) {
    Harness h;
    h.showDocument(one({{{"type", "LoadingScript"}, {"loadingText", "E/Label"}}}, {{{"name", "Label"}, {"components", {{{"type", "Text"}}}}}}));
    h.advance(1.0);
    EXPECT_EQ(h.text("**/Label"), "Loading.");
    h.advance(1.0);
    EXPECT_EQ(h.text("**/Label"), "Loading..");
    h.find("E").setActive(false);
    // Time spent inactive must not count, or the five seconds would move the text on.
    h.advance(5.0);
    h.find("E").setActive(true);
    // The text was stopped right on a step, so the next one is due a full second after it resumes:
    // not at 0.99 s, but by 1.01 s.
    h.advance(0.99);
    EXPECT_EQ(h.text("**/Label"), "Loading..");
    h.advance(0.02);
    EXPECT_EQ(h.text("**/Label"), "Loading...");
    // Two more steps lead back to one dot, so the cycle has four steps; the text of the fourth is
    // not checked.
    h.advance(2.0);
    EXPECT_EQ(h.text("**/Label"), "Loading.");
}

TEST(Decorations, BannerAlternatesBetweenTwoBanners) {
    Harness h;
    h.showDocument(one({{{"type", "BannerSlider"}, {"DelayForScroll", 2}, {"scrollView", "E/Strip"}}},
                       {{{"name", "Strip"}, {"components", {{{"type", "ScrollList"}, {"horizontal", true}}}}, {"children", {{{"name", "Content"}}}}}}));
    auto* strip = h.find("**/Strip").getComponent<ScrollList>();
    // A known start, so that the first move has to go to the far end.
    strip->normalizedPosition.x = 0;
    h.advance(2.0);
    // Compared exactly: by the end of the delay the strip has arrived, not merely set off.
    EXPECT_EQ(strip->normalizedPosition.x, 1);
    h.advance(2.0);
    EXPECT_EQ(strip->normalizedPosition.x, 0);
}

TEST(Decorations, BackgroundScalesAndAnimatorIsSwitchedOff) {
    Harness h;
    h.showDocument(one({{{"type", "Animator"}}, {{"type", "CanvasAnimatorHandler"}}, {{"type", "BackgroundColorHandler"}}}));
    h.frame();
    EXPECT_EQ(h.find("E").scale, (Vec3{20, 20, 1}));
    EXPECT_FALSE(h.find("E").getComponent<Animator>()->enabled());
}

}  // namespace
