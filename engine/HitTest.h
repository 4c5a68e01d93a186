#pragma once
// Taps on the display: the topmost element under the point that takes rays (an image that is a
// raycast target, a control or a tappable world object) receives it; the nearest control at or
// above that element handles it. A panel over a button therefore blocks taps on the button.

#include <vector>

#include "engine/Element.h"
#include "engine/View.h"

namespace engine {

// The element whose control a tap at `pixel` reaches, or null (nothing there, or blocked).
Element* tapTarget(const View& view, const std::vector<Element*>& roots, Vec2 pixel);

// Operates the element's control as a tap does: presses a button, flips a toggle, selects an
// input, calls OnMouseDown of tappable components. False when it has none it may operate.
bool tapElement(Element& e);

// The element's control, if any: a Selectable or a Tappable component.
bool hasControl(const Element& e);

}  // namespace engine
