#pragma once
// One board point (a point of a path or a home spot): the tokens standing on it, in the order
// they arrived, and whether a landing here may capture.

#include <vector>

#include "engine/Component.h"

namespace ludo {

class PlayerController;

class PathController : public engine::Component {
public:
    bool isCanNotKillPoint = false;
    std::vector<PlayerController*> player;

    void Awake() override;
    // Slides the tokens on this point side by side around it (the first four are placed).
    void arrangeTokens();
    void remove(PlayerController* token);
};

}  // namespace ludo
