#include "engine/ui/Selectable.h"

namespace engine {

void Selectable::Awake() { interactable = params().value("interactable", interactable); }

}  // namespace engine
