/*
 * Runs one routine from Start that asks for permission, requests a single fix and polls for it
 * once a second. A good fix ends up in the preferences "Lat" and "Long", which
 * LoginHandler::Register sends along; on a timeout or a failed fix the stored values stay.
 */
#include "account/Location.h"

#include <memory>
#include <optional>

#include "core/Format.h"
#include "core/Services.h"
#include "platform/DeviceServices.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace account {

namespace {
constexpr const char* kFine = "android.permission.ACCESS_FINE_LOCATION";
constexpr const char* kCoarse = "android.permission.ACCESS_COARSE_LOCATION";
constexpr int kMaxWaits = 10;
}  // namespace

void Location::Start() { StartCoroutine(LocateDevice()); }

engine::Routine Location::LocateDevice() {
    auto& device = core::device();
    if (!device.hasPermission(kFine)) {
        // The answers are ignored and the routine goes on at once; whether a position could be had
        // shows later in the fix's ok flag.
        device.requestPermission(kFine, [](bool) {});
        device.requestPermission(kCoarse, [](bool) {});
    }
    // Gives the user ten seconds to switch the service on, then carries on either way.
    if (!device.locationServiceEnabled()) co_await engine::wait(10.0);

    // The answer may come after this routine has ended; it then changes nothing.
    auto fix = std::make_shared<std::optional<platform::GeoFix>>();
    device.requestLocation([fix](platform::GeoFix f) { *fix = f; });
    int waits = 0;
    while (!fix->has_value() && waits < kMaxWaits) {
        co_await engine::wait(1.0);
        ++waits;
    }
    if (waits == kMaxWaits) {
        platform::log::info("Timed out");
        co_return;
    }
    // Here waits is below the limit, so the loop ended because the fix is present and it can be
    // dereferenced.
    if (!(*fix)->ok) {
        platform::log::info("Unable to determine device location");
        co_return;
    }
    core::prefs().setString("Lat", core::generalForm(static_cast<float>((*fix)->latitude)));
    core::prefs().setString("Long", core::generalForm(static_cast<float>((*fix)->longitude)));
}

}  // namespace account
