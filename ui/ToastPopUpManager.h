#pragma once
// The one channel for short messages to the user.

#include <string>

namespace ui {

class ToastPopUpManager {
public:
    // Shows a new, independent toast above every screen; returns at once.
    static void PopUp(const std::string& message);
};

}  // namespace ui
