/*
 * Gathers frame times into two independent sets of figures. addFrame() feeds both: running totals
 * that reportDue() prints and resets, and a histogram for the current screen that screenShown()
 * summarises and starts afresh. The functions hand back text and leave the logging to the caller,
 * with empty text meaning nothing to report.
 */
#include "app/FrameStats.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace app {

namespace {
double ms(FrameStats::Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
}  // namespace

std::string FrameStats::screenShown(const std::string& screen) {
    // The summary must be taken before the reset wipes the old screen's figures.
    auto summary = screenSummary();
    screen_ = ScreenFrames{};
    screen_.screen = screen;
    return summary;
}

void FrameStats::addFrame(Clock::duration engine, Clock::duration render, bool presented) {
    ++frames_;
    presented_ += presented ? 1 : 0;
    engineMs_ += ms(engine);
    renderMs_ += ms(render);
    double work = ms(engine + render);
    worstMs_ = std::max(worstMs_, work);
    // A firstMs below 0 marks a screen without frames yet. Its first frame stays out of count and
    // the buckets, but is already in the periodic totals.
    if (screen_.firstMs < 0) {
        screen_.firstMs = work;
        return;
    }
    ++screen_.count;
    screen_.worstMs = std::max(screen_.worstMs, work);
    // 16.67 ms lands in bucket 166; 200 ms or more goes to the extra last bucket, 2000.
    ++screen_.buckets[std::min(kBuckets, static_cast<std::size_t>(work * 10))];
}

double FrameStats::ScreenFrames::percentile(double p) const {
    // Needs count > 0, which screenSummary() ensures, as count - 1 would wrap. With 100 frames p99
    // gives rank 98, so the 99th smallest is found. Ranks that fall in the extra bucket lead past
    // the loop to worstMs.
    auto rank = static_cast<std::uint64_t>(p * static_cast<double>(count - 1));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < kBuckets; ++i) {
        seen += buckets[i];
        if (seen > rank) return (static_cast<double>(i) + 0.5) / 10;  // the bucket's middle
    }
    return worstMs;
}

std::string FrameStats::screenSummary() const {
    if (screen_.firstMs < 0) return "";
    char line[256];
    if (screen_.count == 0) {
        std::snprintf(line, sizeof line, "frames of screen %s: first %.2f ms, no other", screen_.screen.c_str(),
                      screen_.firstMs);
    } else {
        std::snprintf(line, sizeof line,
                      "frames of screen %s: first %.2f ms, then %llu frames: p50 %.2f ms, p99 %.2f ms, worst %.2f ms",
                      screen_.screen.c_str(), screen_.firstMs, static_cast<unsigned long long>(screen_.count),
                      screen_.percentile(0.5), screen_.percentile(0.99), screen_.worstMs);
    }
    return line;
}

double FrameStats::residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::string FrameStats::reportDue(Clock::time_point now) {
    double elapsed = std::chrono::duration<double>(now - since_).count();
    // since_ stays put when no frame came, so idle time counts in the next rates.
    if (elapsed < kPeriod || frames_ == 0) return "";
    char line[256];
    double n = static_cast<double>(frames_);
    std::snprintf(line, sizeof line,
                  "frame stats: %.1f frames/s, %.1f presented/s, work per frame %.3f ms (engine %.3f, render %.3f), worst %.2f ms, resident %.1f MB",
                  n / elapsed, static_cast<double>(presented_) / elapsed, (engineMs_ + renderMs_) / n, engineMs_ / n,
                  renderMs_ / n, worstMs_, residentMegabytes());
    since_ = now;
    frames_ = presented_ = 0;
    engineMs_ = renderMs_ = worstMs_ = 0;
    return line;
}

}  // namespace app
