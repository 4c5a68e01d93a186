#pragma once
// The leagues of the league server: which one the user has joined, and joining one when none.

#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace social {

struct Leagueinfo {
    int id = 0;
    int participants = 0;
    int amount = 0;
    std::string name;
    int duration = 0;
};
// A league object of the server's answer; nullopt when a field is missing or not a number.
std::optional<Leagueinfo> readLeague(const std::string& jsonText);

class League : public engine::Component {
public:
    // The joined league; none when the user has joined none (or the check failed).
    std::optional<Leagueinfo> info;
    std::vector<engine::Element*> allLeagues;
    std::string sets = "LeagueRow";
    engine::Element* container = nullptr;
    bool hasJoined = false;
    engine::Element* mineIs = nullptr;

    void applyParams() override;
    void Awake() override;
    void OnDisable() override;

    void GetLeague();
    void JoinLeague(int id, engine::Element& button);
    void DeactivateMe(engine::Element& obj);

private:
    engine::Routine Load();
    engine::Routine Join(int id, engine::Element* button);
    void addRow(const Leagueinfo& l);
    void countJoined(engine::Element& button);
    static engine::Text& caption(engine::Element& button);
    bool joining_ = false;
    int loads_ = 0;
};

}  // namespace social
