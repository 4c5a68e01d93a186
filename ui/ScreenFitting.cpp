/*
 * Fits the camera to the screen shape, holds the device awake while a screen is enabled, and runs
 * small looping effects. Settings are read in Awake with the member's present value as fallback.
 * Motion is scaled by dt, so its pace does not depend on the frame rate.
 */
#include "ui/ScreenFitting.h"

#include <array>

#include "core/Services.h"
#include "engine/Display.h"
#include "engine/ui/Camera.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "platform/DeviceServices.h"

namespace ui {

using namespace engine;

// Aspect 0.45 gives 6, 0.5625 gives 5, and only exactly 0.5 gives 5.6.
float AspectRationHandler::halfHeightFor(float aspect) {
    if (aspect < 0.5f) return 6.0f;
    if (aspect > 0.5f) return 5.0f;
    return 5.6f;
}

void AspectRationHandler::Start() {
    Camera* cam = element().getComponent<Camera>();
    // A camera on the same element comes first, then the main one.
    if (!cam) cam = Camera::main();
    if (!cam) return;
    cam->aspect = Display::aspect();
    cam->orthographicSize = halfHeightFor(cam->aspect);
}

void ScreenManager::OnEnable() { core::device().keepAwake(true); }
void ScreenManager::OnDisable() { core::device().keepAwake(false); }

void GlowRotate::Awake() { speed = params().value("speed", speed); }
void GlowRotate::Update(float dt) { element().rotation += speed * dt; }

void Rotater::Awake() {
    rotationRate = params().value("rotationRate", rotationRate);
    speedOfScaling = params().value("speedOfScaling", speedOfScaling);
    // Despite their names, these two bound the scale, not the rotation.
    maxRot = params().value("maxRot", maxRot);
    minRot = params().value("minRot", minRot);
}

void Rotater::Update(float dt) {
    Element& e = element();
    e.rotation += rotationRate * dt;
    // A larger speedOfScaling is slower: at 2, a frame of 0.02 s changes the scale by 0.01. It
    // must not be zero.
    float step = dt / speedOfScaling;
    if (goingBig) {
        e.scale.x += step;
        e.scale.y += step;
        // Only x is tested, as y moves by the same step. The scale can pass the limit by up to one
        // step before turning.
        if (e.scale.x > maxRot) goingBig = false;
    } else {
        e.scale.x -= step;
        e.scale.y -= step;
        if (e.scale.x < minRot) goingBig = true;
    }
}

void Rotater::EnableObject() { element().setActive(true); }
void Rotater::DisableObject() { element().setActive(false); }

void BannerSlider::Awake() {
    DelayForScroll = params().value("DelayForScroll", DelayForScroll);
    scrollView_ = &ref<ScrollList>("scrollView");
}

void BannerSlider::OnEnable() { StartCoroutine(Slide()); }

Routine BannerSlider::Slide() {
    while (true) {
        co_await wait(DelayForScroll);
        auto& pos = scrollView_->normalizedPosition.x;
        // From 0 the position goes to 1, and on the next turn back to 0.
        pos = pos < 1 ? pos + 1 : 0;
    }
}

void LoadingScript::Awake() { loadingText_ = &ref<Text>("loadingText"); }

void LoadingScript::OnEnable() {
    static const std::array<const char*, 4> kFrames{"Loading.", "Loading..", "Loading...", "Loading"};
    InvokeRepeating(1, 1, [this] {
        loadingText_->text = kFrames[static_cast<std::size_t>(count)];
        // Wraps after the fourth text. The count is not reset here, so a label enabled again
        // carries on where it was.
        count = (count + 1) % 4;
    });
}

void BackgroundColorHandler::Start() { element().scale = {20, 20, 1}; }

void CanvasAnimatorHandler::Awake() {
    if (auto* a = element().getComponent<Animator>()) a->setEnabled(false);
}

}  // namespace ui
