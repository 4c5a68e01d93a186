#pragma once
// Timed routines as C++20 coroutines. A routine runs on the main thread, suspends on the
// awaitables below and is resumed by the Scheduler. A routine may co_await another routine.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace engine {

class Scheduler;
struct RoutineRoot;

// A pending resumption. The awaiter that made it marks it dead when its frame goes away,
// so a late completion never resumes a destroyed routine.
struct WaitSlot {
    std::coroutine_handle<> handle;
    RoutineRoot* root = nullptr;
    bool alive = true;
};

class Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;
        RoutineRoot* root = nullptr;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { reset(); handle_ = std::exchange(o.handle_, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    // Awaiting a routine runs it to completion inside the caller; an error inside it
    // continues in the caller.
    bool await_ready() const noexcept { return done(); }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        handle_.promise().continuation = parent;
        handle_.promise().root = parent.promise().root;
        return handle_;
    }
    void await_resume() {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Base of the awaitables that the Scheduler resumes.
class SlotAwaiter {
public:
    SlotAwaiter() = default;
    SlotAwaiter(const SlotAwaiter&) = delete;
    SlotAwaiter(SlotAwaiter&& o) noexcept : slot_(std::move(o.slot_)) {}
    ~SlotAwaiter() {
        if (slot_) slot_->alive = false;
    }

protected:
    template <typename P>
    std::shared_ptr<WaitSlot> makeSlot(std::coroutine_handle<P> h) {
        slot_ = std::make_shared<WaitSlot>();
        slot_->handle = h;
        slot_->root = h.promise().root;
        return slot_;
    }
    std::shared_ptr<WaitSlot> slot_;
};

// co_await wait(seconds): resumes on the first frame at or after now + seconds.
struct WaitSeconds : SlotAwaiter {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) { enqueue(makeSlot(h)); }
    void await_resume() const noexcept {}
    void enqueue(std::shared_ptr<WaitSlot> slot);
};

// co_await nextFrame(): resumes in the next frame.
struct NextFrame : SlotAwaiter {
    bool await_ready() const noexcept { return false; }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) { enqueue(makeSlot(h)); }
    void await_resume() const noexcept {}
    void enqueue(std::shared_ptr<WaitSlot> slot);
};

// co_await endOfFrame(): resumes after every update of the current frame.
struct EndOfFrame : SlotAwaiter {
    bool await_ready() const noexcept { return false; }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) { enqueue(makeSlot(h)); }
    void await_resume() const noexcept {}
    void enqueue(std::shared_ptr<WaitSlot> slot);
};

// co_await until(pred): checks pred once a frame; resumes when it holds.
struct WaitUntil : SlotAwaiter {
    std::function<bool()> pred;
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const { return pred(); }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) { enqueue(makeSlot(h)); }
    void await_resume() const noexcept {}
    void enqueue(std::shared_ptr<WaitSlot> slot);
};

// co_await completion<T>(start): `start` receives a callback; the routine resumes with the
// value given to it. The callback may be called later from an I/O completion on the main
// thread, or never; a call after the routine was stopped is ignored.
template <typename T>
class Completion : public SlotAwaiter {
public:
    using Start = std::function<void(std::function<void(T)>)>;
    explicit Completion(Start start) : start_(std::move(start)) {}
    bool await_ready() const noexcept { return false; }
    template <typename P>
    bool await_suspend(std::coroutine_handle<P> h) {
        auto slot = makeSlot(h);
        auto state = state_;
        state->starting = true;
        start_([slot, state](T value) {
            if (!slot->alive || state->result.has_value()) return;
            state->result = std::move(value);
            if (!state->starting) resumeSlot(slot);
        });
        state->starting = false;
        if (!state->result.has_value()) return true;
        slot->alive = false;  // completed during the start: carry on without suspending
        return false;
    }
    T await_resume() { return std::move(*state_->result); }

private:
    struct State {
        std::optional<T> result;
        bool starting = false;
    };
    static void resumeSlot(const std::shared_ptr<WaitSlot>& slot);
    Start start_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

inline WaitSeconds wait(double seconds) { return WaitSeconds{seconds}; }
inline NextFrame nextFrame() { return {}; }
inline EndOfFrame endOfFrame() { return {}; }
inline WaitUntil until(std::function<bool()> pred) { return WaitUntil{std::move(pred)}; }
template <typename T>
Completion<T> completion(typename Completion<T>::Start start) { return Completion<T>{std::move(start)}; }

// Resumes a slot through the scheduler that owns its routine (defined in Scheduler.cpp).
void resumeWaitSlot(const std::shared_ptr<WaitSlot>& slot);

template <typename T>
void Completion<T>::resumeSlot(const std::shared_ptr<WaitSlot>& slot) { resumeWaitSlot(slot); }

}  // namespace engine
