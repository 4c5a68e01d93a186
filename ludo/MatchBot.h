#pragma once
// Plays the local seat by itself (--bot): taps the dice when the server gives it the dice and
// taps a token that can move once the move phase is open, through the same tap handlers.

#include "engine/Component.h"

namespace ludo {

class DiceController;
class PlayerController;

class MatchBot : public engine::Component {
public:
    static inline bool enabled = false;
    float reactionSeconds = 0.3f;

    void Awake() override;
    void Update(float dt) override;
    bool animates() const override { return enabled; }  // counts its reaction time in frames

private:
    DiceController* localDice() const;
    PlayerController* movableToken() const;
    float waited_ = 0;
    int rolledInPhase_ = -1;
};

}  // namespace ludo
