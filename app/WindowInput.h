#pragma once
// A person's input in the window: a click or touch taps the control under it, a drag or the
// wheel scrolls the list under it, keys edit the selected input (the on-screen text entry),
// and Escape (or the Android back key) is the device back key.

#include <SDL2/SDL.h>

#include "engine/Element.h"
#include "engine/View.h"

namespace engine {
class InputField;
class Stage;
}  // namespace engine

namespace app {

class WindowInput {
public:
    explicit WindowInput(engine::Stage& stage) : stage_(stage) {}

    // Handles one event; `view` maps pixels to elements. False for the window's close.
    bool handle(const SDL_Event& ev, const engine::View& view, SDL_Window* window);
    // The input being edited, or null.
    engine::InputField* editing() const;

private:
    engine::Vec2 toPixels(int x, int y, SDL_Window* window, const engine::View& view) const;
    void tapAt(engine::Vec2 p, const engine::View& view);
    void scrollAt(engine::Vec2 p, float dy, const engine::View& view);
    void key(const SDL_KeyboardEvent& k);
    void startEditing(engine::Element& e);
    void finishEditing();

    engine::Stage& stage_;
    engine::WeakElement editing_;
    bool down_ = false;
    engine::Vec2 downAt_, lastAt_;
    float dragged_ = 0;
};

}  // namespace app
