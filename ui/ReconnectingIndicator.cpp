/*
 * Polls the socket every frame and switches the indicator only on a change; without a socket it
 * stays hidden.
 */
#include "ui/ReconnectingIndicator.h"

#include "core/Socket.h"

namespace ui {

void ReconnectingIndicator::Awake() {
    indicator = &refElement("indicator");
    indicator->setActive(false);
}

void ReconnectingIndicator::Update(float) {
    auto* socket = core::Socket::Instance;
    bool down = socket && socket->Reconnecting();
    if (indicator->activeSelf() != down) indicator->setActive(down);
}

}  // namespace ui
