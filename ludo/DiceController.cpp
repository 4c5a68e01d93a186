#include "ludo/DiceController.h"

#include <random>

#include "core/Socket.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"
#include "ludo/GameManager.h"
#include "ludo/MatchSound.h"
#include "ludo/PlayerData.h"

namespace ludo {

namespace {
constexpr int kTumbleFrames = 15;

std::mt19937& tumbleRandom() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}
}  // namespace

void DiceController::Awake() {
    diceImage = element().getComponent<engine::Image>();
    if (!diceImage) throw engine::LayoutError(describe() + ": a dice needs an Image");
    yieldDelay = params().value("yieldDelay", yieldDelay);
    rollSound = params().value("rollSound", rollSound);
}

void DiceController::Start() {
    if (auto* holder = element().parent(); holder && holder->parent()) playerData = holder->parent()->getComponent<PlayerData>();
    gameManager = findPath("**/GameManager").getComponent<GameManager>();
}

void DiceController::OnMouseDown() {
    if (!gameManager || !gameManager->IsDicePlayerTurn) return;
    if (!playerData || playerData->element().name() != gameManager->LocalUserName) return;
    PlayDice(0);
}

void DiceController::PlayDice(int /*rnd*/) {
    if (gameManager->isDiceRolling || gameManager->isDiceRolled) return;
    gameManager->isDiceRolling = true;
    if (core::Socket::Instance) core::Socket::Instance->SendEvent(core::SocketEvent::ROLL_DICE);
    StartCoroutine(Play());
}

void DiceController::DummyRollDice() { StartCoroutine(Play()); }

engine::Routine DiceController::Play() {
    diceAnim = true;
    std::string restingBefore = diceImage->sprite;
    playSound(rollSound);
    engine::Tweens::current().punchScale(element(), {0.5f, 0.5f, 0.5f}, 0.75, 1, 1);
    const auto& frames = gameManager->diceAnimationSprites;
    for (int i = 0; i < kTumbleFrames; ++i) {
        if (!frames.empty()) diceImage->sprite = frames[std::uniform_int_distribution<std::size_t>(0, frames.size() - 1)(tumbleRandom())];
        co_await engine::wait(yieldDelay);
    }
    co_await engine::wait(yieldDelay);
    int value = gameManager->DiceCount;
    // No value in this match yet: rest on the face shown before the roll.
    diceImage->sprite = value >= 1 && value <= static_cast<int>(gameManager->diceSprites.size())
                            ? gameManager->diceSprites[value - 1]
                            : restingBefore;
    diceAnim = false;
    if (gameManager->IsDicePlayerTurn) {
        gameManager->isDiceRolling = false;
        gameManager->isDiceRolled = true;
    }
}

}  // namespace ludo
