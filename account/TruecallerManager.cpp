/*
 * Binds a layout handler name to a call that asks the Android activity to run its
 * StartTrueCallerServiceAsync method with "me".
 */
#include "account/TruecallerManager.h"

#include "core/Services.h"
#include "platform/DeviceServices.h"

namespace account {

void TruecallerManager::Awake() {
    bindHandler("StartTruecallerService", [this](const std::string&) { StartTruecallerService(); });
}

void TruecallerManager::StartTruecallerService() { core::device().callActivityMethod("StartTrueCallerServiceAsync", "me"); }

}  // namespace account
