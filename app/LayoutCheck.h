#pragma once
// Checks the shown screens against their own layout as the renderer lays them out: every drawn
// element inside the display (scroll-list contents against their list instead), every text
// inside its box, in width and in height, every shown control's touch band (engine/HitTest.h) at
// least 48 dp high. The automation command `check-layout` runs it.

#include <string>
#include <vector>

#include "engine/Element.h"
#include "engine/View.h"

namespace app {

class SceneDrawer;

// One line per fault: the element's path and what lies outside what.
std::vector<std::string> checkLayout(const engine::View& view, const std::vector<engine::Element*>& roots,
                                     SceneDrawer& drawer);

}  // namespace app
