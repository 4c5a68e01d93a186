/*
 * Turns its element steadily while its scale swings between minRot and maxRot, which limit the
 * size and not the rotation.
 */
#include "ui/Rotater.h"

#include "engine/Params.h"

namespace ui {

using namespace engine;

void Rotater::Awake() {
    rotationRate = params().value("rotationRate", rotationRate);
    speedOfScaling = params().value("speedOfScaling", speedOfScaling);
    maxRot = params().value("maxRot", maxRot);
    minRot = params().value("minRot", minRot);
}

void Rotater::Update(float dt) {
    Element& e = element();
    e.rotation += rotationRate * dt;
    // A larger speedOfScaling is slower, and it must not be zero. The default 100 gives 0.01 per
    // second, about one second from 0.2 to 0.21.
    float step = dt / speedOfScaling;
    if (goingBig) {
        e.scale.x += step;
        e.scale.y += step;
        // Only x is tested; y moves by the same step.
        if (e.scale.x > maxRot) goingBig = false;
    } else {
        e.scale.x -= step;
        e.scale.y -= step;
        if (e.scale.x < minRot) goingBig = true;
    }
}

void Rotater::EnableObject() { element().setActive(true); }

void Rotater::DisableObject() { element().setActive(false); }

}  // namespace ui
