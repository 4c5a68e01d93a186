#pragma once
// Marks a subtree as world objects: positions and sizes in world units, drawn through the main
// camera (whose half-height fits the aspect ratio) instead of in canvas units.

#include "engine/Component.h"

namespace engine {

class WorldSpace : public Component {};

// The WorldSpace element at or above `e`, or null for canvas elements.
Element* worldSpaceOf(const Element& e);

}  // namespace engine
