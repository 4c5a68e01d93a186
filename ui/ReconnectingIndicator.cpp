/*
 * Polls the socket every frame and acts on changes: wasDown_ remembers an outage until the channel
 * is back, and backFor_ then counts down the notice of its return.
 */
#include "ui/ReconnectingIndicator.h"

#include "core/Socket.h"
#include "engine/Params.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace ui {

namespace {
constexpr const char* kBackText = "Connected again";
constexpr engine::Color kBackColor{0.18f, 0.49f, 0.2f, 0.9f};
}  // namespace

void ReconnectingIndicator::Awake() {
    indicator = &refElement("indicator");
    if (params().contains("supersededBy")) supersededBy = &refElement("supersededBy");
    banner_ = indicator->getComponent<engine::Image>();
    label_ = indicator->getComponentInChildren<engine::Text>();
    // The layout's own text and colour serve as the "down" look, saved here before show()
    // overwrites them.
    if (label_) downText_ = label_->text;
    if (banner_) downColor_ = banner_->color;
    indicator->setActive(false);
}

void ReconnectingIndicator::show(bool down) {
    if (label_) label_->text = down ? downText_ : kBackText;
    if (banner_) banner_->color = down ? downColor_ : kBackColor;
    indicator->setActive(true);
}

void ReconnectingIndicator::Update(float dt) {
    auto* socket = core::Socket::Instance;
    bool down = socket && socket->Reconnecting();
    if (down && supersededBy && supersededBy->activeInHierarchy()) {
        if (indicator->activeSelf()) indicator->setActive(false);
        // Still recorded as an outage, so the return is announced even if the indicator itself was
        // never shown.
        wasDown_ = true;
        return;
    }
    if (down) {
        // The second test brings the indicator back when the superseding element goes away during
        // an outage.
        if (!wasDown_ || !indicator->activeSelf()) show(true);
        wasDown_ = true;
        return;
    }
    if (wasDown_) {
        wasDown_ = false;
        backFor_ = kBackShownSeconds;
        show(false);
        return;
    }
    if (backFor_ <= 0) {
        if (indicator->activeSelf()) indicator->setActive(false);
        return;
    }
    // With frames of 0.5 s the 2 s notice is hidden on the fourth frame after it appeared.
    backFor_ -= dt;
    if (backFor_ <= 0) indicator->setActive(false);
}

}  // namespace ui
