/*
 * Runs the turn countdown as a coroutine that drains one side's timer image and lights its
 * highlighter. Timer finds the GameManager and starts the coroutine, which resets both sides,
 * redraws once a frame and resets them again at the end.
 */
#include "ludo/TimerManager.h"

#include <algorithm>

#include "core/GlobalVariables.h"
#include "engine/Params.h"
#include "engine/Scheduler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutParams.h"
#include "ludo/GameManager.h"

namespace ludo {

void TimerManager::Awake() {
    First = engine::colorParam(params(), "First", First);
    Second = engine::colorParam(params(), "Second", Second);
    totalTime = params().value("totalTime", totalTime);
}

void TimerManager::Timer(float time) {
    if (!gameManager) gameManager = GameManager::Instance;
    // Without a GameManager no countdown starts, which lets the methods below use the pointer
    // unchecked.
    if (!gameManager) return;
    StartCoroutine(TimerCotroller(time));
}

void TimerManager::resetSides() {
    auto& gm = *gameManager;
    gm.FirstTimerImage->fillAmount = 1;
    gm.SecondTimerImage->fillAmount = 1;
    gm.FirstHighLighterImage->element().setActive(false);
    gm.SecondHighLighterImage->element().setActive(false);
}

void TimerManager::showTurn(float time, float t0) {
    auto& gm = *gameManager;
    // The last step can take the time below 0, and the clamp makes that an empty fill. With 2.5 of
    // 10 seconds left the fill is 0.25.
    float fill = t0 == 0 ? 0 : std::clamp(time / t0, 0.0f, 1.0f);
    // Read anew each frame, so the fill follows the turn flags during a countdown.
    bool local = gm.IsDicePlayerTurn || gm.IsPlayerTurn;
    engine::Image& timer = local ? *gm.FirstTimerImage : *gm.SecondTimerImage;
    engine::Image& highlighter = local ? *gm.FirstHighLighterImage : *gm.SecondHighLighterImage;
    timer.fillAmount = fill;
    if (core::GlobalVariables::LocalUser == 0) highlighter.color = local ? First : Second;
    highlighter.element().setActive(true);
}

engine::Routine TimerManager::TimerCotroller(float time) {
    const float t0 = time;
    resetSides();
    if (gameManager->GameWinPanle->activeInHierarchy()) {
        resetSides();
        co_return;
    }
    while (time > 0) {
        time -= engine::Scheduler::current().frameDelta();
        co_await engine::endOfFrame();
        showTurn(time, t0);
    }
    resetSides();
}

}  // namespace ludo
