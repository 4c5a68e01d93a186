#pragma once
// Stops the animator of its element, which the layout starts.

#include "engine/Component.h"

namespace ui {

class CanvasAnimatorHandler : public engine::Component {
public:
    void Awake() override;
};

}  // namespace ui
