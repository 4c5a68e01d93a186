/*
 * Ties the ui layer to the rest of the program at startup: it directs core toasts to the pop-up
 * manager and registers component types under the names that layouts use.
 */
#include "ui/Components.h"

#include "core/Socket.h"
#include "core/Toast.h"
#include "engine/ComponentRegistry.h"
#include "ui/AspectRationHandler.h"
#include "ui/AudioManager.h"
#include "ui/BackgroundColorHandler.h"
#include "ui/BannerSlider.h"
#include "ui/CanvasAnimatorHandler.h"
#include "ui/GlowRotate.h"
#include "ui/LoadingScript.h"
#include "ui/LeaveOnBack.h"
#include "ui/ReconnectingIndicator.h"
#include "ui/Rotater.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenTransition.h"
#include "ui/ToastNotificationPopUp.h"
#include "ui/ToastPopUpManager.h"

namespace ui {

void registerComponents(engine::ComponentRegistry& r) {
    // Replaces any earlier sink. ToastPopUpManager is included for this static function alone and
    // is not registered below.
    core::Toast::sink = &ToastPopUpManager::PopUp;
    // The string is what a layout refers to, so changing one breaks layouts that use it, while
    // renaming the class does not. A new component needs its own line here.
    r.add<core::Socket>("Socket");
    r.add<ToastNotificationPopUp>("ToastNotificationPopUp");
    r.add<AudioManager>("AudioManager");
    r.add<AspectRationHandler>("AspectRationHandler");
    r.add<ScreenManager>("ScreenManager");
    r.add<GlowRotate>("GlowRotate");
    r.add<Rotater>("Rotater");
    r.add<BannerSlider>("BannerSlider");
    r.add<LoadingScript>("LoadingScript");
    r.add<BackgroundColorHandler>("BackgroundColorHandler");
    r.add<CanvasAnimatorHandler>("CanvasAnimatorHandler");
    r.add<ReconnectingIndicator>("ReconnectingIndicator");
    r.add<ScreenTransition>("ScreenTransition");
    r.add<LeaveOnBack>("LeaveOnBack");
}

}  // namespace ui
