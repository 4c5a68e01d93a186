// The main loop's pacing: at most one frame a display refresh however much arrives, a frame at
// once for what arrives after a still spell; and a frame whose drawing did not change is not
// presented again.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "app/DrawList.h"
#include "app/FrameChange.h"
#include "platform/loop/FramePacer.h"

namespace {

constexpr double kRefresh = 1.0 / 60.0;
constexpr double kNothingDue = 30;

// The reactor on a virtual clock: each arrival is handled by the wait that covers its time, as
// the real one handles network data; an idle wait ends at the first arrival.
struct ScriptedReactor : platform::FrameWaits {
    double now = 0;
    std::deque<double> arrivals;  // in order
    int handled = 0;

    void handleUntil(double t) {
        while (!arrivals.empty() && arrivals.front() <= t) {
            arrivals.pop_front();
            ++handled;
        }
    }
    void waitFrame(double seconds) override {
        now += seconds;
        handleUntil(now);
    }
    bool waitIdle(double seconds) override {
        if (!arrivals.empty() && arrivals.front() <= now + seconds) {
            now = std::max(now, arrivals.front());
            handleUntil(now);
            return true;
        }
        now += seconds;
        return false;
    }
};

struct Frame {
    double at;
    int handled;  // arrivals handled before it began
};

// Runs the loop's frames until `until`: each frame begins, then the pacer waits.
std::vector<Frame> run(ScriptedReactor& r, double until, double idle) {
    platform::FramePacer pacer(r, kRefresh, [&r] { return r.now; });
    std::vector<Frame> frames;
    while (r.now < until) {
        frames.push_back({r.now, r.handled});
        pacer.frameBegun();
        pacer.waitForNext(idle, idle > 0);
    }
    return frames;
}

TEST(FramePacing, ABurstInOneRefreshIsDrawnInOneFrame) {
    ScriptedReactor r;
    for (int i = 0; i < 1000; ++i) r.arrivals.push_back(0.002 + i * 1e-5);  // 2 ms to 12 ms
    auto frames = run(r, 0.1, kNothingDue);
    ASSERT_EQ(frames.size(), 2u) << "one frame before the burst, one for all of it";
    EXPECT_EQ(frames[1].handled, 1000);
    EXPECT_NEAR(frames[1].at, kRefresh, 1e-9) << "at the refresh after the first frame";
}

TEST(FramePacing, AnimatingFramesComeOneARefreshWhateverArrives) {
    ScriptedReactor r;
    for (int i = 0; i < 20000; ++i) r.arrivals.push_back(i * 5e-6);  // all through 0.1 s
    auto frames = run(r, 0.095, 0);
    EXPECT_EQ(frames.size(), 6u) << "0 to 5/60 s";
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_NEAR(frames[i].at - frames[i - 1].at, kRefresh, 1e-9);
}

TEST(FramePacing, AnArrivalAfterAStillSpellIsDrawnAtOnce) {
    ScriptedReactor r;
    r.arrivals = {2.5};
    auto frames = run(r, 2.6, kNothingDue);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_DOUBLE_EQ(frames[1].at, 2.5);
    EXPECT_EQ(frames[1].handled, 1);
}

app::DrawList screen(float x, const std::string& text = "₹60", std::uint64_t textureVersion = 0) {
    app::DrawList list;
    list.rect({x, 0, 100, 40}, {1, 1, 1, 1});
    list.polygon({{{0, 0}, {0, 0}}, {{10, 0}, {1, 0}}, {{10, 10}, {1, 1}}}, {1, 1, 1, 1}, "avatar", textureVersion);
    list.text(text, 24, true, {4, 4}, {0, 0, 0, 1});
    list.clip({0, 0, 450, 800});
    return list;
}

TEST(FrameChange, OnlyAChangedDrawingIsPresentedAgain) {
    struct Case {
        const char* name;
        app::DrawList next;
        bool changed;
    };
    std::vector<Case> cases{
        {"the same drawing", screen(0), false},
        {"a shape moved by a pixel", screen(1), true},
        {"the same again", screen(1), false},
        {"a text changed", screen(1, "₹75"), true},
        {"a picture's bytes changed under its name", screen(1, "₹75", 1), true},
        {"an op fewer", [] { auto l = screen(1, "₹75", 1); l.clip({0, 0, 10, 10}); return l; }(), true},
        {"back to the last", screen(1, "₹75", 1), true},
    };
    app::FrameChange change;
    auto first = screen(0);
    EXPECT_TRUE(change.update(first)) << "the first frame";
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(change.update(c.next), c.changed);
    }
    change.forget();  // the window was exposed: its pixels are gone
    auto same = screen(1, "₹75", 1);
    EXPECT_TRUE(change.update(same));
}

}  // namespace
