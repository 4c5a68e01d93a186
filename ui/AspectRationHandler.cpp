/*
 * Fits a camera to the display once at start, taking the element's own camera, or else the main
 * one; with neither, nothing happens.
 */
#include "ui/AspectRationHandler.h"

#include "engine/Display.h"
#include "engine/ui/Camera.h"

namespace ui {

using namespace engine;

// Only an aspect of exactly 0.5 gives 5.6.
float AspectRationHandler::halfHeightFor(float aspect) {
    if (aspect < 0.5f) return 6.0f;
    if (aspect > 0.5f) return 5.0f;
    return 5.6f;
}

void AspectRationHandler::Start() {
    Camera* cam = element().getComponent<Camera>();
    if (!cam) cam = Camera::main();
    if (!cam) return;
    cam->aspect = Display::aspect();
    cam->orthographicSize = halfHeightFor(cam->aspect);
}

}  // namespace ui
