#include "ludo/PlayerController.h"

#include <algorithm>

#include "core/Format.h"
#include "core/GlobalVariables.h"
#include "core/Socket.h"
#include "engine/Params.h"
#include "engine/Trigger2D.h"
#include "engine/Tween.h"
#include "ludo/GameManager.h"
#include "ludo/MatchSound.h"
#include "ludo/PathController.h"
#include "ludo/PlayerData.h"
#include "ludo/SeparatePathController.h"

namespace ludo {

using core::GlobalVariables;

namespace {
constexpr std::size_t kSafeStretchStart = 50;
// Longer than the slide, so the token rests on a point before its next step; a roll of 6 takes
// about 6 x 0.25 = 1.5 seconds.
constexpr double kStepWait = 0.25;
constexpr double kStepSlide = 0.15;
constexpr double kReturnSlide = 0.05;

std::string seatLabel() { return GlobalVariables::LocalUser == 0 ? "r-" : "y-"; }

// A point's id as the server names it: home-stretch points ("Safe 3") carry their seat's label.
std::string pointId(const PathController& point, int seat) {
    const std::string& name = point.element().name();
    if (name.starts_with("Safe ")) return std::string(seat == 0 ? "r" : "y") + "-s-" + name.substr(5);
    return name;
}
}  // namespace

void PlayerController::Awake() {
    Offset = engine::Vec3{params().value("offsetX", Offset.x), params().value("offsetY", Offset.y), 0};
    StepSound = params().value("StepSound", StepSound);
    HomeSound = params().value("HomeSound", HomeSound);
    DieSound = params().value("DieSound", DieSound);
    if (auto* collider = element().getComponent<engine::Collider2D>())
        collider->onTriggerEnter.add([this](engine::Collider2D& other) { OnTriggerEnter2D(other); });
}

void PlayerController::Start() { setUp(); }

// The token's place on the board. Also run on demand: a move or a re-join's placement can reach
// a token in the frame where the board first appears, before its Start.
void PlayerController::setUp() {
    // StartingAtHome below would otherwise pull the token home again when Start comes after
    // placeAt or after a first move.
    if (setUp_) return;
    setUp_ = true;
    if (auto* container = element().parent(); container && container->parent())
        playerData = container->parent()->getComponent<PlayerData>();
    basPos = &ref<PathController>("basPos");
    _path = &ref<SeparatePathController>("_path");
    remainStepCounter = static_cast<std::uint8_t>(_path->playerPath.size());
    SafePathSteps.assign(_path->playerPath.begin() + std::min(kSafeStretchStart, _path->playerPath.size()),
                         _path->playerPath.end());
    StartingAtHome();
}

void PlayerController::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.element().getComponent<PathController>()) return;  // only board points name a position
    PlayerCurrntPosition = other.element().name();
}

bool PlayerController::ownedByLocalPlayer() const {
    auto* gm = GameManager::Instance;
    return gm && !gm->LocalUserId.empty() && seat == GlobalVariables::LocalUser;
}

void PlayerController::OnMouseDown() {
    auto* gm = GameManager::Instance;
    if (!gm || !gm->IsPlayerTurn || !ownedByLocalPlayer()) return;
    if (finished_) return;  // its counter has wrapped; the server refuses such a move anyway
    gm->tokenTapped(*this);
}

void PlayerController::OnPlayerTouch(int index, const std::string& /*PathName*/, int roll) {
    auto* gm = GameManager::Instance;
    if (!gm) return;
    setUp();
    // A local move walks the roll of the open dice phase only, never the one before it.
    bool ready = gm->isDiceRolled && gm->IsPlayerTurn && gm->hasRollOfThisPhase();
    // The opponent's walk still under way ends at the server's point first; the tap is the player's.
    if (ready && gm->isMoving && !gm->localTokenWalking()) gm->settleWalks();
    bool mayMove = ready && !gm->isMoving;
    if (mayMove && isBusy()) gm->settleWalks();  // e.g. still walking home after a capture: it moves from home
    if (mayMove && remainStepCounter >= roll) {
        int position = 0;
        if (auto whole = core::parseInt(PlayerCurrntPosition)) {
            position = *whole;
            isSafeZone = false;
        } else if (PlayerCurrntPosition.find("Safe") != std::string::npos) {
            isSafeZone = true;
            auto at = PlayerCurrntPosition.find("Safe ");
            position = at == std::string::npos ? 0 : core::parseInt(PlayerCurrntPosition.substr(at + 5)).value_or(0);
        }
        // Flags first: a move of no steps ends inside the call and clears them again.
        // The capture flag of an earlier answer says nothing about this move.
        gm->isAbletoKill = false;
        answered_ = false;
        gm->isMoving = true;
        isPlayerMoving = true;
        OnTurnStart(index + 1, position, roll);
        return;
    }
    if (gm->IsPlayerTurn) return;
    gm->isMoving = true;
    isPlayerMoving = true;
    StartCoroutine(DelayMove(roll));
}

std::string PlayerController::turnPosition(int PlayerLastPos) const {
    if (isSafeZone) return seatLabel() + "s-" + std::to_string(PlayerLastPos);
    return std::to_string(PlayerLastPos);
}

void PlayerController::OnTurnStart(int PlayerIndex, int PlayerLastPos, int roll) {
    nlohmann::ordered_json data;
    data["token"] = seatLabel() + std::to_string(PlayerIndex);
    data["position"] = turnPosition(PlayerLastPos);
    if (core::Socket::Instance && GameManager::Instance)
        core::Socket::Instance->SendEvent(core::SocketEvent::TURN, data, GameManager::Instance->phaseEndsAt());
    StartCoroutine(DelayMove(roll));
}

// `dice`: the roll this move was made with (the next roll may arrive while the token steps).
engine::Routine PlayerController::DelayMove(int dice) {
    auto& gm = *GameManager::Instance;
    if (steps && !steps->player.empty()) {
        steps->remove(this);
        steps->arrangeTokens();
    }
    const int phase = gm.dicePhases();
    if (remainStepCounter < dice) {
        gm.isMoving = false;
        isPlayerMoving = false;
        co_return;
    }
    walkStepsLeft_ = dice;
    walkPhase_ = phase;
    while (walkStepsLeft_ > 0) {
        takeStep();
        co_await engine::wait(kStepWait);
    }
    endWalk();
}

void PlayerController::takeStep() {
    --walkStepsLeft_;
    MoveOneStep(*_path->playerPath[moveCounter % _path->playerPath.size()]);
    if (steps == _path->enterEndPoint) {
        playSound(HomeSound);
        finished_ = true;
        if (playerData) ++playerData->numberOFWinPlayerCounter;
    }
}

void PlayerController::endWalk() {
    auto& gm = *GameManager::Instance;
    // A dice phase opened while the token walked (an extra turn) owns the roll flag now.
    if (gm.dicePhases() == walkPhase_) gm.isDiceRolled = false;
    gm.isMoving = false;
    isPlayerMoving = false;
    // The token must be listed before the capture check, which gives up on a point holding fewer
    // than two tokens.
    steps->player.push_back(this);
    steps->arrangeTokens();
    if (steps->isCanNotKillPoint) return;
    // A slow network: the walk can end before the server's answer says whether it captured.
    if (!answered_) {
        // Keeps isBusy true until OnMoveAnswered takes it up. Only a local move clears answered_,
        // so other walks go straight to the check.
        captureCheckPending_ = steps;
        return;
    }
    CheckForKillPlayer(*steps);
}

void PlayerController::finishWalk() {
    if (!returningHome_ && !isPlayerMoving) return;
    // The suspended coroutine has to go first, or it would wake later and end the walk a second
    // time, listing the token twice. With 4 steps still to take, the loop below takes all 4 now,
    // each slide replacing the one before.
    StopAllCoroutines();
    if (returningHome_) {
        endReturnHome();
    } else {
        while (walkStepsLeft_ > 0) takeStep();
        endWalk();
    }
    if (steps) PlayerCurrntPosition = steps->element().name();  // the point its slide would have touched last
}

void PlayerController::OnMoveAnswered() {
    answered_ = true;
    // Cleared before use so that the check runs once. With nothing pending, a walk still under way
    // does the check itself in endWalk; a token that has left the point since is not checked.
    auto* point = std::exchange(captureCheckPending_, nullptr);
    if (point && point == steps) CheckForKillPlayer(*point);
}

void PlayerController::MoveOneStep(PathController& point) {
    steps = &point;
    slideTo(point, {}, kStepSlide);
    engine::Tweens::current().scale(element(), {1.3f, 1.3f, 1}, 0.1).setEase(engine::Ease::Linear).setLoops(2, engine::LoopType::Yoyo);
    movedSteps.push_back(&point);
    playSound(StepSound);
    auto length = _path->playerPath.size();
    // moveCounter is the index of the next point. On a path of 57 the first step gives 1 with 56
    // left; the last gives (56 + 1) % 57 = 0 with 57 left, just like a token at home, so finished_
    // has to tell the two apart.
    moveCounter = static_cast<std::uint8_t>((moveCounter + 1) % length);
    remainStepCounter = static_cast<std::uint8_t>(length - moveCounter);
}

void PlayerController::CheckForKillPlayer(PathController& point) {
    if (point.player.size() <= 1 || !GameManager::Instance->isAbletoKill) return;
    // A separate list, since a token that gets home removes itself from point.player.
    std::vector<PlayerController*> captured;
    for (auto* token : point.player)
        if (token->seat != seat) captured.push_back(token);
    int n = static_cast<int>(captured.size());
    for (auto* token : captured) token->returningHome_ = true;
    for (int i = 0; i < n; ++i) {
        // The trail reversed: a token that went home, A, B now walks B, A, home.
        std::vector<PathController*> walk(captured[i]->movedSteps.rbegin(), captured[i]->movedSteps.rend());
        captured[i]->movedSteps = walk;
        // The walk home belongs to the captured token: placing that token ends it, placing this one does not.
        captured[i]->StartCoroutine(captured[i]->DelayReturnHome(std::move(walk), &point));
    }
    playSound(DieSound);
}

// The walk is taken by value because it must outlive the caller's loop. A token 20 steps out
// covers 21 points, home included, at 0.05 seconds each, so about 1.05 seconds plus one last wait.
engine::Routine PlayerController::DelayReturnHome(std::vector<PathController*> walk, PathController* capturePoint) {
    if (!GameManager::Instance->isAbletoKill) {
        returningHome_ = false;
        co_return;
    }
    returnPoint_ = capturePoint;
    for (auto* point : walk) {
        slideTo(*point, {}, kReturnSlide);
        co_await engine::wait(kReturnSlide);
    }
    co_await engine::wait(kReturnSlide);
    endReturnHome();
}

// The timed walk home and finishWalk both end here. The token stays on the capture point's list
// until now, and it is removed before that point is rearranged, or the rearranging would slide it
// back there.
void PlayerController::endReturnHome() {
    returningHome_ = false;
    StartingAtHome();
    if (auto* point = std::exchange(returnPoint_, nullptr)) {
        point->remove(this);
        point->arrangeTokens();
    }
}

void PlayerController::PlayersGatherAtOnePoint() {
    if (steps) steps->arrangeTokens();
}

void PlayerController::StartingAtHome() {
    steps = basPos;
    element().position = localPositionOf(*basPos) + Offset;
    movedSteps = {basPos};
    if (std::find(basPos->player.begin(), basPos->player.end(), this) == basPos->player.end()) basPos->player.push_back(this);
    basPos->arrangeTokens();
    element().position.y -= 0.5f;  // glides up into place
    moveCounter = 0;
}

std::string PlayerController::positionId() const {
    if (!steps || steps == basPos || (!finished_ && moveCounter == 0)) return "0";
    return pointId(*steps, seat);
}

std::optional<int> PlayerController::progressOf(const std::string& id) {
    setUp();
    if (id == "0") return 0;
    for (std::size_t i = 0; i < _path->playerPath.size(); ++i)
        if (pointId(*_path->playerPath[i], seat) == id) return static_cast<int>(i) + 1;
    return std::nullopt;
}

void PlayerController::placeAt(int progress) {
    setUp();
    // Stopped coroutines can no longer clear their own flags, so these are reset by hand.
    StopAllCoroutines();
    isPlayerMoving = false;
    returningHome_ = false;
    returnPoint_ = nullptr;
    walkStepsLeft_ = 0;
    answered_ = true;
    captureCheckPending_ = nullptr;
    auto length = _path->playerPath.size();
    // During a walk home steps is still the capture point, so this takes the token off that list
    // too; in mid-walk the token is on no path point's list and nothing is removed.
    if (steps) {
        steps->remove(this);
        steps->arrangeTokens();
    }
    finished_ = static_cast<std::size_t>(progress) >= length;
    if (progress <= 0) {
        StartingAtHome();
        remainStepCounter = static_cast<std::uint8_t>(length);
        PlayerCurrntPosition.clear();
        return;
    }
    // With 57 points, progress 20 stands on playerPath[19] with moveCounter 20 and 37 left; 57
    // stands on playerPath[56] with moveCounter 0. The trail is rebuilt as well, so that a later
    // capture can walk home from here.
    auto p = std::min<std::size_t>(static_cast<std::size_t>(progress), length);
    movedSteps.assign(1, basPos);
    movedSteps.insert(movedSteps.end(), _path->playerPath.begin(), _path->playerPath.begin() + static_cast<long>(p));
    steps = _path->playerPath[p - 1];
    moveCounter = static_cast<std::uint8_t>(p % length);
    remainStepCounter = static_cast<std::uint8_t>(length - moveCounter);
    PlayerCurrntPosition = steps->element().name();
    steps->player.push_back(this);
    steps->arrangeTokens();
}

// Undoes the parent's position and scale: with the parent at x 10 and scale 2, a point at x 16
// becomes 3. A zero scale leaves the difference undivided.
engine::Vec3 PlayerController::localPositionOf(const PathController& point) const {
    engine::Vec3 world = point.element().worldPosition();
    engine::Element* parent = element().parent();
    if (!parent) return world;
    engine::Vec3 origin = parent->worldPosition();
    engine::Vec3 s = parent->worldScale();
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    return {div(world.x - origin.x, s.x), div(world.y - origin.y, s.y), 0};
}

void PlayerController::slideTo(const PathController& point, engine::Vec3 extra, double seconds, engine::Vec3 offset) {
    engine::Tweens::current().kill(element(), engine::TweenKind::Move);  // the newest slide wins
    engine::Tweens::current().move(element(), localPositionOf(point) + offset + extra, seconds);
}

}  // namespace ludo
