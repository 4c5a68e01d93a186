#pragma once
// Keeps the screen awake while active.

#include "engine/Component.h"

namespace ui {

class ScreenManager : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ui
