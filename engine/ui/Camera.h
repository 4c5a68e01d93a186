#pragma once
// The 2D view of the world: half the visible height in world units, and the view's aspect.

#include "engine/Component.h"

namespace engine {

class Camera : public Component {
public:
    float orthographicSize = 5;  // half-height
    float aspect = 9.0f / 16.0f; // width / height, set from the display

    void applyParams() override;
    void Awake() override;
    void OnDestroy() override;
    static Camera* main() { return main_; }

private:
    static inline Camera* main_ = nullptr;
};

// The engine's animation controller; screens switch it off.
class Animator : public Component {};

}  // namespace engine
