#include "ui/ToastPopUpManager.h"

#include <algorithm>

#include "engine/Stage.h"
#include "ui/ToastNotificationPopUp.h"

namespace ui {

namespace {
constexpr float kGap = 16;  // canvas units between stacked toasts
}  // namespace

void ToastPopUpManager::PopUp(const std::string& message) {
    auto& stage = engine::Stage::current();
    auto& overlay = stage.overlayRoot();
    // The template is read afresh on every call.
    auto& toast = stage.instantiate(stage.prefab("Toast"), overlay);
    auto* popUp = toast.getComponentInChildren<ToastNotificationPopUp>();
    if (popUp) popUp->ToastMessage = message;
    // Toasts still shown keep their place: a new one goes above the highest, so none hides another.
    float base = toast.position.y, top = base - toast.size.y - kGap;
    for (auto& other : overlay.children())
        if (other.get() != &toast && !other->pendingDestroy() && other->getComponentInChildren<ToastNotificationPopUp>())
            top = std::max(top, other->position.y);
    toast.position.y = std::max(base, top + toast.size.y + kGap);
}

}  // namespace ui
