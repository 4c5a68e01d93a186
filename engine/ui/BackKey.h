#pragma once
// What the device's back key does while this element is shown: {"type": "BackKey", "onBack":
// [{"handler": "Play", "target": "**/CloseX"}]}. One press goes to one element only, the topmost
// shown element that has a BackKey (the last in draw order), so a dialog over a panel closes the
// dialog alone.

#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {

class BackKey : public Component {
public:
    Event<> onBack;

    // The topmost shown BackKey below `roots` (in draw order), or null.
    static BackKey* topmost(const std::vector<Element*>& roots);
    // When the back key went down this frame, hands the press to the topmost; true when one took it.
    static bool dispatch(const std::vector<Element*>& roots);
};

}  // namespace engine
