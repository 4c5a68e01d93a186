#pragma once
// A token: walks its seat's path one point at a time, tells the server about a local move,
// fans out with the tokens it shares a point with, captures and walks home when captured.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/Tappable.h"

namespace engine {
class Collider2D;
}

namespace ludo {

class PathController;
class PlayerData;
class SeparatePathController;

class PlayerController : public engine::Component, public engine::Tappable {
public:
    PathController* steps = nullptr;
    PathController* basPos = nullptr;
    SeparatePathController* _path = nullptr;
    std::uint8_t moveCounter = 0;
    std::uint8_t remainStepCounter = 0;
    std::vector<PathController*> movedSteps;
    std::vector<PathController*> SafePathSteps;
    engine::Vec3 Offset{0, 0.4f, 0};
    std::string PlayerCurrntPosition;
    bool isSafeZone = false;
    bool isPlayerMoving = false;
    PlayerData* playerData = nullptr;
    int seat = -1;  // the seat whose set this token belongs to ("r" 0, "y" 1), set by the match
    std::string StepSound = "step";
    std::string HomeSound = "home";
    std::string DieSound = "die";

    void Awake() override;
    void Start() override;
    void OnMouseDown() override;  // the local tap

    // A move of `roll` points: a local tap in the open move phase, or the opponent's move the
    // server reported.
    void OnPlayerTouch(int index, const std::string& PathName, int roll);
    void OnTurnStart(int PlayerIndex, int PlayerLastPos, int roll);
    void PlayersGatherAtOnePoint();
    void StartingAtHome();
    // Puts the token where the server says it stands (`progress` steps from home, 0 at home),
    // stopping any walk: a re-joined match takes the server's board.
    void placeAt(int progress);
    // The token's point as the server names it in TURN positions ("0" at home, "17", "r-s-3").
    std::string positionId() const;
    // The progress of the point the server names `id` on this token's path; nullopt if none.
    std::optional<int> progressOf(const std::string& id);
    // Walking, walking home after a capture, or a local move waiting for its answer's capture flag.
    bool isBusy() const { return isPlayerMoving || returningHome_ || captureCheckPending_; }
    // Ends a walk or a walk home at once, as it would have ended (a capture check included).
    void finishWalk();
    // The server has answered this token's local move (isAbletoKill holds its flag now).
    void OnMoveAnswered();

    int tokenNumber() const { return static_cast<int>(element().childIndex()) + 1; }
    // Stepped onto the final home point; a finished token takes no more taps.
    bool isFinished() const { return finished_; }
    bool canMove(int dice) const { return !finished_ && remainStepCounter >= dice; }
    // Slides to `point` + Offset + `extra`, in the token's parent's units.
    void slideTo(const PathController& point, engine::Vec3 extra, double seconds, engine::Vec3 offset);
    void slideTo(const PathController& point, engine::Vec3 extra, double seconds) { slideTo(point, extra, seconds, Offset); }

private:
    void setUp();
    bool setUp_ = false;
    engine::Routine DelayMove(int roll);
    void MoveOneStep(PathController& point);
    void CheckForKillPlayer(PathController& point);
    // Walks this captured token back along `walk` and home.
    engine::Routine DelayReturnHome(std::vector<PathController*> walk, PathController* capturePoint);
    void endReturnHome();
    void takeStep();
    void endWalk();
    int walkStepsLeft_ = 0;
    int walkPhase_ = 0;
    PathController* returnPoint_ = nullptr;  // where a walk home started
    void OnTriggerEnter2D(engine::Collider2D& other);
    bool ownedByLocalPlayer() const;
    std::string turnPosition(int PlayerLastPos) const;
    engine::Vec3 localPositionOf(const PathController& point) const;

    bool finished_ = false;
    bool placed_ = false;
    bool returningHome_ = false;
    bool answered_ = true;                          // the answer to the latest local move has arrived
    PathController* captureCheckPending_ = nullptr;  // where the walk ended before that answer
};

}  // namespace ludo
