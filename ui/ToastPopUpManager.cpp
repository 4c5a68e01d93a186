#include "ui/ToastPopUpManager.h"

#include "engine/Stage.h"
#include "ui/ToastNotificationPopUp.h"

namespace ui {

void ToastPopUpManager::PopUp(const std::string& message) {
    auto& stage = engine::Stage::current();
    // The template is read afresh on every call.
    auto& toast = stage.instantiate(stage.prefab("Toast"), stage.overlayRoot());
    auto* popUp = toast.getComponentInChildren<ToastNotificationPopUp>();
    if (popUp) popUp->ToastMessage = message;
}

}  // namespace ui
