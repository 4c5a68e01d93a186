#pragma once
// The result in the local player's words, above the winner's and loser's cards: the headline
// ("You won ₹19", "You lost ₹10", the free-table wording), why, the card's colour by the outcome
// and the "YOU" mark under the local player's picture.

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "ludo/ResultWords.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace ludo {

class ResultBanner : public engine::Component {
public:
    void Awake() override;
    // The server's result as `localUserId` sees it; the stake is the one stored for this match.
    void show(const Winner& result, const std::string& localUserId);

private:
    engine::Text *headline_ = nullptr, *detail_ = nullptr;
    engine::Image* card_ = nullptr;
    engine::Element* youMark_ = nullptr;
    engine::Color wonCard_{0.11f, 0.37f, 0.13f, 1}, lostCard_{0.42f, 0.13f, 0.13f, 1}, neutralCard_{0.2f, 0.24f, 0.3f, 1};
    engine::Color wonHeadline_{1, 0.76f, 0.03f, 1}, lostHeadline_{1, 1, 1, 1};
    float winnerX_ = -250, loserX_ = 250;
};

}  // namespace ludo
