#pragma once
// The one clock of the app. Time is virtual: the main loop advances it by the real frame
// time, tests advance it by any amount at once. Runs routines, delayed actions, repeating
// invocations and per-frame updates in a fixed order each frame.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "engine/Routine.h"

namespace engine {

struct RoutineRoot {
    Routine routine;
    const void* owner = nullptr;  // null: global
    int running = 0;
    bool stopRequested = false;
    bool finished = false;
};

class Scheduler {
public:
    using Nanos = std::int64_t;
    using Action = std::function<void()>;
    static constexpr Nanos kNanosPerSecond = 1'000'000'000;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    static Scheduler& current();  // the scheduler of the running app or test
    static bool hasCurrent();

    double now() const { return static_cast<double>(now_) / kNanosPerSecond; }
    Nanos nowNanos() const { return now_; }
    // The clock as it reads now rather than at the start of the frame: between frames (a sleeping
    // screen woken by a socket) the virtual clock stands still while real time runs on. The main
    // loop gives a monotonic source; without one (tests) this is now().
    double liveNow() const;
    void setRealClock(std::function<Nanos()> monotonic);
    std::uint64_t frameCount() const { return frame_; }
    // Distinct for every clock made in the process, even one at a reused address.
    std::uint64_t serial() const { return serial_; }
    float frameDelta() const { return frameDelta_; }

    // Starts `r` at once; it runs until its first suspension before this returns.
    // Routines with an owner stop when stopOwned(owner) is called.
    void start(Routine r, const void* owner = nullptr);
    void stopOwned(const void* owner);
    int runningCount() const;

    // Runs `action` once after `seconds`; not cancellable. 0 runs it before returning.
    void delay(double seconds, Action action);
    // Runs `action` after `first` seconds and then every `period` seconds until cancelled.
    std::uint64_t repeat(const void* owner, double first, double period, Action action);
    void cancelOwned(const void* owner);  // repeating invocations and per-frame updates
    std::uint64_t everyFrame(const void* owner, std::function<void(float)> fn);

    // Frame phases, called in this order by the engine's frame.
    void advanceClock(Nanos dt);
    void runFrameUpdates(float dt);
    void runTimers();
    void runEndOfFrame();

    // Earliest moment something is due, for idle waiting; negative when a frame is wanted now.
    double nextDueIn() const;

    // Used by the awaitables.
    void enqueueTime(Nanos deadline, std::shared_ptr<WaitSlot> slot);
    void enqueueNextFrame(std::shared_ptr<WaitSlot> slot);
    void enqueueEndOfFrame(std::shared_ptr<WaitSlot> slot);
    void enqueueUntil(std::function<bool()> pred, std::shared_ptr<WaitSlot> slot);
    void resume(const std::shared_ptr<WaitSlot>& slot);

    static Nanos toNanos(double seconds);

private:
    struct TimeWait { Nanos deadline; std::uint64_t seq; std::shared_ptr<WaitSlot> slot; };
    struct UntilWait { std::function<bool()> pred; std::shared_ptr<WaitSlot> slot; };
    struct Delayed { Nanos deadline; std::uint64_t seq; Action action; };
    struct Repeating { std::uint64_t id; const void* owner; Nanos next; Nanos period; Action action; bool cancelled = false; };
    struct FrameUpdate { std::uint64_t id; const void* owner; std::function<void(float)> fn; bool cancelled = false; };

    void finishRoot(RoutineRoot& root);
    void sweepRoots();
    void runTimeWaits();
    void runDelayed();
    void runRepeating();

    Nanos now_ = 0;
    std::function<Nanos()> realClock_;
    Nanos realAtFrame_ = 0;  // the real clock when now_ was last advanced
    std::uint64_t frame_ = 0;
    std::uint64_t serial_;
    float frameDelta_ = 0;
    std::uint64_t seq_ = 0;
    std::list<std::unique_ptr<RoutineRoot>> roots_;
    std::vector<TimeWait> timeWaits_;
    std::vector<std::shared_ptr<WaitSlot>> nextFrameWaits_;
    std::vector<std::shared_ptr<WaitSlot>> endOfFrameWaits_;
    std::vector<UntilWait> untilWaits_;
    std::vector<Delayed> delayed_;
    std::vector<Repeating> repeating_;
    std::vector<FrameUpdate> frameUpdates_;
    Scheduler* previous_ = nullptr;
};

}  // namespace engine
