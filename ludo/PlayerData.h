#pragma once
// One side of the board: named after the player it is seated for; holds four tokens.
// Which player that is goes by seat and user id: display names may be equal.

#include <string>
#include <vector>

#include "engine/Component.h"

namespace ludo {

class PlayerController;

class PlayerData : public engine::Component {
public:
    int numberOFWinPlayerCounter = 0;
    int seat = -1;       // the seat of the player it is seated for; -1 before seating
    std::string userId;  // that player's user id
    std::vector<PlayerController*> players;

    void Awake() override;
};

}  // namespace ludo
