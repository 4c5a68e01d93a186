// The start-up gates: the forced-update decision and the location routine.

#include <gtest/gtest.h>

#include "account/ForceUpdate.h"
#include "account_fixture.h"
#include "support/LogCapture.h"

using namespace accounttest;

namespace {

// The panel is due when three things hold: current is greater than update, force is exactly "yes",
// and the app is below current. In the first row 1.7 > 1.5 and 1.6 < 1.7, so it shows; an app at
// 1.70 equals 1.7, so it does not. The app is not measured against update: with 1.9, 1.10 and an
// app at 1.8 the panel shows, although 1.8 is above 1.1.
TEST(ForceUpdateDecision, NewerCompulsoryVersionAboveTheOtherAndAboveThisApp) {
    struct Case {
        const char* current;
        const char* update;
        const char* force;
        const char* app;
        bool shown;
    } cases[] = {
        {"1.7", "1.5", "yes", "1.6", true},  {"1.7", "1.5", "yes", "1.7", false}, {"1.7", "1.5", "yes", "1.70", false},
        {"1.7", "1.7", "yes", "1.6", false}, {"1.7", "1.5", "no", "1.6", false},  {"1.7", "1.5", "Yes", "1.6", false},
        {"2", "1.9", "yes", "1", true},
        // versions are decimal numbers: 1.10 is 1.1, below 1.9
        {"1.10", "1.9", "yes", "1.0", false}, {"1.9", "1.10", "yes", "1.8", true}, {"1.9", "1.10", "yes", "1.10", true},
        {"1.10", "1.05", "yes", "1.2", false}, {"1.10", "1.05", "yes", "1.09", true}, {"1.7", "1.5", "yes", "1.07", true},
        // a version with two points, or no number at all, shows nothing
        {"1.7", "1.5", "yes", "1.6.1", false}, {"1.7.1", "1.5", "yes", "1.6", false}, {"1.7", "1.5.0", "yes", "1.6", false},
        {"1.7", "1.5", "yes", "", false}, {"1.7", "1.5", "yes", "1.x", false}, {"v1.7", "1.5", "yes", "1.6", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(account::mustUpdate(c.current, c.update, c.force, c.app), c.shown)
            << c.current << " " << c.update << " " << c.force << " " << c.app;
}

struct Gates : ClientTest {};

TEST_F(Gates, UpdatePanelOnTheMenuAskedWithoutAuthorisationAndItsButtonOpensTheStore) {
    // The app's version has to be in place before the menu opens, since the check runs from there.
    h.device.version = "1.6";
    h.http.reply("api/force-update", R"({"data":{"current_version":"1.7","update_version":"1.5","force_update":"yes"}})");
    openMenu();
    h.frame();
    auto* asked = h.http.lastTo("api/force-update");
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->findHeader("Authorization"), nullptr);
    EXPECT_TRUE(h.shown("**/ForceUpdate_Panel"));
    component<account::ForceUpdate>("**/MenuManager").OnUpdate_Click();
    EXPECT_EQ(h.device.opened, std::vector<std::string>{core::GlobalVariables::UpdateURL});
}

TEST_F(Gates, FailedUpdateCheckShowsNothing) {
    h.http.reply("api/force-update", "{}", 500);
    openMenu();
    h.frame();
    EXPECT_FALSE(h.shown("**/ForceUpdate_Panel"));
    // A failed check stays silent, unlike the failed winnings rule, which raises a toast.
    EXPECT_TRUE(h.toasts().empty());
}

struct LocationGate : ClientTest {
    // The device and the stored keys must be set up before this call, because the frame already
    // starts the location routine.
    void showLogin() {
        h.show("login");
        h.frame();  // the routine starts
    }
};

TEST_F(LocationGate, FixIsStoredAsDecimalText) {
    // Permission starts out missing, and the fix must still end up in the store.
    h.device.permissionGranted = false;
    h.device.fix = {true, 12.9716, 77.5946};
    showLogin();
    EXPECT_EQ(h.prefs.getString("Lat"), "12.9716");
    EXPECT_EQ(h.prefs.getString("Long"), "77.5946");
}

TEST_F(LocationGate, NoFixWithinTenSecondsTimesOutAndALateFixIsNotStored) {
    testsupport::LogCapture log;
    // Holds the fix back until deliverFix(), so the test decides when it arrives.
    h.device.fixDelivered = false;
    h.device.fix = {true, 1, 2};
    showLogin();
    h.advance(9.5);
    // At 9.5 s the fix is valid and inside the last one-second wait, yet by 10.5 s the routine has
    // timed out and stored nothing. Lateness alone keeps it out.
    h.device.deliverFix();  // during the tenth wait
    h.advance(1.0);
    EXPECT_TRUE(log.contains("Timed out"));
    EXPECT_FALSE(h.prefs.hasKey("Lat"));
}

TEST_F(LocationGate, FailedFixKeepsThePreviousValues) {
    testsupport::LogCapture log;
    h.prefs.setString("Lat", "10");
    // The first member is the success flag; with false, the zeros must not replace the stored
    // "10".
    h.device.fix = {false, 0, 0};
    showLogin();
    EXPECT_TRUE(log.contains("Unable to determine device location"));
    EXPECT_EQ(h.prefs.getString("Lat"), "10");
}

TEST_F(LocationGate, LocationSwitchedOffStartsTheServiceTenSecondsLater) {
    h.device.locationOn = false;
    showLogin();
    // No request yet: with location switched off, the routine first waits ten seconds.
    EXPECT_EQ(h.device.locationRequests, 0);
    h.advance(10.0);
    EXPECT_EQ(h.device.locationRequests, 1);
}

}  // namespace
