/*
 * Activates the app with the Facebook SDK and sends the cash-added event through AnalyticsSink.
 * The instance that wins in Awake activates it at once when the SDK is already initialised,
 * otherwise from the init callback; a duplicate leaves before touching the SDK.
 */
#include "analytics/FacebookScript.h"

#include "analytics/AnalyticsSink.h"
#include "core/Services.h"
#include "engine/Stage.h"
#include "platform/Analytics.h"
#include "platform/Log.h"

namespace analytics {

bool FacebookScript::initialised() {
    auto* sdk = core::services().analytics;
    return sdk && sdk->facebookInitialised();
}

void FacebookScript::Awake() {
    // 1.
    duplicate_ = !engine::keepOnlyInstance(instance, *this);
    if (duplicate_) return;
    // 2.
    auto* sdk = core::services().analytics;
    if (!sdk) return;
    if (sdk->facebookInitialised()) {
        sdk->facebookActivateApp();
        return;
    }
    // The callback captures the service pointer and not this, so it does not need the component to
    // be alive when it runs.
    sdk->facebookInit([sdk] {
        if (sdk->facebookInitialised()) sdk->facebookActivateApp();
        else platform::log::info("Failed to Initialize the Facebook SDK");
    });
}

void FacebookScript::OnDestroy() {
    if (!duplicate_ && instance == this) instance = nullptr;
}

void FacebookScript::LogCashAddedEvent(core::Money amount) {
    // "fb_currency" carries the amount, as the operator's reports expect.
    AnalyticsSink::facebookEvent("fb_mobile_purchase", {{"fb_description", "AddCash"}, {"fb_currency", amount.text()}});
}

}  // namespace analytics
