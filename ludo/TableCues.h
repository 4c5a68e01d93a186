#pragma once
// The table and the opponent before play: while searching, the stake and the prize of the table
// ("Entry ₹10 · Win ₹19", "Free table: no entry fee"); once the opponent is found, their name and
// avatar under "Opponent found".

#include <cstdint>
#include <string>

#include "engine/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace ludo {

class TableCues : public engine::Component {
public:
    void Awake() override;
    void Start() override;
    void Update(float dt) override;

    // The searching panel's words for a table of `stake` whole rupees.
    static std::string tableText(std::int64_t stake);

private:
    engine::Text* tableText_ = nullptr;
    engine::Element* foundPanel_ = nullptr;
    engine::Text* foundName_ = nullptr;
    engine::Image* foundAvatar_ = nullptr;
};

}  // namespace ludo
