/*
 * Fills the process-wide settings, resets the state that screens share, and wraps the scheduler
 * and local notifications. configure keeps a full copy of the settings and derives the page URLs
 * from it, so those URLs change only by calling it again.
 */
#include "core/GlobalVariables.h"

#include "core/Services.h"
#include "engine/Scheduler.h"
#include "platform/DeviceServices.h"

namespace core {

namespace {
Settings& storedSettings() {
    static Settings s;
    return s;
}
}  // namespace

void GlobalVariables::configure(const Settings& s) {
    storedSettings() = s;
    Base_Url = s.baseUrl;
    // The page names are joined without a slash, so baseUrl has to end in one.
    PrivacyPolicyURl = Base_Url + "privacy-policy";
    TearmAndCondiURl = Base_Url + "terms";
    ResponsibleGamingPolicyURl = Base_Url + "responsible-gaming-policy";
    ContactUSUrl = Base_Url + "contact";
    ShippingUrl = Base_Url + "shipping";
    UpdateURL = s.updateUrl;
    RefrelLink = s.refrelLink;
    ShareText = s.shareText;
}

const Settings& GlobalVariables::settings() { return storedSettings(); }

void GlobalVariables::resetState() {
    // These values repeat the initializers in the header; a change in one place needs the same
    // change in the other. Settings from configure are left alone.
    IsLudoTwoPlayer = false;
    IsBubbleShooter = false;
    GameType.clear();
    LiveUser = 0;
    LocalUser = 0;
    ProfileSetdata.clear();
    IsAbletoShowAddCash = false;
    addcashDisplay = false;
    ludo_classic_time = 300;
    superfast_time = 120;
    betAmount = 0;
    loadedMenuFirstTime = true;
}

void GlobalVariables::DelayTime(int timer, Action ac) {
    if (!ac) return;
    engine::Scheduler::current().delay(timer, std::move(ac));
}

void GlobalVariables::ShowNotification(const std::string& Title, const std::string& Content, float Minutes) {
    // When the flag is off, notifications already pending stay as they are.
    if (!IsAbletoShowAddCash) return;
    auto& d = device();
    d.cancelAllNotifications();
    // Minutes become seconds: 1.5 gives 90.
    d.scheduleNotification(Title, Content, static_cast<double>(Minutes) * 60.0);
}

}  // namespace core
