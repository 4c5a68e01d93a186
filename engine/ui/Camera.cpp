/*
 * Loads the view's half-height and registers the camera as main unless its parameters decline.
 */
#include "engine/ui/Camera.h"

#include "engine/Display.h"
#include "engine/Params.h"

namespace engine {

void Camera::applyParams() { orthographicSize = params().value("size", orthographicSize); }

void Camera::Awake() {
    aspect = Display::aspect();
    if (params().value("main", true)) main_ = this;
}

void Camera::OnDestroy() {
    // Another camera may have taken over since, and its registration must survive.
    if (main_ == this) main_ = nullptr;
}

}  // namespace engine
