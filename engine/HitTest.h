#pragma once
// Taps on the display: the topmost element under the point that takes rays (an image that is a
// raycast target, a control or a tappable world object) receives it; the nearest control at or
// above that element handles it. A panel over a button therefore blocks taps on the button.

#include <vector>

#include "engine/Element.h"
#include "engine/View.h"

namespace engine {

// A thumb needs this much height. A shown control (button, toggle, input) drawn lower than that
// takes taps in a band of this height around its middle, as Android's touch delegates do: a tap
// that lands on no control goes to the nearest control whose band holds it, unless something
// drawn over that control took the tap (a panel over a button still blocks it).
inline constexpr float kMinTouchDp = 48;

// The element whose control a tap at `pixel` reaches, or null (nothing there, or blocked).
Element* tapTarget(const View& view, const std::vector<Element*>& roots, Vec2 pixel);

// The band of a control in pixels: its bounds grown to kMinTouchDp high around its middle and cut
// by its clip (a scroll list, the display). Without `siblings`, as the hit test grows it; with
// them (the other controls of its parent), also cut where a sibling's own bounds begin, which is
// where a tap reaches the sibling instead: the height a thumb can really use.
Rect touchBand(const View& view, const Element& control, const std::vector<const Element*>& siblings = {});

// Whether the element holds a control that a tap may operate now (shown, interactable).
bool operableControl(const Element& e);

// Operates the element's control as a tap does: presses a button, flips a toggle, selects an
// input, calls OnMouseDown of tappable components. False when it has none it may operate.
bool tapElement(Element& e);

// The element's control, if any: a Selectable or a Tappable component.
bool hasControl(const Element& e);

}  // namespace engine
