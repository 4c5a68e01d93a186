#include "platform/loop/FramePacer.h"

#include <algorithm>
#include <utility>

namespace platform {

FramePacer::FramePacer(FrameWaits& waits, double period, Clock clock)
    : waits_(waits), period_(period), clock_(std::move(clock)), begun_(clock_() - period) {}

void FramePacer::frameBegun() { begun_ = clock_(); }

double FramePacer::untilRefresh() const { return std::max(0.0, begun_ + period_ - clock_()); }

void FramePacer::waitForNext(double idle, bool still) {
    double rest = untilRefresh();
    if (idle > rest && still) {
        if (!waits_.waitIdle(idle)) return;  // its deadline: something is due now
        // Woken by an arrival: after a still spell it is drawn at once; shortly after a frame,
        // what else arrives before the next refresh is drawn with it in one frame.
        rest = untilRefresh();
    }
    waits_.waitFrame(rest);
}

}  // namespace platform
