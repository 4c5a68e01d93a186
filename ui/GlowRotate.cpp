/*
 * Scales the turn by the frame time, so its speed does not depend on the frame rate.
 */
#include "ui/GlowRotate.h"

#include "engine/Params.h"

namespace ui {

void GlowRotate::Awake() { speed = params().value("speed", speed); }

void GlowRotate::Update(float dt) { element().rotation += speed * dt; }

}  // namespace ui
