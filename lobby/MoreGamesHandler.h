#pragma once
// The other-games panel.

#include <string>

#include "engine/Component.h"

namespace lobby {

class MoreGamesHandler : public engine::Component {
public:
    engine::Element* panel = nullptr;
    engine::Element* anim = nullptr;
    int fadeTriggers = 0;  // times the animator's "fade" trigger fired

    void Awake() override;
    void ShowMoreGames();
    void GoBackToMenu();
    void OpenPlayStoreGame(const std::string& androidpackageId);
    void OpenAppstoreStoreGame(const std::string& appIdentifier);
};

}  // namespace lobby
