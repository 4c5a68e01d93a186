/*
 * Tells a second back press from a first by the time stored in firstPressAt_, where -1 means none
 * is pending.
 */
#include "ui/LeaveOnBack.h"

#include "core/Services.h"
#include "engine/Scheduler.h"
#include "platform/DeviceServices.h"
#include "ui/ToastPopUpManager.h"

namespace ui {

void LeaveOnBack::Awake() {
    bindHandler("OnBackToLeave", [this](const std::string&) { OnBackToLeave(); });
}

void LeaveOnBack::OnBackToLeave() {
    double now = engine::Scheduler::current().now();
    // After a press at 10.0, one at 11.5 leaves; one at 12.5 counts as a new first press.
    if (firstPressAt_ >= 0 && now - firstPressAt_ <= kSecondPressWithin) {
        firstPressAt_ = -1;
        core::device().leaveApp();
        return;
    }
    firstPressAt_ = now;
    ToastPopUpManager::PopUp("Press back again to exit");
}

}  // namespace ui
