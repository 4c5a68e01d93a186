/*
 * Switches two particle elements on and off together with one sound; Awake must run first, since
 * it fills the element pointers both effect methods use.
 */
#include "ludo/PhotonNetworkManager.h"

#include "engine/Params.h"
#include "ludo/MatchSound.h"

namespace ludo {

void PhotonNetworkManager::Awake() {
    Instance = this;
    playerParticle = &refElement("playerParticle");
    opponentParticle = &refElement("opponentParticle");
    particleSound = params().value("particleSound", particleSound);
}

void PhotonNetworkManager::OnDestroy() {
    // A newer instance may have taken over Instance in its own Awake; it stays registered.
    if (Instance == this) Instance = nullptr;
}

void PhotonNetworkManager::playEffects() {
    playerParticle->setActive(true);
    opponentParticle->setActive(true);
    playSound(particleSound);
}

void PhotonNetworkManager::stopEffects() {
    playerParticle->setActive(false);
    opponentParticle->setActive(false);
    if (auto* audio = ui::AudioManager::getInstance()) audio->StopSound(particleSound);
}

}  // namespace ludo
