/*
 * Connects the replay bar's buttons to the current MatchReplay and shows its state. The replay is
 * fetched anew on each press, since there may be none, and refresh() then rewrites the labels from
 * it. Destroying the bar also ends the replay.
 */
#include "matches/ReplayControls.h"

#include "engine/ui/Text.h"
#include "ludo/GameManager.h"
#include "matches/MatchReplay.h"

namespace matches {

void ReplayControls::Awake() {
    Instance = this;
    caption_ = &ref<engine::Text>("Caption");
    playLabel_ = &ref<engine::Text>("PlayLabel");
    speedLabel_ = &ref<engine::Text>("SpeedLabel");
    bindHandler("OnReplayPlayClick", [this](const std::string&) {
        if (auto* r = MatchReplay::current()) r->pause(!r->paused());
        refresh();
    });
    bindHandler("OnReplayStepClick", [this](const std::string&) {
        if (auto* r = MatchReplay::current()) r->step();
        refresh();
    });
    bindHandler("OnReplaySpeedClick", [this](const std::string&) {
        // Toggles between two speeds: 1 becomes 4, and anything above 1 returns to 1.
        if (auto* r = MatchReplay::current()) r->setSpeed(r->speed() > 1 ? 1 : 4);
        refresh();
    });
    // The board takes no tap during a replay (the layer under the bar holds them): the way out is here.
    bindHandler("OnReplayCloseClick", [](const std::string&) { ludo::GameManager::openScreen("menu"); });
    refresh();
}

void ReplayControls::OnDestroy() {
    // A newer bar may have taken Instance in its Awake; it must not be cleared then.
    if (Instance == this) Instance = nullptr;
    MatchReplay::end();
}

void ReplayControls::showCaption(const std::string& text) { caption_->setFitted(text); }

void ReplayControls::refresh() {
    // Without a replay the labels read "Pause" and "x1".
    auto* r = MatchReplay::current();
    playLabel_->text = r && r->paused() ? "Play" : "Pause";
    speedLabel_->text = r && r->speed() > 1 ? "x4" : "x1";
}

}  // namespace matches
