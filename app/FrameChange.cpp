/*
 * Compares a frame's draw list with the kept one, then swaps the two, so no ops are copied.
 */
#include "app/FrameChange.h"

#include <utility>

namespace app {

bool FrameChange::update(DrawList& list) {
    bool changed = !known_ || !(list.ops() == kept_.ops());
    std::swap(kept_, list);
    known_ = true;
    return changed;
}

}  // namespace app
