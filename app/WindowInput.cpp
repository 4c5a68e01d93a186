/*
 * Translates SDL events into taps, list scrolling and text edits on the stage. Positions are first
 * scaled from window to view pixels; a left press opens a gesture, motion records how far it
 * strayed, and the release taps only if it stayed near. A tap on an input field starts editing,
 * and text and keys then go to that field until a closing key or a tap elsewhere. The edited
 * element is held weakly, so it may disappear in between.
 */
#include "app/WindowInput.h"

#include <algorithm>
#include <cmath>

#include "engine/HitTest.h"
#include "engine/Input.h"
#include "engine/Stage.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Selectable.h"

namespace app {

using engine::Element;
using engine::Vec2;

namespace {

constexpr float kTapSlop = 12;  // pixels a press may move and still be a tap

// Depth first, with later matches replacing earlier ones, so a nested list wins over its parent
// and a later sibling over an earlier one. An inactive element hides its whole subtree from the
// search.
engine::ScrollList* scrollListAt(const engine::View& view, Element& e, Vec2 p, engine::ScrollList* found) {
    if (!e.activeSelf() || e.pendingDestroy()) return found;
    if (auto* s = e.getComponent<engine::ScrollList>(); s && view.pixelBounds(e).contains(p)) found = s;
    for (auto& ch : e.children()) found = scrollListAt(view, *ch, p, found);
    return found;
}

}  // namespace

// Also null once the edited element is destroyed or hidden, though editing_ is cleared only by
// finishEditing.
engine::InputField* WindowInput::editing() const {
    Element* e = editing_.get();
    if (!e || !e->activeInHierarchy()) return nullptr;
    return e->getComponent<engine::InputField>();
}

Vec2 WindowInput::toPixels(int x, int y, SDL_Window* window, const engine::View& view) const {
    // The two sizes can differ, as on high-density displays: x = 100 in a window 540 wide is 200
    // in a view 1080 wide.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    return {static_cast<float>(x) * static_cast<float>(view.width()) / static_cast<float>(std::max(1, ww)),
            static_cast<float>(y) * static_cast<float>(view.height()) / static_cast<float>(std::max(1, wh))};
}

bool WindowInput::handle(const SDL_Event& ev, const engine::View& view, SDL_Window* window) {
    switch (ev.type) {
        case SDL_QUIT: return false;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button != SDL_BUTTON_LEFT) break;
            down_ = true;
            dragged_ = 0;
            downAt_ = lastAt_ = toPixels(ev.button.x, ev.button.y, window, view);
            break;
        case SDL_MOUSEMOTION: {
            if (!down_) break;
            Vec2 p = toPixels(ev.motion.x, ev.motion.y, window, view);
            // Keeps the greatest distance, so a press that wanders off and comes back does not
            // count as a tap.
            dragged_ = std::max(dragged_, std::hypot(p.x - downAt_.x, p.y - downAt_.y));
            // The list under the press keeps scrolling even when the pointer leaves it. lastAt_
            // also follows moves within the slop, so scrolling starts without a jump.
            if (dragged_ > kTapSlop) scrollAt(downAt_, p.y - lastAt_.y, view);
            lastAt_ = p;
            break;
        }
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button != SDL_BUTTON_LEFT || !down_) break;
            down_ = false;
            if (dragged_ <= kTapSlop) tapAt(downAt_, view);
            break;
        case SDL_MOUSEWHEEL: {
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            scrollAt(toPixels(mx, my, window, view), static_cast<float>(ev.wheel.y) * 60, view);
            break;
        }
        case SDL_TEXTINPUT:
            if (auto* in = editing()) in->typeCharacters(ev.text.text);
            break;
        case SDL_KEYDOWN: key(ev.key); break;
        default: break;
    }
    return true;
}

void WindowInput::key(const SDL_KeyboardEvent& k) {
    auto sym = k.keysym.sym;
    if (auto* in = editing()) {
        if (sym == SDLK_BACKSPACE) in->deleteBackward();
        else if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) finishEditing();
        // Keys stop here while editing, so Escape closes the field and does not also act as the
        // back key.
        return;
    }
    if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) engine::Input::pressKey(engine::Key::Escape);
}

void WindowInput::tapAt(Vec2 p, const engine::View& view) {
    Element* target = engine::tapTarget(view, stage_.roots(), p);
    // Ends the old edit before the new control reacts, so its endEdit runs first. A tap on empty
    // space ends it too; one on the same field does not.
    if (editing() && target != editing_.get()) finishEditing();
    if (!target) return;
    if (!engine::tapElement(*target)) return;
    if (target->getComponent<engine::InputField>()) startEditing(*target);
}

void WindowInput::scrollAt(Vec2 p, float dy, const engine::View& view) {
    engine::ScrollList* list = nullptr;
    for (auto* r : stage_.roots()) list = scrollListAt(view, *r, p, list);
    if (!list || list->horizontal) return;
    Element& viewport = list->element();
    Element& content = list->content();
    float units = dy / std::max(0.01f, view.toPixels(viewport).xScale());
    float top = viewport.size.y / 2;  // content's top edge at the viewport's top
    float overflow = std::max(0.0f, content.size.y - viewport.size.y);
    float contentTop = content.position.y + content.size.y / 2;
    // A viewport 400 high with content 1000 high lets contentTop range from 200 to 800. Dragging
    // down 50 pixels at scale 2 lowers it by 25 units. Content shorter than the viewport has no
    // overflow and stays at the top.
    float next = std::clamp(contentTop - units, top, top + overflow);
    content.position.y += next - contentTop;
}

void WindowInput::startEditing(Element& e) {
    editing_ = e.weak();
    SDL_StartTextInput();
}

void WindowInput::finishEditing() {
    auto* in = editing();
    // Cleared before endEdit, so code run from there already sees no edit in progress; the field
    // is fetched first for that reason.
    editing_ = {};
    engine::Selectable::select(nullptr);
    SDL_StopTextInput();
    if (in) in->endEdit();
}

}  // namespace app
