#pragma once
// When the main loop's next frame begins: at most one a display refresh however much arrives
// between two, and none while nothing is due and nothing arrives.

#include <functional>

namespace platform {

// The two waits of the loop (FrameWaiter's).
class FrameWaits {
public:
    virtual ~FrameWaits() = default;
    // Handles what is ready, then keeps handling arrivals until `seconds` have passed.
    virtual void waitFrame(double seconds) = 0;
    // Sleeps until `seconds` have passed or something was handled; true when it ended early.
    virtual bool waitIdle(double seconds) = 0;
};

class FramePacer {
public:
    using Clock = std::function<double()>;  // seconds, on any one steady clock

    FramePacer(FrameWaits& waits, double period, Clock clock);

    void frameBegun();
    double period() const { return period_; }
    // Seconds until the next refresh after the last frame began; 0 when it has passed.
    double untilRefresh() const;
    // Waits until the next frame is due. `idle`: how long nothing needs a frame (0 while something
    // animates); `still`: the last frame showed nothing new, so the loop may sleep past the refresh.
    void waitForNext(double idle, bool still);

private:
    FrameWaits& waits_;
    double period_;
    Clock clock_;
    double begun_ = 0;
};

}  // namespace platform
