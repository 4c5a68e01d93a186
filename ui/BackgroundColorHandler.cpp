/*
 * Sets a fixed 20 by 20 scale at start, without reading the screen size.
 */
#include "ui/BackgroundColorHandler.h"

namespace ui {

void BackgroundColorHandler::Start() { element().scale = {20, 20, 1}; }

}  // namespace ui
