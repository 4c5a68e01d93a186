#pragma once
// The searching screen's opponent-found effect: two particle effects, each with its sound.

#include <string>

#include "engine/Component.h"

namespace ludo {

class PhotonNetworkManager : public engine::Component {
public:
    static inline PhotonNetworkManager* Instance = nullptr;
    engine::Element* playerParticle = nullptr;
    engine::Element* opponentParticle = nullptr;
    std::string particleSound = "player_joined";

    void Awake() override;
    void OnDestroy() override;
    void playEffects();
    void stopEffects();
};

}  // namespace ludo
