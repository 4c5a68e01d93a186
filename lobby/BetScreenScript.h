#pragma once
// The stake table: rows from the server, only free tables in free-play-only mode.

#include <nlohmann/json.hpp>
#include <string>

#include "engine/Component.h"

namespace lobby {

class BetScreenScript : public engine::Component {
public:
    std::string betRowTemplate;  // prefab name
    engine::Element* betParent = nullptr;

    void Awake() override;
    void Start() override;
    void SetBetData(const nlohmann::json& rows);

private:
    engine::Routine LudoTable();
};

}  // namespace lobby
