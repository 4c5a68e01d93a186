/*
 * Animates a dice and, for the local player, sends the roll request. A tap goes through
 * OnMouseDown and PlayDice to Play(true); an opponent's roll enters at DummyRollDice and runs
 * Play(false). The value itself comes from GameManager, which stores the server's answer in
 * DiceCount. The dice phase number tells a roll of the current phase from one that has been
 * overtaken.
 */
#include "ludo/DiceController.h"

#include <random>

#include "core/Socket.h"
#include "engine/Params.h"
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
    // The dice sits two levels below the element that carries its player's data.
    if (auto* holder = element().parent(); holder && holder->parent()) playerData = holder->parent()->getComponent<PlayerData>();
    gameManager = findPath("**/GameManager").getComponent<GameManager>();
}

void DiceController::OnMouseDown() {
    if (!gameManager || !gameManager->IsDicePlayerTurn) return;
    if (!gameManager->isLocalSide(playerData)) return;
    PlayDice(0);
}

void DiceController::PlayDice(int /*rnd*/) {
    // Checked and set before sending, so quick taps send one request per phase. GameManager clears
    // both flags when a new phase opens or the request could not be sent.
    if (gameManager->isDiceRolling || gameManager->isDiceRolled) return;
    gameManager->isDiceRolling = true;
    if (core::Socket::Instance)
        core::Socket::Instance->SendEvent(core::SocketEvent::ROLL_DICE, nlohmann::ordered_json::object(), gameManager->phaseEndsAt());
    StartCoroutine(Play(true));
}

void DiceController::DummyRollDice() {
    // An opponent's roll can arrive in the frame where the board first appears, before Start.
    if (!gameManager) Start();
    StartCoroutine(Play(false));
}

void DiceController::showTumbleFrame() {
    const auto& frames = gameManager->diceAnimationSprites;
    if (!frames.empty()) diceImage->sprite = frames[std::uniform_int_distribution<std::size_t>(0, frames.size() - 1)(tumbleRandom())];
}

engine::Routine DiceController::Play(bool local) {
    diceAnim = true;
    // Remembered at the start, because a new phase may open while the routine is suspended.
    const int phase = gameManager->dicePhases();
    std::string restingBefore = diceImage->sprite;
    playSound(rollSound);
    engine::Tweens::current().punchScale(element(), {0.5f, 0.5f, 0.5f}, 0.75, 1, 1);
    // With the default delay of 0.033 s, fifteen frames and the extra wait below last about 0.53
    // s.
    for (int i = 0; i < kTumbleFrames; ++i) {
        showTumbleFrame();
        co_await engine::wait(yieldDelay);
    }
    co_await engine::wait(yieldDelay);
    // A late answer: rest on the face shown before and wait for this phase's value (or its end).
    auto waiting = [this, local, phase] {
        // The wait ends when the value arrives, another phase opens or the result panel shows;
        // without the last two, a lost answer would leave it waiting for good.
        return local && !gameManager->hasRollOfThisPhase() && gameManager->dicePhases() == phase &&
               !gameManager->GameWinPanle->activeInHierarchy();
    };
    if (waiting()) {
        diceImage->sprite = restingBefore;
        // Capturing `waiting` by reference is sound because the lambda lives in this coroutine's
        // frame, which outlasts the wait.
        co_await engine::until([&waiting] { return !waiting(); });
    }
    int value = gameManager->DiceCount;
    // No value in this match yet: rest on the face shown before the roll.
    diceImage->sprite = value >= 1 && value <= static_cast<int>(gameManager->diceSprites.size())
                            ? gameManager->diceSprites[value - 1]
                            : restingBefore;
    diceAnim = false;
    // Only a roll that still belongs to the open phase may mark the dice as rolled. A late routine
    // would otherwise block the tap of the next phase.
    if (local && gameManager->dicePhases() == phase && gameManager->hasRollOfThisPhase() && gameManager->IsDicePlayerTurn) {
        gameManager->isDiceRolling = false;
        gameManager->isDiceRolled = true;
    }
}

}  // namespace ludo
