#pragma once
// The back key on a first screen: one press says "Press back again to exit", a second within
// 2 s leaves the app, as Android apps do. Its element binds {"type": "BackKey", "onBack":
// [{"handler": "OnBackToLeave"}]}.

#include "engine/Component.h"

namespace ui {

class LeaveOnBack : public engine::Component {
public:
    static constexpr double kSecondPressWithin = 2.0;
    void Awake() override;
    void OnBackToLeave();

private:
    double firstPressAt_ = -1;
};

}  // namespace ui
