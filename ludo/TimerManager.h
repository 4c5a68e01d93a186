#pragma once
// The turn countdown: a draining fill on the side whose turn it is, with its highlighter lit.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace ludo {

class GameManager;

class TimerManager : public engine::Component {
public:
    engine::Color First{0.98f, 0.80f, 0.18f, 1};
    engine::Color Second{0.30f, 0.75f, 0.98f, 1};
    float totalTime = 10;
    GameManager* gameManager = nullptr;

    void Awake() override;
    // Starts a new countdown of `time` seconds; one still running is not stopped.
    void Timer(float time);

private:
    engine::Routine TimerCotroller(float time);
    void resetSides();
    void showTurn(float time, float t0);
};

}  // namespace ludo
