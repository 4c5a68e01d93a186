// Toasts: independent, timed fades, self-destruction.

#include <gtest/gtest.h>

#include "core/GlobalVariables.h"
#include "engine/View.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/Harness.h"
#include "ui/ToastPopUpManager.h"

using testsupport::Harness;
using ui::ToastPopUpManager;

namespace {

struct Toasts : ::testing::Test {
    Harness h;
    // The index is a position among the overlay root's children, so it refers to whatever is there
    // now: once older toasts are gone, 0 means the next one shown.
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
    // Now 2.2 s in, 0.2 s into the 0.3 s fade-out: the box is already fainter, but the toast must
    // still exist for its alpha to be read.
    h.advance(0.2);
    EXPECT_LT(boxAlpha(0), 0.8f);
    // 2.31 s in total, just past the end at 2.0 + 0.3 = 2.3 s.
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
    // 2.4 s in total, past the 2.3 s that each toast lasts.
    h.advance(1.4);
    EXPECT_TRUE(h.toasts().empty());
}

// A toast that comes while another is shown stands clear of it (above it), so that neither hides
// the other's words; once the older ones are gone, a new one takes the first place again.
TEST_F(Toasts, AToastShownWhileAnotherIsStandsClearOfIt) {
    const engine::View view(1080, 1920);
    auto box = [&](std::size_t i) { return view.pixelBounds(*toast(i).find("PopUp/Box")); };
    ToastPopUpManager::PopUp("The match ended while you were away");
    h.advance(0.1);
    // Taken while the toast is alone, as the reference for both the stacking and the return to the
    // first place.
    auto first = box(0);
    ToastPopUpManager::PopUp("Match ended while you were away: ₹10 given back");
    ToastPopUpManager::PopUp("third");
    h.frame();
    // Compares each pair once: 1 with 0, then 2 with 0 and 1. Boxes that only touch share no area
    // and pass.
    for (std::size_t i = 1; i < 3; ++i)
        for (std::size_t j = 0; j < i; ++j) {
            auto both = box(i).intersect(box(j));
            EXPECT_FALSE(both.w > 0 && both.h > 0) << "toast " << i << " over toast " << j;
        }
    EXPECT_LT(box(1).y, first.y) << "the newer one above";
    h.advance(3);
    // A toast left over would make box(0) measure that one instead of the new one, so the test
    // stops here.
    ASSERT_TRUE(h.toasts().empty());
    ToastPopUpManager::PopUp("alone");
    h.frame();
    EXPECT_FLOAT_EQ(box(0).y, first.y);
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
    // Well short of 2.3 s, so a toast missing here was lost in the switch and did not simply run
    // out.
    h.advance(1.0);
    EXPECT_EQ(h.toasts(), std::vector<std::string>{"still here"});
}

}  // namespace
