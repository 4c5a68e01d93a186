/*
 * Disables the element's own animator on waking, if it has one.
 */
#include "ui/CanvasAnimatorHandler.h"

#include "engine/ui/Camera.h"

namespace ui {

using namespace engine;

void CanvasAnimatorHandler::Awake() {
    if (auto* a = element().getComponent<Animator>()) a->setEnabled(false);
}

}  // namespace ui
