/*
 * Drives one frame as a fixed sequence: the clock moves first, since everything after it uses the
 * new delta, and deferred destruction comes last. Constructing an engine makes it the current one
 * and destroying it reinstates its predecessor, so nested engines must end in reverse order.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Trigger2D.h"

namespace engine {

namespace {
Engine* gCurrent = nullptr;
}

Engine::Engine(std::string assetsDir) : stage(registry, std::move(assetsDir)), previous_(gCurrent) {
    registerEngineComponents(registry);
    gCurrent = this;
}

Engine::~Engine() { gCurrent = previous_; }

Engine& Engine::current() {
    if (!gCurrent) throw std::logic_error("no engine");
    return *gCurrent;
}

void Engine::frame(double dt) { frameNanos(Scheduler::toNanos(dt)); }

void Engine::frameNanos(Scheduler::Nanos ns) {
    scheduler.advanceClock(ns);
    float dt = scheduler.frameDelta();
    stage.update(dt);
    scheduler.runFrameUpdates(dt);
    tweens.update();
    updateTriggers();
    scheduler.runTimers();
    scheduler.runEndOfFrame();
    stage.endOfFrame();
}

double Engine::nextFrameIn() const {
    if (stage.animating() || tweens.count() > 0) return 0;
    return std::max(0.0, scheduler.nextDueIn());
}

void Engine::advance(double seconds, double step, const std::function<void()>& afterFrame) {
    auto total = Scheduler::toNanos(seconds);
    // At least 1 ns, so a zero step still reaches the total. Playing 0.04 s in 1/64 s steps gives
    // frames of 15.625, 15.625 and 8.75 ms.
    auto stepNs = std::max<Scheduler::Nanos>(1, Scheduler::toNanos(step));
    Scheduler::Nanos done = 0;
    do {
        auto dt = std::min(stepNs, total - done);
        done += dt;
        frameNanos(dt);
        if (afterFrame) afterFrame();
    } while (done < total);
}

}  // namespace engine
