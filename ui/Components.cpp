#include "ui/Components.h"

#include "core/Socket.h"
#include "engine/ComponentRegistry.h"
#include "ui/AudioManager.h"
#include "ui/LeaveOnBack.h"
#include "ui/ReconnectingIndicator.h"
#include "ui/ScreenFitting.h"
#include "ui/ToastNotificationPopUp.h"

namespace ui {

void registerComponents(engine::ComponentRegistry& r) {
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
    r.add<LeaveOnBack>("LeaveOnBack");
}

}  // namespace ui
