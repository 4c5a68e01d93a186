/*
 * Runs coroutines and timed callbacks from a virtual clock kept as whole nanoseconds. An awaitable
 * passes its wait slot to the current scheduler, which queues it by kind of wait; the frame phases
 * later take the due slots out and hand them to resume(). A started routine belongs to a root
 * whose `running` count shows how deep control is inside it, so its frames are destroyed only
 * after control has left them. advanceClock has to come before the phases that compare deadlines,
 * since these read now_ and not the real clock.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/Log.h"

namespace engine {

namespace {
// Each constructor puts its scheduler here and the destructor puts the previous one back, so
// nested schedulers must be destroyed in reverse order of creation.
Scheduler* gCurrent = nullptr;
std::uint64_t gSerials = 0;

// Actions from the scheduler never let an error escape into the frame.
template <typename F>
void guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        platform::log::error("{} stopped: {}", what, e.what());
    }
}
}

// An error with an awaiting routine is kept in `error` for it. Without one nobody is left to
// rethrow to, so the error is logged and then cleared.
void Routine::promise_type::unhandled_exception() {
    error = std::current_exception();
    if (continuation) return;  // the awaiting routine sees it
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        platform::log::error("routine stopped: {}", e.what());
    } catch (...) {
        platform::log::error("routine stopped: unknown error");
    }
    error = nullptr;
}

void WaitSeconds::enqueue(std::shared_ptr<WaitSlot> slot) {
    auto& s = Scheduler::current();
    // The deadline counts from the frame's time, which stands still while routines run: a wait of
    // 0.5 s begun anywhere in the frame at 2 s is due at 2'500'000'000.
    s.enqueueTime(s.nowNanos() + Scheduler::toNanos(seconds), std::move(slot));
}
void NextFrame::enqueue(std::shared_ptr<WaitSlot> slot) { Scheduler::current().enqueueNextFrame(std::move(slot)); }
void EndOfFrame::enqueue(std::shared_ptr<WaitSlot> slot) { Scheduler::current().enqueueEndOfFrame(std::move(slot)); }
void WaitUntil::enqueue(std::shared_ptr<WaitSlot> slot) { Scheduler::current().enqueueUntil(pred, std::move(slot)); }

void resumeWaitSlot(const std::shared_ptr<WaitSlot>& slot) { Scheduler::current().resume(slot); }

Scheduler::Scheduler() : serial_(++gSerials), previous_(gCurrent) { gCurrent = this; }

Scheduler::~Scheduler() {
    // The frames go while this scheduler is still current, because destroying them runs the
    // destructors of their locals, which may call current().
    for (auto& r : roots_) r->routine = Routine{};
    roots_.clear();
    gCurrent = previous_;
}

Scheduler& Scheduler::current() {
    if (!gCurrent) throw std::logic_error("no scheduler");
    return *gCurrent;
}
bool Scheduler::hasCurrent() { return gCurrent != nullptr; }

// Rounds to the nearest nanosecond, so a product just under a whole number is not cut down by one:
// 1.6 ns becomes 2, not 1.
Scheduler::Nanos Scheduler::toNanos(double seconds) {
    return static_cast<Nanos>(std::llround(seconds * static_cast<double>(kNanosPerSecond)));
}

void Scheduler::start(Routine r, const void* owner) {
    if (!r.valid()) return;
    auto root = std::make_unique<RoutineRoot>();
    root->owner = owner;
    // Set before the first resume, because the routine's body already runs inside that call.
    r.handle().promise().root = root.get();
    root->routine = std::move(r);
    RoutineRoot& ref = *root;
    roots_.push_back(std::move(root));
    ++ref.running;
    ref.routine.handle().resume();
    --ref.running;
    // The routine may have ended without suspending, or asked for its own owner to be stopped
    // while it ran; both are settled here, once control is back.
    if (ref.routine.done() || ref.stopRequested) finishRoot(ref);
}

void Scheduler::resume(const std::shared_ptr<WaitSlot>& slot) {
    if (!slot || !slot->alive) return;
    // Cleared before the handle is resumed, so a second resume of the same slot does nothing.
    slot->alive = false;
    RoutineRoot* root = slot->root;
    if (!root) {
        slot->handle.resume();
        return;
    }
    ++root->running;
    slot->handle.resume();
    --root->running;
    // Resumes of one root can nest. With `running` at 2 the inner call drops it to 1 and leaves
    // the frames alone; the outer call reaches 0 and may destroy them.
    if (root->running == 0 && (root->routine.done() || root->stopRequested)) finishRoot(*root);
}

void Scheduler::finishRoot(RoutineRoot& root) {
    // Marked first, so a stopOwned called by a destructor in these frames skips this root. The
    // list entry stays until sweepRoots, which keeps loops over roots_ valid.
    root.finished = true;
    root.routine = Routine{};  // destroys the frames; their awaiters mark their slots dead
}

void Scheduler::sweepRoots() {
    roots_.remove_if([](const std::unique_ptr<RoutineRoot>& r) { return r->finished && r->running == 0; });
}

void Scheduler::stopOwned(const void* owner) {
    // Null marks global routines, which cannot be stopped by owner.
    if (!owner) return;
    for (auto& r : roots_) {
        if (r->owner != owner || r->finished) continue;
        // A coroutine that is executing must not be destroyed, so it is only asked to stop;
        // start() or resume() finishes it when control returns.
        if (r->running > 0) r->stopRequested = true;
        else finishRoot(*r);
    }
}

// Suspended routines count too; only finished roots waiting for the sweep are left out.
int Scheduler::runningCount() const {
    return static_cast<int>(std::count_if(roots_.begin(), roots_.end(), [](auto& r) { return !r->finished; }));
}

void Scheduler::delay(double seconds, Action action) {
    if (!action) return;
    if (seconds <= 0) {
        guarded("delayed action", action);
        return;
    }
    delayed_.push_back({now_ + toNanos(seconds), ++seq_, std::move(action)});
}

std::uint64_t Scheduler::repeat(const void* owner, double first, double period, Action action) {
    auto id = ++seq_;
    // The period is at least 1 ns, because with 0 the catch-up loop in runRepeating would not end.
    repeating_.push_back({id, owner, now_ + toNanos(first), std::max<Nanos>(1, toNanos(period)), std::move(action)});
    return id;
}

// Entries are only marked, since this may be called from a callback while its vector is being
// walked; the run phases erase them. Unlike in stopOwned, a null owner matches entries registered
// with null.
void Scheduler::cancelOwned(const void* owner) {
    for (auto& r : repeating_) if (r.owner == owner) r.cancelled = true;
    for (auto& u : frameUpdates_) if (u.owner == owner) u.cancelled = true;
}

std::uint64_t Scheduler::everyFrame(const void* owner, std::function<void(float)> fn) {
    auto id = ++seq_;
    frameUpdates_.push_back({id, owner, std::move(fn)});
    return id;
}

void Scheduler::enqueueTime(Nanos deadline, std::shared_ptr<WaitSlot> slot) {
    timeWaits_.push_back({deadline, ++seq_, std::move(slot)});
}
void Scheduler::enqueueNextFrame(std::shared_ptr<WaitSlot> slot) { nextFrameWaits_.push_back(std::move(slot)); }
void Scheduler::enqueueEndOfFrame(std::shared_ptr<WaitSlot> slot) { endOfFrameWaits_.push_back(std::move(slot)); }
void Scheduler::enqueueUntil(std::function<bool()> pred, std::shared_ptr<WaitSlot> slot) {
    untilWaits_.push_back({std::move(pred), std::move(slot)});
}

double Scheduler::liveNow() const {
    if (!realClock_) return now();
    // With now_ at 5 s and a real clock 0.25 s past its reading at the last advance, the result is
    // 5.25. The clamp keeps the result from falling below now().
    auto since = std::max<Nanos>(0, realClock_() - realAtFrame_);
    return static_cast<double>(now_ + since) / kNanosPerSecond;
}

void Scheduler::setRealClock(std::function<Nanos()> monotonic) {
    realClock_ = std::move(monotonic);
    // Takes the base reading at once; otherwise liveNow would add the clock's whole value until
    // the next advance.
    if (realClock_) realAtFrame_ = realClock_();
}

void Scheduler::advanceClock(Nanos dt) {
    now_ += dt;
    if (realClock_) realAtFrame_ = realClock_();
    frameDelta_ = static_cast<float>(static_cast<double>(dt) / kNanosPerSecond);
    ++frame_;
}

void Scheduler::runFrameUpdates(float dt) {
    auto count = frameUpdates_.size();  // updates added now start next frame
    for (std::size_t i = 0; i < count; ++i) {
        if (frameUpdates_[i].cancelled) continue;
        // Copied because the callback may call everyFrame, and growing the vector would move the
        // function while it runs.
        auto fn = frameUpdates_[i].fn;
        guarded("frame update", [&] { fn(dt); });
    }
    std::erase_if(frameUpdates_, [](const FrameUpdate& u) { return u.cancelled; });
}

void Scheduler::runTimeWaits() {
    // Due waits are taken out before any is resumed, as a resumed routine may add to timeWaits_. A
    // new wait of 0 s made there is left for the next pass.
    std::vector<TimeWait> due;
    for (auto& w : timeWaits_)
        if (w.deadline <= now_) due.push_back(w);
    if (due.empty()) return;
    std::erase_if(timeWaits_, [this](const TimeWait& w) { return w.deadline <= now_; });
    // Equal deadlines run in the order they were queued: deadlines 3, 1, 1 with seq 1, 2, 3 resume
    // as seq 2, 3, 1.
    std::sort(due.begin(), due.end(), [](auto& a, auto& b) { return std::tie(a.deadline, a.seq) < std::tie(b.deadline, b.seq); });
    for (auto& w : due) resume(w.slot);
}

void Scheduler::runDelayed() {
    std::vector<Delayed> due;
    for (auto& d : delayed_)
        if (d.deadline <= now_) due.push_back(std::move(d));
    if (due.empty()) return;
    // Moving an entry out leaves its plain deadline number intact, so the same test still finds
    // it.
    std::erase_if(delayed_, [this](const Delayed& d) { return d.deadline <= now_; });
    std::sort(due.begin(), due.end(), [](auto& a, auto& b) { return std::tie(a.deadline, a.seq) < std::tie(b.deadline, b.seq); });
    for (auto& d : due) guarded("delayed action", d.action);
}

void Scheduler::runRepeating() {
    auto count = repeating_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A long frame catches up with one call per missed period: next 1.0, period 0.5 and now
        // 2.2 give calls for 1.0, 1.5 and 2.0, leaving next at 2.5. The entry is indexed afresh
        // each time, since an action may call repeat and move the vector.
        while (!repeating_[i].cancelled && repeating_[i].next <= now_) {
            repeating_[i].next += repeating_[i].period;
            auto action = repeating_[i].action;
            guarded("repeating action", action);
        }
    }
    std::erase_if(repeating_, [](const Repeating& r) { return r.cancelled; });
}

void Scheduler::runTimers() {
    // The queue is emptied first, so a routine that awaits the next frame again lands in the new
    // queue and does not run twice in this pass.
    auto frameWaits = std::exchange(nextFrameWaits_, {});
    for (auto& s : frameWaits) resume(s);
    runTimeWaits();
    // Predicates are tested before any of these routines resumes, so one routine's changes do not
    // affect the others' tests in this pass. If it ends another's wait, resume() ignores the dead
    // slot.
    std::vector<UntilWait> ready;
    for (auto& u : untilWaits_)
        if (u.slot->alive && u.pred()) ready.push_back(u);
    std::erase_if(untilWaits_, [](const UntilWait& u) { return !u.slot->alive; });
    for (auto& u : ready) {
        std::erase_if(untilWaits_, [&](const UntilWait& w) { return w.slot == u.slot; });
        resume(u.slot);
    }
    runDelayed();
    runRepeating();
    sweepRoots();
}

void Scheduler::runEndOfFrame() {
    auto waits = std::exchange(endOfFrameWaits_, {});
    for (auto& s : waits) resume(s);
    sweepRoots();
}

double Scheduler::nextDueIn() const {
    if (!nextFrameWaits_.empty() || !endOfFrameWaits_.empty() || !untilWaits_.empty() || !frameUpdates_.empty()) return -1;
    Nanos best = -1;
    auto consider = [&](Nanos t) { if (best < 0 || t < best) best = t; };
    for (auto& w : timeWaits_) if (w.slot->alive) consider(w.deadline);
    for (auto& d : delayed_) consider(d.deadline);
    for (auto& r : repeating_) if (!r.cancelled) consider(r.next);
    // 1e9 seconds stands for nothing scheduled. An overdue deadline gives 0, because negative
    // results are kept for a frame wanted now.
    if (best < 0) return 1e9;
    return std::max<double>(0.0, static_cast<double>(best - now_) / kNanosPerSecond);
}

}  // namespace engine
