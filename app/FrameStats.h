#pragma once
// Frame timings of the window for the log: how long a frame's work takes (engine frame, drawing
// and painting, without the wait for the display) and the process's resident memory. Besides the
// periodic line, each screen gets a summary when the next one shows and at exit: its first frame
// (the one that built it) apart, then the median, 99th percentile and worst of the others.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace app {

class FrameStats {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr double kPeriod = 10;  // seconds between reports

    // Frames from now on belong to `screen`; returns the summary of the screen before (or empty).
    std::string screenShown(const std::string& screen);
    void addFrame(Clock::duration engine, Clock::duration render, bool presented);
    // A report line once a period has passed since the last one, else empty.
    std::string reportDue(Clock::time_point now);
    // The summary of the screen shown now (empty before the first frame).
    std::string screenSummary() const;
    static double residentMegabytes();

private:
    // Work per frame in steps of 0.1 ms up to 200 ms; the worst is kept exactly.
    static constexpr std::size_t kBuckets = 2000;
    struct ScreenFrames {
        std::string screen;
        double firstMs = -1;
        double worstMs = 0;
        std::uint64_t count = 0;
        std::array<std::uint32_t, kBuckets + 1> buckets{};
        double percentile(double p) const;
    };

    Clock::time_point since_ = Clock::now();
    std::uint64_t frames_ = 0, presented_ = 0;
    double engineMs_ = 0, renderMs_ = 0, worstMs_ = 0;
    ScreenFrames screen_;
};

}  // namespace app
