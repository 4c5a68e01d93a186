#pragma once
// The engine's frame: one clock, tweens, component registry and stage, run in a fixed order.

#include <functional>
#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Scheduler.h"
#include "engine/Stage.h"
#include "engine/Tween.h"

namespace engine {

class Engine {
public:
    explicit Engine(std::string assetsDir);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    static Engine& current();

    Scheduler scheduler;
    Tweens tweens;
    ComponentRegistry registry;
    Stage stage;

    // One frame: clock, Start/Update, per-frame updates, tweens, routines and timers,
    // end-of-frame routines, deferred destruction and screen switches.
    void frame(double dt);
    void frameNanos(Scheduler::Nanos dt);
    // Seconds until the engine next needs a frame, judged after a frame: 0 while a tween runs,
    // a component animates or a routine waits for a frame or a condition; else the next timer,
    // delayed action or repeating invocation (a very large number when there is none). Input and
    // network events need a frame of their own whenever they come.
    double nextFrameIn() const;
    // Plays `seconds` of frames of `step` seconds each; the last frame takes the remainder.
    // The default step of 1/64 s is exact in nanoseconds and in binary, so common durations
    // (0.25, 0.5, 1.5 s) end exactly on a frame. `afterFrame` runs after each frame (tests
    // deliver fake I/O there).
    static constexpr double kTestFrame = 1.0 / 64.0;
    void advance(double seconds, double step = kTestFrame, const std::function<void()>& afterFrame = {});

private:
    Engine* previous_ = nullptr;
};

}  // namespace engine
