#pragma once
// Scales a background to cover any screen.

#include "engine/Component.h"

namespace ui {

class BackgroundColorHandler : public engine::Component {
public:
    void Start() override;
};

}  // namespace ui
