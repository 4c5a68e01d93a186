/*
 * Fills its labels from a server row and passes a tapped stake on to the menu.
 */
#pragma once
// One row of the stake table.

#include <nlohmann/json.hpp>

#include "engine/Component.h"

namespace engine {
class Text;
}

namespace lobby {

class BetScript : public engine::Component {
public:
    // These labels are null until Awake finds them, so Fill and OnBetSelectClick must come later.
    engine::Text* _title = nullptr;
    engine::Text* _reward = nullptr;
    engine::Text* _bonus = nullptr;
    engine::Text* _amount = nullptr;
    engine::Text* _online_player = nullptr;

    void Awake() override;
    void Fill(const nlohmann::json& row, bool free);
    void OnBetSelectClick();

private:
    // Returns a reference because a missing label throws instead of giving null.
    engine::Text& child(const char* name);
};

}  // namespace lobby
