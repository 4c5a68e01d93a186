/*
 * Sums up frame timings and, once kPeriod seconds have passed with at least one frame, turns them
 * into one line of averages and starts over. Until then the report is empty and the sums keep
 * growing.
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

void FrameStats::addFrame(Clock::duration engine, Clock::duration render, bool presented) {
    ++frames_;
    presented_ += presented ? 1 : 0;
    engineMs_ += ms(engine);
    renderMs_ += ms(render);
    worstMs_ = std::max(worstMs_, ms(engine + render));
}

double FrameStats::residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    // The second field counts resident pages: 25600 pages of 4096 bytes give 100 MB. An unreadable
    // file gives 0.
    if (!(statm >> pages >> resident)) return 0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::string FrameStats::reportDue(Clock::time_point now) {
    double elapsed = std::chrono::duration<double>(now - since_).count();
    if (elapsed < kPeriod || frames_ == 0) return "";
    char line[256];
    double n = static_cast<double>(frames_);
    std::snprintf(line, sizeof line,
                  "frame stats: %.1f frames/s, %.1f presented/s, work per frame %.3f ms (engine %.3f, render %.3f), worst %.2f ms, resident %.1f MB",
                  n / elapsed, static_cast<double>(presented_) / elapsed, (engineMs_ + renderMs_) / n, engineMs_ / n,
                  renderMs_ / n, worstMs_, residentMegabytes());
    *this = FrameStats();
    // The reset put a fresh clock reading here; the caller's time replaces it so that the next
    // period starts exactly where this one ended.
    since_ = now;
    return line;
}

}  // namespace app
