#pragma once
// Whether a frame's drawing differs from the last one kept: the draw lists compared op by op,
// stopping at the first difference, instead of hashing every byte of every frame.

#include "app/DrawList.h"

namespace app {

class FrameChange {
public:
    // True when `list` differs from the kept list, or none is kept. `list` is kept either way
    // and comes back holding the previous one, whose storage the next frame reuses.
    bool update(DrawList& list);
    const DrawList& kept() const { return kept_; }
    // The next list counts as changed (the window's pixels were lost).
    void forget() { known_ = false; }

private:
    DrawList kept_;
    bool known_ = false;
};

}  // namespace app
