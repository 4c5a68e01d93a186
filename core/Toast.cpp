/*
 * Hands a message to the installed sink, or logs it without one.
 */
#include "core/Toast.h"

#include "platform/Log.h"

namespace core {

void Toast::show(const std::string& message) {
    if (sink) sink(message);
    else platform::log::info("toast without a screen: {}", message);
}

}  // namespace core
