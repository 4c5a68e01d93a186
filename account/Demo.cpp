/*
 * Start registers a callback for incoming texts and OnDestroy removes it; a text that arrives in
 * between is shown whole, then searched for a code.
 */
#include "account/Demo.h"

#include "core/Format.h"
#include "core/Services.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "platform/DeviceServices.h"

namespace account {

void Demo::Awake() {
    otpmessage = &ref<engine::Text>("otpmessage");
    _code = &ref<engine::InputField>("_code");
}

void Demo::Start() {
    core::device().setSmsReceiver([this](const std::string& text) { OnSMSReceive(text); });
}

void Demo::OnDestroy() {
    // The callback captures this, so it must not outlive the component.
    if (auto* device = core::services().device) device->setSmsReceiver(nullptr);
}

void Demo::OnSMSReceive(const std::string& message) {
    otpmessage->text = message;
    std::size_t start = 0;
    while (start <= message.size()) {
        std::size_t end = message.find(' ', start);
        if (end == std::string::npos) end = message.size();
        std::string piece = message.substr(start, end - start);
        // The search goes on after a match, so the last fitting piece wins: "Use 123456 now" gives
        // "Use", "123456" and "now", and the second is copied.
        if (piece.size() == 6 && core::parseInt(piece)) _code->setText(piece);
        start = end + 1;
    }
}

}  // namespace account
