/*
 * Cancels the turning of an element's ancestors. Each pass starts from the position and rotation
 * saved in Awake, not the current ones, so repeated passes do not add up.
 */
#include "engine/ui/Upright.h"

#include <cmath>

#include "engine/Element.h"
#include "engine/Routine.h"

namespace engine {

namespace {
constexpr float kRadians = 3.14159265358979f / 180.0f;
}

void Upright::Awake() {
    layoutPosition_ = element().position;
    layoutRotation_ = element().rotation;
}

void Upright::OnEnable() {
    apply();
    StartCoroutine(keep());
}

Routine Upright::keep() {
    for (;;) {
        co_await endOfFrame();
        apply();
    }
}

void Upright::apply() {
    float turned = 0;
    for (const Element* a = element().parent(); a; a = a->parent()) turned += a->rotation;
    // Turns the saved position by the opposite angle: with ancestors at 90 degrees, (100, 0)
    // becomes (0, -100), which their turn carries back to (100, 0).
    float c = std::cos(-turned * kRadians), s = std::sin(-turned * kRadians);
    Vec3 p = layoutPosition_;
    element().position = {c * p.x - s * p.y, s * p.x + c * p.y, p.z};
    element().rotation = layoutRotation_ - turned;
}

}  // namespace engine
