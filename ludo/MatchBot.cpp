/*
 * Plays by tapping through the same handlers a player's touch would reach. Each frame Update()
 * checks the match's flags for a roll or a move that is due, lets the reaction time pass, then
 * taps the local dice or the first movable token.
 */
#include "ludo/MatchBot.h"

#include "core/GlobalVariables.h"
#include "engine/Params.h"
#include "ludo/DiceController.h"
#include "ludo/GameManager.h"
#include "ludo/PlayerController.h"
#include "ludo/PlayerData.h"

namespace ludo {

void MatchBot::Awake() { reactionSeconds = params().value("reactionSeconds", reactionSeconds); }

DiceController* MatchBot::localDice() const {
    auto* gm = GameManager::Instance;
    for (auto* dice : {gm->baseOfPlayers[0], gm->baseOfPlayers[2]}) {
        auto* side = dice->child(0);
        auto* d = side ? side->getComponentInChildren<DiceController>() : nullptr;
        if (d && gm->isLocalSide(d->playerData)) return d;
    }
    return nullptr;
}

PlayerController* MatchBot::movableToken() const {
    auto movable = GameManager::Instance->movableTokens();
    return movable.empty() ? nullptr : movable.front();
}

void MatchBot::Update(float dt) {
    auto* gm = GameManager::Instance;
    if (!enabled || !gm || gm->GameWinPanle->activeInHierarchy()) return;
    // One tap per dice phase: the phase number remembered at the tap blocks another until it
    // changes.
    bool mayRoll = gm->IsDicePlayerTurn && !gm->isDiceRolling && !gm->isDiceRolled && gm->dicePhases() != rolledInPhase_;
    bool mayMove = gm->IsPlayerTurn && gm->isDiceRolled && !gm->isMoving && gm->movePhaseOpen();
    if (!mayRoll && !mayMove) {
        // A turn that closes early discards the time counted, so the next starts from zero.
        waited_ = 0;
        return;
    }
    // With 0.3 seconds to wait and frames of 0.125, the third frame acts, at 0.375.
    waited_ += dt;
    if (waited_ < reactionSeconds) return;
    waited_ = 0;
    if (mayRoll) {
        rolledInPhase_ = gm->dicePhases();
        if (auto* dice = localDice()) dice->OnMouseDown();
        return;
    }
    if (auto* token = movableToken()) token->OnMouseDown();
}

}  // namespace ludo
