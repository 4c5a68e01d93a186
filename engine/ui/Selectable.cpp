/*
 * Reads whether a control accepts the user; an absent key keeps the current setting.
 */
#include "engine/ui/Selectable.h"

namespace engine {

void Selectable::applyParams() { interactable = params().value("interactable", interactable); }

}  // namespace engine
