/*
 * Awake picks the surviving instance, and Start on that one begins the dependency check and asks
 * for the notification permission. When the check answers, OnFirebaseReady switches collection on,
 * subscribes to push messages and records the login event.
 */
#include "analytics/FirebaseInit.h"

#include <string>

#include "analytics/AnalyticsSink.h"
#include "core/Services.h"
#include "engine/Stage.h"
#include "platform/Analytics.h"
#include "platform/DeviceServices.h"
#include "platform/Log.h"

namespace analytics {

void FirebaseInit::Awake() {
    duplicate_ = !engine::keepOnlyInstance(instance_, *this);
}

void FirebaseInit::OnDestroy() {
    if (!duplicate_ && instance_ == this) instance_ = nullptr;
}

void FirebaseInit::Start() {
    // The status passed to the callback is ignored, so OnFirebaseReady runs for a non-zero status
    // too.
    if (duplicate_) return;
    // 1. the answer comes later; step 2 does not wait for it
    if (auto* sdk = core::services().analytics) sdk->checkDependencies([this](int) { OnFirebaseReady(); });
    // 2.
    RequestNotificationPermission();
}

void FirebaseInit::OnFirebaseReady() {
    auto* sdk = core::services().analytics;
    if (!sdk) return;
    // Collection is enabled before the login event at the end is sent.
    sdk->setCollectionEnabled(true);
    platform::log::info("Firebase initialized successfully");
    if (auto* push = core::services().push) {
        // 3. the token itself never reaches the log
        push->subscribe([](const std::string&) { platform::log::info("Received Registration Token: "); },
                        // 4.
                        [](const std::string& from) { platform::log::info("Received a new message from: {}", from); });
    }
    // Outside the push branch, so login is recorded even when there is no push service.
    AnalyticsSink::firebase("login");
}

void FirebaseInit::RequestNotificationPermission() {
    auto& device = core::device();
    std::string permission = kNotificationPermission;
    if (device.hasPermission(permission)) {
        platform::log::info("permission granted!!");
        return;
    }
    // The lambda holds its own copy of the permission name because the answer may come after this
    // function has returned.
    device.requestPermission(permission, [permission](bool granted) {
        platform::log::info("{} {}", permission,
                            granted ? "PermissionCallbacks_PermissionGranted" : "PermissionCallbacks_PermissionDenied");
    });
}

}  // namespace analytics
