#pragma once
// Turn changes come only from the server; these stay for the controls that call them.

#include "engine/Component.h"

namespace ludo {

class TurnManager : public engine::Component {
public:
    void ChangeTurn() {}
    void ReapetTurn() {}
};

}  // namespace ludo
