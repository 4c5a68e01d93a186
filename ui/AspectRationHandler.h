#pragma once
// Sets the main view's half-height from its aspect ratio.

#include "engine/Component.h"

namespace ui {

class AspectRationHandler : public engine::Component {
public:
    static float halfHeightFor(float aspect);
    void Start() override;
};

}  // namespace ui
