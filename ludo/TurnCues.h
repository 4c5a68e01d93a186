#pragma once
// Whose turn it is, on the cards: a label on the side whose turn it is ("Your turn: roll the
// dice", "Opponent's turn"), the frame of that side's dice pulsing while it waits for a roll,
// and a ring on each local token that a tap would move once the local player has rolled.

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace ludo {

class GameManager;
class PlayerController;

class TurnCues : public engine::Component {
public:
    // What the cards show, from the session state.
    enum class Cue { None, LocalRoll, LocalMove, LocalWait, OpponentRoll, OpponentWait };

    static constexpr const char* kLocalRoll = "Your turn: roll the dice";
    static constexpr const char* kLocalMove = "Your turn: move a token";
    static constexpr const char* kLocalWait = "Your turn";
    static constexpr const char* kOpponent = "Opponent's turn";

    void Awake() override;
    void Update(float dt) override;
    Cue cue() const { return cue_; }

private:
    struct Frame {
        engine::Element* element = nullptr;
        engine::Image* image = nullptr;
        engine::Color color;  // as laid out
    };
    Cue currentCue(const GameManager& gm) const;
    void showLabels(Cue cue);
    void pulse(Frame& frame, bool on, double now);
    void markMovable(const GameManager& gm, bool on, double now);
    static Frame frameOf(engine::Element& e);

    engine::Element *localLabel_ = nullptr, *opponentLabel_ = nullptr;
    engine::Text *localText_ = nullptr, *opponentText_ = nullptr;
    Frame localFrame_, opponentFrame_;
    engine::Color pulseColor_{1, 0.76f, 0.03f, 0.9f};
    Cue cue_ = Cue::None;
};

}  // namespace ludo
