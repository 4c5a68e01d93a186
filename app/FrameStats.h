#pragma once
// Frame timings of the window for the log: how long a frame's work takes (engine frame, drawing
// and painting, without the wait for the display) and the process's resident memory.

#include <chrono>
#include <cstdint>
#include <string>

namespace app {

class FrameStats {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr double kPeriod = 10;  // seconds between reports

    void addFrame(Clock::duration engine, Clock::duration render, bool presented);
    // A report line once a period has passed since the last one, else empty.
    std::string reportDue(Clock::time_point now);
    static double residentMegabytes();

private:
    Clock::time_point since_ = Clock::now();
    std::uint64_t frames_ = 0, presented_ = 0;
    double engineMs_ = 0, renderMs_ = 0, worstMs_ = 0;
};

}  // namespace app
