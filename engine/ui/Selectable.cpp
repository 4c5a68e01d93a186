/*
 * Loads whether the control may be operated, keeping the current setting by default.
 */
#include "engine/ui/Selectable.h"

#include "engine/Params.h"

namespace engine {

void Selectable::applyParams() { interactable = params().value("interactable", interactable); }

}  // namespace engine
