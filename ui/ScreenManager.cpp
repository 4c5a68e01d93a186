/*
 * Asks the device to stay awake on enable and withdraws that on disable.
 */
#include "ui/ScreenManager.h"

#include "core/Services.h"
#include "platform/DeviceServices.h"

namespace ui {

void ScreenManager::OnEnable() { core::device().keepAwake(true); }

void ScreenManager::OnDisable() { core::device().keepAwake(false); }

}  // namespace ui
