#include "engine/ui/BackKey.h"

#include "engine/Input.h"

namespace engine {

namespace {

// Pre-order walk of shown elements: a later hit is drawn over an earlier one.
void findLast(Element& e, BackKey*& found) {
    if (!e.activeSelf() || e.pendingDestroy()) return;
    for (auto& c : e.components())
        if (auto* b = dynamic_cast<BackKey*>(c.get()); b && b->enabled()) found = b;
    for (auto& ch : e.children()) findLast(*ch, found);
}

}  // namespace

BackKey* BackKey::topmost(const std::vector<Element*>& roots) {
    BackKey* found = nullptr;
    for (auto* r : roots) findLast(*r, found);
    return found;
}

bool BackKey::dispatch(const std::vector<Element*>& roots) {
    if (!Input::GetKeyDown(Key::Escape)) return false;
    auto* top = topmost(roots);
    if (!top) return false;
    top->onBack.invoke();
    return true;
}

}  // namespace engine
