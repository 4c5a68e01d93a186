#pragma once
// A short message to the user from below the screens (a failed request's text). The ui layer
// installs the sink that shows it; until then a message is only logged.

#include <string>

namespace core {

class Toast {
public:
    using Sink = void (*)(const std::string& message);
    static inline Sink sink = nullptr;  // set by ui::registerComponents

    static void show(const std::string& message);
};

}  // namespace core
