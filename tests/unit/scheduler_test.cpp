// The virtual clock: routines, delayed actions, repeats and frame phases.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

using namespace engine;

namespace {

// Time moves here when a test calls advance() or frame(), so a test picks the instant it looks at.
// eng must be declared before s, which is bound to its scheduler, because members are initialised
// in order of declaration.
struct Clocked : ::testing::Test {
    Engine eng{testsupport::assetsDir()};
    Scheduler& s = eng.scheduler;
    std::vector<std::string> log;
};

// The coroutine keeps its own copy of tag, since the string built from the caller's literal is
// gone when start() returns. log and s stay references and must outlive the wait.
Routine waitThenLog(std::vector<std::string>& log, double seconds, std::string tag, Scheduler& s) {
    co_await wait(seconds);
    // Adding 0.5 rounds to the nearest millisecond: 1.0 s gives 1000.5 and so 1000, while
    // 0.9999999 s does not drop to 999.
    log.push_back(tag + "@" + std::to_string(static_cast<int>(s.now() * 1000 + 0.5)));
}

TEST_F(Clocked, WaitResumesOnTheFirstFrameAtOrAfterItsDeadline) {
    s.start(waitThenLog(log, 1.0, "a", s));
    eng.advance(0.99);
    EXPECT_TRUE(log.empty());
    eng.advance(0.01);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "a@1000");
}

TEST_F(Clocked, ARoutineWaitingRepeatedlyKeepsItsRhythm) {
    int ticks = 0;
    // The counter is a parameter, not a capture: parameters live in the coroutine, captures in the
    // lambda object, a temporary destroyed at the end of this statement, before the first wait is
    // over.
    s.start([](int& t) -> Routine {
        while (true) {
            co_await wait(0.5);
            ++t;
        }
    }(ticks));
    eng.advance(3.0);
    // Wake-ups fall at 0.5, 1.0 and so on to 3.0; the one due exactly at the end counts.
    EXPECT_EQ(ticks, 6);
}

TEST_F(Clocked, AdvanceIsExactOverManyFrames) {
    eng.advance(9.0);
    // At 64 frames a second a frame is 15,625,000 ns without remainder, so 576 frames add up to
    // exactly 9 s.
    EXPECT_EQ(s.nowNanos(), 9 * Scheduler::kNanosPerSecond);
    EXPECT_EQ(s.frameCount(), 9u * 64u);
}

TEST_F(Clocked, DelayedActionsRunInDeadlineOrderAndZeroRunsAtOnce) {
    s.delay(3, [&] { log.push_back("a@" + std::to_string(s.now())); });
    s.delay(1, [&] { log.push_back("b@" + std::to_string(s.now())); });
    // A delay of zero runs inside the call itself, before time has moved.
    s.delay(0, [&] { log.push_back("now"); });
    ASSERT_EQ(log, std::vector<std::string>{"now"});
    eng.advance(3.0);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].substr(0, 3), "b@1");
    EXPECT_EQ(log[2].substr(0, 3), "a@3");
}

TEST_F(Clocked, RepeatRunsEveryPeriodUntilCancelled) {
    // The address of owner is the key for cancelling; its value plays no part.
    int owner = 0, runs = 0;
    s.repeat(&owner, 1, 0.5, [&] { ++runs; });
    eng.advance(2.0);
    EXPECT_EQ(runs, 3);  // at 1.0, 1.5, 2.0
    s.cancelOwned(&owner);
    eng.advance(2.0);
    EXPECT_EQ(runs, 3);
}

Routine phases(std::vector<std::string>& log) {
    log.push_back("start");
    co_await nextFrame();
    log.push_back("next");
    co_await endOfFrame();
    log.push_back("end");
}

TEST_F(Clocked, RoutineRunsToItsFirstSuspensionAtStartThenFollowsFramePhases) {
    s.start(phases(log));
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    // One frame passes both suspensions, because its end comes after the point where nextFrame()
    // resumes.
    eng.frame(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "next", "end"}));
}

TEST_F(Clocked, UntilResumesOnceThePredicateHolds) {
    bool flag = false;
    s.start([](bool& f, std::vector<std::string>& l) -> Routine {
        co_await until([&] { return f; });
        l.push_back("done");
    }(flag, log));
    eng.advance(1.0);
    EXPECT_TRUE(log.empty());
    flag = true;
    eng.frame(1.0 / 60);
    EXPECT_EQ(log, std::vector<std::string>{"done"});
}

Routine child(std::vector<std::string>& log, bool fail) {
    co_await wait(0.5);
    // Thrown after a wait, the error arises while the scheduler resumes the routine, not inside
    // start().
    if (fail) throw std::runtime_error("bad field");
    log.push_back("child");
}

Routine parent(std::vector<std::string>& log, bool fail) {
    co_await child(log, fail);
    log.push_back("parent");
}

TEST_F(Clocked, NestedRoutineCompletesIntoItsParent) {
    s.start(parent(log, false));
    eng.advance(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"child", "parent"}));
    EXPECT_EQ(s.runningCount(), 0);
}

TEST_F(Clocked, AnErrorStopsTheRoutineChainWithOneLogLine) {
    testsupport::LogCapture capture;
    s.start(parent(log, true));
    eng.advance(1.0);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(capture.contains("routine stopped: bad field"));
    EXPECT_EQ(s.runningCount(), 0);
}

TEST_F(Clocked, StoppingAnOwnerDestroysItsRoutinesAndIgnoresLateCompletions) {
    int owner = 0;
    std::function<void(int)> complete;
    s.start([](std::function<void(int)>& c, std::vector<std::string>& l) -> Routine {
        // The test gets hold of the callback, so it can deliver a value even after the routine is
        // gone.
        int v = co_await completion<int>([&](std::function<void(int)> done) { c = std::move(done); });
        l.push_back("got " + std::to_string(v));
    }(complete, log), &owner);
    EXPECT_EQ(s.runningCount(), 1);
    s.stopOwned(&owner);
    EXPECT_EQ(s.runningCount(), 0);
    complete(7);  // the I/O finished after the routine was stopped
    eng.frame(0.1);
    EXPECT_TRUE(log.empty());
}

TEST_F(Clocked, CompletionDeliversItsValueLaterOrAtOnce) {
    std::function<void(int)> later;
    s.start([](std::function<void(int)>& c, std::vector<std::string>& l) -> Routine {
        // done is called before the routine has suspended, so the value must be kept and returned
        // without a later wake-up.
        int a = co_await completion<int>([](std::function<void(int)> done) { done(1); });
        int b = co_await completion<int>([&](std::function<void(int)> done) { c = std::move(done); });
        l.push_back(std::to_string(a) + "," + std::to_string(b));
    }(later, log));
    EXPECT_TRUE(log.empty());
    // The call itself resumes the routine: the result is logged with no frame in between.
    later(2);
    EXPECT_EQ(log, std::vector<std::string>{"1,2"});
}

TEST_F(Clocked, ARoutineThatStopsItsOwnOwnerEndsAtItsNextSuspension) {
    int owner = 0;
    s.start([](Scheduler& sc, int& o, std::vector<std::string>& l) -> Routine {
        // A running routine cannot be destroyed beneath itself, so the stop takes effect at the
        // wait below.
        sc.stopOwned(&o);
        l.push_back("still running");
        co_await wait(1);
        l.push_back("never");
    }(s, owner, log), &owner);
    eng.advance(2.0);
    EXPECT_EQ(log, std::vector<std::string>{"still running"});
    EXPECT_EQ(s.runningCount(), 0);
}

TEST_F(Clocked, ErrorsInDelayedActionsAreLoggedAndDoNotEscape) {
    testsupport::LogCapture capture;
    s.delay(0.1, [] { throw std::runtime_error("oops"); });
    s.delay(0.2, [&] { log.push_back("next"); });
    EXPECT_NO_THROW(eng.advance(0.5));
    EXPECT_TRUE(capture.contains("oops"));
    EXPECT_EQ(log, std::vector<std::string>{"next"});
}

TEST_F(Clocked, NextDueTellsHowLongTheAppMayIdle) {
    s.delay(2.5, [] {});
    EXPECT_NEAR(s.nextDueIn(), 2.5, 1e-9);
    // A routine waiting for the next frame turns the result negative, although the 2.5 s delay is
    // still pending.
    s.start([]() -> Routine { co_await nextFrame(); }());
    EXPECT_LT(s.nextDueIn(), 0);
}

}  // namespace
