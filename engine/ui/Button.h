#pragma once

#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
public:
    Event<> onClick;
    // A press by the user: ignored when the button is not interactable or not shown.
    bool press();
};

}  // namespace engine
