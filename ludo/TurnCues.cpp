/*
 * Derives one cue from the session state each frame and shows it as labels, a pulsing dice frame
 * and rings on movable tokens. Awake resolves the elements and remembers each frame's laid-out
 * colour; Update then asks currentCue and passes the answer on. Labels are rewritten only when the
 * cue changes, while the pulse and the rings are redrawn every frame because they follow the
 * clock.
 */
#include "ludo/TurnCues.h"

#include <algorithm>
#include <cmath>

#include "core/GlobalVariables.h"
#include "engine/Params.h"
#include "engine/Scheduler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutParams.h"
#include "engine/ui/Text.h"
#include "ludo/GameManager.h"
#include "ludo/PlayerController.h"

namespace ludo {

namespace {
constexpr double kPulsePeriod = 0.9;  // seconds
constexpr float kPulseGrowth = 0.14f;  // of the frame's size at the peak
const char* kMarkName = "MoveMark";

// 0 → 1 → 0 over a period, on the engine's clock.
float wave(double now) { return static_cast<float>(0.5 - 0.5 * std::cos(2 * 3.14159265358979 * now / kPulsePeriod)); }

engine::Color mix(engine::Color a, engine::Color b, float t) {
    return {engine::lerp(a.r, b.r, t), engine::lerp(a.g, b.g, t), engine::lerp(a.b, b.b, t), engine::lerp(a.a, b.a, t)};
}

engine::Text& labelText(engine::Element& label) {
    auto* text = label.getComponentInChildren<engine::Text>();
    if (!text) throw engine::LayoutError(label.path() + ": a turn label needs a Text");
    return *text;
}
}  // namespace

TurnCues::Frame TurnCues::frameOf(engine::Element& e) {
    auto* image = e.getComponent<engine::Image>();
    if (!image) throw engine::LayoutError(e.path() + ": a dice frame needs an Image");
    // The colour is saved before any pulse touches it; pulse mixes from it and returns to it.
    return {&e, image, image->color};
}

void TurnCues::Awake() {
    localLabel_ = &refElement("localLabel");
    opponentLabel_ = &refElement("opponentLabel");
    localText_ = &labelText(*localLabel_);
    opponentText_ = &labelText(*opponentLabel_);
    localFrame_ = frameOf(refElement("localFrame"));
    opponentFrame_ = frameOf(refElement("opponentFrame"));
    pulseColor_ = engine::colorParam(params(), "pulseColor", pulseColor_);
    // cue_ starts as None and Update reacts only to a change, so the labels have to be hidden here
    // for the time before the first cue.
    showLabels(Cue::None);
}

TurnCues::Cue TurnCues::currentCue(const GameManager& gm) const {
    if (!gm.isGameStarted || gm.dicePhases() == 0 || gm.GameWinPanle->activeInHierarchy()) return Cue::None;
    // CurrentTurn holds the seat as text, hence the conversion before comparing.
    const bool local = gm.CurrentTurn == std::to_string(core::GlobalVariables::LocalUser);
    if (!local) return gm.rolledThisPhase() ? Cue::OpponentWait : Cue::OpponentRoll;
    if (gm.IsDicePlayerTurn && !gm.isDiceRolling && !gm.isDiceRolled) return Cue::LocalRoll;
    // The move cue needs the roll to belong to the current phase and no token to be moving;
    // otherwise the plain turn label shows.
    if (gm.IsPlayerTurn && gm.isDiceRolled && !gm.isMoving && gm.movePhaseOpen() && gm.hasRollOfThisPhase())
        return Cue::LocalMove;
    return Cue::LocalWait;
}

void TurnCues::Update(float) {
    auto* gm = GameManager::Instance;
    Cue cue = gm ? currentCue(*gm) : Cue::None;
    double now = scheduler().now();
    if (cue != cue_) showLabels(cue);
    cue_ = cue;
    pulse(localFrame_, cue == Cue::LocalRoll, now);
    pulse(opponentFrame_, cue == Cue::OpponentRoll, now);
    if (gm) markMovable(*gm, cue == Cue::LocalMove, now);
}

void TurnCues::showLabels(Cue cue) {
    const bool local = cue == Cue::LocalRoll || cue == Cue::LocalMove || cue == Cue::LocalWait;
    const bool opponent = cue == Cue::OpponentRoll || cue == Cue::OpponentWait;
    localLabel_->setActive(local);
    opponentLabel_->setActive(opponent);
    localText_->text = cue == Cue::LocalRoll ? kLocalRoll : cue == Cue::LocalMove ? kLocalMove : kLocalWait;
    opponentText_->text = kOpponent;
}

void TurnCues::pulse(Frame& frame, bool on, double now) {
    float t = on ? wave(now) : 0;
    // At the peak t is 1 and the frame stands at 1.14 times its size. When off, t is 0, which puts
    // the scale back to 1 after an interrupted pulse.
    float s = 1 + kPulseGrowth * t;
    frame.element->scale = {s, s, 1};
    // The tint begins 0.6 of the way to the pulse colour and reaches it at the peak, so a waiting
    // frame looks different even at its smallest.
    frame.image->color = on ? mix(frame.color, pulseColor_, 0.6f + 0.4f * t) : frame.color;
}

void TurnCues::markMovable(const GameManager& gm, bool on, double now) {
    // The lists are crossed: for local user 0 the local tokens are in SecondPlayer.
    const auto& local = core::GlobalVariables::LocalUser == 0 ? gm.SecondPlayer : gm.FirstPlayer;
    const auto& other = core::GlobalVariables::LocalUser == 0 ? gm.FirstPlayer : gm.SecondPlayer;
    float alpha = 0.55f + 0.45f * wave(now);
    // When the cue is off the list is empty, so the same loop hides the rings left from the last
    // move phase.
    const auto movableTokens = on ? gm.movableTokens() : std::vector<PlayerController*>{};
    for (auto* token : local) {
        auto* mark = token->element().find(kMarkName);
        if (!mark) continue;
        bool movable = std::find(movableTokens.begin(), movableTokens.end(), token) != movableTokens.end();
        mark->setActive(movable);
        if (auto* ring = mark->getComponent<engine::Image>(); ring && movable) ring->setOpacity(alpha);
    }
    for (auto* token : other)
        if (auto* mark = token->element().find(kMarkName)) mark->setActive(false);
}

}  // namespace ludo
