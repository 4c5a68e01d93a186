#pragma once
// The size of the app's view in pixels, set by the window or the headless renderer.

namespace engine {

struct Display {
    static inline int width = 1080;
    static inline int height = 1920;
    static float aspect() { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 0; }
};

}  // namespace engine
