#pragma once
// A dice: the local one sends the roll request when tapped and tumbles until it rests on the
// value the server reported; the opponent's only tumbles.

#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Tappable.h"

namespace engine {
class Image;
}

namespace ludo {

class GameManager;
class PlayerData;

class DiceController : public engine::Component, public engine::Tappable {
public:
    engine::Image* diceImage = nullptr;
    float yieldDelay = 0.033f;
    PlayerData* playerData = nullptr;
    GameManager* gameManager = nullptr;
    bool diceAnim = false;  // the animation is running
    std::string rollSound = "dice_roll";

    void Awake() override;
    void Start() override;
    void OnMouseDown() override;
    void PlayDice(int rnd);
    void DummyRollDice();

private:
    // `local`: the roll of the local player, whose flags only its own phase's value may set.
    engine::Routine Play(bool local);
    void showTumbleFrame();
};

}  // namespace ludo
