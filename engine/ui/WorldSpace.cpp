/*
 * Climbs from the element itself through its parents, so the nearest marked one wins.
 */
#include "engine/ui/WorldSpace.h"

namespace engine {

Element* worldSpaceOf(const Element& e) {
    for (auto* p = const_cast<Element*>(&e); p; p = p->parent())
        if (p->getComponent<WorldSpace>()) return p;
    return nullptr;
}

}  // namespace engine
