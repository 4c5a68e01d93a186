#pragma once
// Turns its element at a steady speed (a glow behind a prize).

#include "engine/Component.h"

namespace ui {

class GlowRotate : public engine::Component {
public:
    float speed = 2;  // degrees per second, counter-clockwise
    void Awake() override;
    void Update(float dt) override;
    bool animates() const override { return true; }
};

}  // namespace ui
