// Shared state, delayed actions and the local notification.

#include <gtest/gtest.h>

#include "core/GlobalVariables.h"
#include "support/Harness.h"

using core::GlobalVariables;
using testsupport::Harness;

namespace {

// Harness time moves only when advance is called, so the order below comes from due times and not
// from the order of the DelayTime calls.
TEST(GlobalVariablesTest, DelayTimeRunsEachActionOnceAfterWholeSeconds) {
    Harness h;
    std::vector<std::string> ran;
    GlobalVariables::DelayTime(3, [&] { ran.push_back("a"); });
    GlobalVariables::DelayTime(1, [&] { ran.push_back("b"); });
    // A delay of zero runs inside the call itself, as the check before any advance shows.
    GlobalVariables::DelayTime(0, [&] { ran.push_back("now"); });
    // An empty action is accepted and adds nothing to the order, though it falls due together with
    // "b".
    GlobalVariables::DelayTime(1, nullptr);
    EXPECT_EQ(ran, std::vector<std::string>{"now"});
    h.advance(1.0);
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "b"}));
    h.advance(1.99);
    EXPECT_EQ(ran.size(), 2u);  // "a" is due two seconds after "b"
    // The steps add up to 1.0 + 1.99 + 0.01 = 3 seconds, the delay asked for "a".
    h.advance(0.01);
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "b", "a"}));
    h.advance(10);
    EXPECT_EQ(ran.size(), 3u);
}

TEST(GlobalVariablesTest, NotificationOnlyWithRealMoneyFeaturesShown) {
    Harness h;
    h.device.notifications.push_back({"earlier", "pending", 60});
    GlobalVariables::IsAbletoShowAddCash = false;
    GlobalVariables::ShowNotification("Payment failed", "Try again", 2);
    ASSERT_EQ(h.device.notifications.size(), 1u);  // untouched
    // With the flag off, the pending notification isn't even cancelled.
    EXPECT_EQ(h.device.cancels, 0);

    GlobalVariables::IsAbletoShowAddCash = true;
    GlobalVariables::ShowNotification("Payment failed", "Try again", 2);
    ASSERT_EQ(h.device.notifications.size(), 1u);  // the pending one was replaced
    EXPECT_EQ(h.device.notifications[0].title, "Payment failed");
    // The delay is passed in minutes and reaches the device in seconds: 2 * 60 = 120.
    EXPECT_DOUBLE_EQ(h.device.notifications[0].delaySeconds, 120);
}

TEST(GlobalVariablesTest, PagesHangOffTheBaseUrl) {
    Harness h;
    EXPECT_EQ(GlobalVariables::PrivacyPolicyURl, "http://backend.test/privacy-policy");
    EXPECT_EQ(GlobalVariables::TearmAndCondiURl, "http://backend.test/terms");
    EXPECT_EQ(GlobalVariables::ResponsibleGamingPolicyURl, "http://backend.test/responsible-gaming-policy");
    EXPECT_EQ(GlobalVariables::ContactUSUrl, "http://backend.test/contact");
    EXPECT_EQ(GlobalVariables::ShippingUrl, "http://backend.test/shipping");
}

}  // namespace
