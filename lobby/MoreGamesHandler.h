#pragma once
// The other-games panel. Its opener (the menu's More Games button) is shown only when the panel
// offers a game: an empty panel would be a dead end.

#include <string>

#include "engine/Component.h"

namespace lobby {

class MoreGamesHandler : public engine::Component {
public:
    engine::Element* panel = nullptr;
    engine::Element* anim = nullptr;
    int fadeTriggers = 0;  // times the animator's "fade" trigger fired

    void Awake() override;
    bool offersAGame() const;
    void ShowMoreGames();
    void GoBackToMenu();
    void OpenPlayStoreGame(const std::string& androidpackageId);
    void OpenAppstoreStoreGame(const std::string& appIdentifier);

private:
    engine::Element* opener_ = nullptr;
};

}  // namespace lobby
