// Toasts: independent, timed fades, self-destruction.

#include <gtest/gtest.h>

#include "core/GlobalVariables.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/Harness.h"
#include "ui/ToastPopUpManager.h"

using testsupport::Harness;
using ui::ToastPopUpManager;

namespace {

// Toasts are raised through the static PopUp call, the harness moves the clock by hand, and the
// results are read back from the overlay root's children. The helpers find a toast by its position
// there, first raised first, and follow its Text or Image to the alpha. They return references
// into live elements, so they can be used only while the toast exists: once it has removed itself,
// at(i) throws.
struct Toasts : ::testing::Test {
    Harness h;
    engine::Element& toast(std::size_t i) { return *h.engine.stage.overlayRoot().children().at(i); }
    float textAlpha(std::size_t i) { return toast(i).getComponentInChildren<engine::Text>()->color.a; }
    float boxAlpha(std::size_t i) { return toast(i).getComponentInChildren<engine::Image>()->color.a; }
};

// The template: stay 2.0 s, fades 0.3 s (text 0.27 s), transparency 0.8.
TEST_F(Toasts, FadesInStaysFadesOutAndRemovesItself) {
    ToastPopUpManager::PopUp("Wrong OTP!");
    h.frame();
    EXPECT_EQ(h.text("**/Message"), "Wrong OTP!");
    EXPECT_FLOAT_EQ(textAlpha(0), 0);
    h.advance(0.3);
    EXPECT_NEAR(textAlpha(0), 1.0, 1e-5);
    EXPECT_NEAR(boxAlpha(0), 0.8, 1e-5);
    h.advance(1.7);  // 2.0 s after the fade-in began
    EXPECT_NEAR(boxAlpha(0), 0.8, 1e-5);
    h.advance(0.2);
    EXPECT_LT(boxAlpha(0), 0.8f);
    // The advances add up to 0.3 + 1.7 + 0.2 + 0.11 = 2.31 s, just past the end at 2.0 + 0.3 = 2.3
    // s. The check before this one falls at 2.2 s, inside the fade-out.
    h.advance(0.11);
    EXPECT_TRUE(h.toasts().empty());
    EXPECT_TRUE(h.engine.stage.overlayRoot().children().empty());
}

TEST_F(Toasts, TwoCallsShowTwoToastsThatLiveTheirOwnTimelines) {
    ToastPopUpManager::PopUp("one");
    ToastPopUpManager::PopUp("two");
    h.advance(1.0);
    EXPECT_EQ(h.toasts(), (std::vector<std::string>{"one", "two"}));
    EXPECT_FLOAT_EQ(textAlpha(0), textAlpha(1));
    h.advance(1.4);
    EXPECT_TRUE(h.toasts().empty());
}

TEST_F(Toasts, EmptyAndMultiLineMessagesKeepTheirText) {
    ToastPopUpManager::PopUp("");
    ToastPopUpManager::PopUp("Fail to update \n please try again later.");
    h.advance(1.0);
    EXPECT_EQ(h.toasts(), (std::vector<std::string>{"", "Fail to update \n please try again later."}));
}

TEST_F(Toasts, SurviveAScreenSwitch) {
    h.showDocument({{"root", {{"name", "A"}}}}, "a");
    ToastPopUpManager::PopUp("still here");
    h.showDocument({{"root", {{"name", "B"}}}}, "b");
    h.advance(1.0);
    EXPECT_EQ(h.toasts(), std::vector<std::string>{"still here"});
}

}  // namespace
