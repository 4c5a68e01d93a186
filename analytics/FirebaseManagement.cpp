/*
 * Runs two dependency checks for the surviving instance: one at Start that turns collection on,
 * and one five seconds later that only reports a bad status. RegisterEventAddCash is independent
 * of both and records a deposit as three events through AnalyticsSink.
 */
#include "analytics/FirebaseManagement.h"

#include <exception>

#include "analytics/AnalyticsSink.h"
#include "core/Services.h"
#include "engine/Stage.h"
#include "platform/Analytics.h"
#include "platform/Log.h"

namespace analytics {

namespace {
const char* statusName(int status) {
    switch (status) {
        case 0: return "Available";
        case 1: return "UnavailableDisabled";
        case 2: return "UnavailableInvalid";
        case 3: return "UnavilableMissing";
        case 4: return "UnavailablePermission";
        case 5: return "UnavailableUpdaterequired";
        case 6: return "UnavailableUpdating";
        // Statuses outside 0 to 6, negative ones included, end up here.
        default: return "UnavailableOther";
    }
}
}  // namespace

void FirebaseManagement::Awake() {
    duplicate_ = !engine::keepOnlyInstance(Instance, *this);
}

void FirebaseManagement::Start() {
    if (duplicate_) return;
    auto* sdk = core::services().analytics;
    if (!sdk) return;
    // 1.
    sdk->checkDependencies([sdk](int) { sdk->setCollectionEnabled(true); });
    // 2.
    StartCoroutine(CheckAgain());
}

engine::Routine FirebaseManagement::CheckAgain() {
    co_await engine::wait(5.0);
    // Looks the service up again after the wait instead of relying on the one Start saw.
    auto* sdk = core::services().analytics;
    if (!sdk) co_return;
    sdk->checkDependencies([](int status) {
        // Status 0 stays silent; a status of 3, for example, is logged with the name from case 3.
        if (status != 0) platform::log::error("Could not resolve all Firebase dependencies: {}", statusName(status));
    });
}

void FirebaseManagement::OnDestroy() {
    if (!duplicate_ && Instance == this) Instance = nullptr;
}

void FirebaseManagement::RegisterEventAddCash(int value) {
    // 1.
    platform::log::info("VP66");
    platform::log::info("VP7");
    // 2. / 3.
    try {
        // Only this event carries the amount; the two after it have no parameters. An exception
        // from one skips those that follow, and the handler below keeps a std::exception from
        // reaching the caller.
        AnalyticsSink::record("transaction", "value", value);
        AnalyticsSink::firebase("purchase");
        AnalyticsSink::firebase("earn_virtual_currency");
    } catch (const std::exception& e) {
        platform::log::info("VP8");
        platform::log::info("Purchase Exception :: {}", e.what());
    }
}

}  // namespace analytics
