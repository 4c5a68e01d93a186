#pragma once
// Turns its element and pulses its scale between two sizes.

#include "engine/Component.h"

namespace ui {

class Rotater : public engine::Component {
public:
    float rotationRate = 50;
    float speedOfScaling = 100;
    float maxRot = 0.21f;
    float minRot = 0.2f;
    bool goingBig = true;
    void Awake() override;
    void Update(float dt) override;
    bool animates() const override { return true; }
    void EnableObject();
    void DisableObject();
};

}  // namespace ui
