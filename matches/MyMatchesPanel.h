#pragma once
// "My matches": the player's last matches from the index of finished matches, newest first,
// each with its local date and time, the table, the opponent, the result and its reason; a
// row replays its match or saves its journal lines for support. The match record's switch.

#include <vector>

#include "engine/Component.h"
#include "matches/MatchIndex.h"

namespace engine {
class Text;
}

namespace matches {

class MyMatchesPanel : public engine::Component {
public:
    static constexpr std::size_t kShown = 50;

    void Awake() override;
    void OnEnable() override;

    void replay(const IndexedMatch& m);
    void exportFor(const IndexedMatch& m);

private:
    void fill();
    void fillRow(engine::Element& row, const IndexedMatch& m);
    void showSwitch();
    engine::Element *content_ = nullptr, *empty_ = nullptr;
    engine::Text* switchLabel_ = nullptr;
    std::vector<IndexedMatch> shown_;
};

}  // namespace matches
