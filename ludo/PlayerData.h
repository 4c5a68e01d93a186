#pragma once
// One side of the board: named after the player it is seated for; holds four tokens.

#include <vector>

#include "engine/Component.h"

namespace ludo {

class PlayerController;

class PlayerData : public engine::Component {
public:
    int numberOFWinPlayerCounter = 0;
    std::vector<PlayerController*> players;

    void Awake() override;
};

}  // namespace ludo
