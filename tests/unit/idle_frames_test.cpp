// What lets the app's loop sleep between frames: the engine's next due frame and the waiter
// that ends a sleep on input, on a handler (network, timer) or at its deadline.

#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <cstdio>
#include <thread>

#include "engine/Engine.h"
#include "platform/loop/FrameWaiter.h"
#include "support/TestPaths.h"

using namespace engine;

namespace {

constexpr double kNothingDue = 1000;  // far beyond any timer of these tests

struct Spinner : Component {
    void Update(float dt) override { element().rotation += dt; }
    bool animates() const override { return true; }
};

struct IdleEngine : ::testing::Test {
    Engine eng{testsupport::assetsDir()};
    Element& e = eng.stage.persistentRoot().createChild("e");
};

TEST_F(IdleEngine, NothingRunningNeedsNoFrame) {
    eng.advance(0.5);
    EXPECT_GT(eng.nextFrameIn(), kNothingDue);
}

TEST_F(IdleEngine, WhatKeepsFramesComing) {
    struct Case {
        const char* name;
        std::function<void()> start;
    };
    bool never = false;
    std::vector<Case> cases{
        {"a tween", [&] { eng.tweens.move(e, {10, 0, 0}, 1.0); }},
        {"an animating component", [&] { e.createChild("spin").addComponent<Spinner>(); }},
        {"a routine waiting for the next frame",
         [&] { eng.scheduler.start([]() -> Routine { for (;;) co_await nextFrame(); }(), &e); }},
        {"a routine waiting for a condition",
         [&] { eng.scheduler.start([](bool& flag) -> Routine { co_await until([&] { return flag; }); }(never), &e); }},
        {"a per-frame update", [&] { eng.scheduler.everyFrame(&e, [](float) {}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.start();
        eng.advance(Engine::kTestFrame);
        EXPECT_EQ(eng.nextFrameIn(), 0);
        eng.tweens.kill(e);
        eng.scheduler.stopOwned(&e);
        eng.scheduler.cancelOwned(&e);
        for (auto& child : e.children()) child->setActive(false);
        eng.advance(Engine::kTestFrame);
        EXPECT_GT(eng.nextFrameIn(), kNothingDue) << "still busy once it stopped";
    }
}

TEST_F(IdleEngine, TimersGiveTheSleepAndOneLongFrameRunsThemOnTime) {
    std::vector<double> ran;
    eng.scheduler.start([](Scheduler& s, std::vector<double>& r) -> Routine {
        co_await wait(2.5);
        r.push_back(s.now());
    }(eng.scheduler, ran));
    eng.scheduler.delay(4, [&] { ran.push_back(eng.scheduler.now()); });
    eng.advance(0.5);
    EXPECT_DOUBLE_EQ(eng.nextFrameIn(), 2.0);
    eng.frame(eng.nextFrameIn());  // the loop slept that long: one frame of the whole sleep
    EXPECT_EQ(ran, std::vector<double>{2.5});
    EXPECT_DOUBLE_EQ(eng.nextFrameIn(), 1.5);
    eng.frame(eng.nextFrameIn());
    EXPECT_EQ(ran, (std::vector<double>{2.5, 4.0}));
    EXPECT_GT(eng.nextFrameIn(), kNothingDue);
}

TEST_F(IdleEngine, RepeatingInvocationIsDueAtItsNextRun) {
    int runs = 0;
    eng.scheduler.repeat(&e, 1, 3, [&] { ++runs; });
    eng.advance(1.0);
    EXPECT_EQ(runs, 1);
    EXPECT_DOUBLE_EQ(eng.nextFrameIn(), 3.0);
    eng.frame(3.0);
    EXPECT_EQ(runs, 2);
}

struct Waiter : ::testing::Test {
    Waiter() { EXPECT_EQ(pipe(fds), 0); }
    ~Waiter() override {
        close(fds[0]);
        close(fds[1]);
    }
    boost::asio::io_context io;
    int fds[2] = {-1, -1};
    static constexpr double kLong = 30;  // a sleep a failing waiter would sit out
};

TEST_F(Waiter, ANetworkHandlerEndsTheSleep) {
    platform::FrameWaiter waiter(io, fds[0]);
    bool handled = false;
    boost::asio::post(io, [&] { handled = true; });
    EXPECT_TRUE(waiter.waitIdle(kLong));
    EXPECT_TRUE(handled);
}

TEST_F(Waiter, InputEndsTheSleepWhetherItCameBeforeOrDuringIt) {
    platform::FrameWaiter waiter(io, fds[0]);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    EXPECT_TRUE(waiter.waitIdle(kLong)) << "input already there";
    char byte;
    ASSERT_EQ(read(fds[0], &byte, 1), 1);  // the window system's reader takes it

    std::thread writer([this] { EXPECT_EQ(write(fds[1], "y", 1), 1); });
    EXPECT_TRUE(waiter.waitIdle(kLong)) << "input while armed";
    writer.join();
    ASSERT_EQ(read(fds[0], &byte, 1), 1) << "the waiter read the input itself";
    EXPECT_EQ(byte, 'y');
}

TEST_F(Waiter, TheSleepEndsAtItsDeadlineWithoutWork) {
    platform::FrameWaiter waiter(io, -1);
    EXPECT_FALSE(waiter.waitIdle(0));
    EXPECT_FALSE(waiter.waitIdle(0.001));
    EXPECT_EQ(waiter.idleWaits(), 1u);
}

// A script's standard input ends the sleep when a line comes, but only while the script waits
// for one: a line already read into the pipe must not keep the loop awake during a `wait`.
TEST_F(Waiter, ScriptLinesEndTheSleepOnlyWhileAwaited) {
    platform::FrameWaiter waiter(io, -1);
    bool awaited = true;
    ASSERT_TRUE(waiter.watchLines(fds[0], [&] { return awaited; }));
    std::thread writer([this] { EXPECT_EQ(write(fds[1], "quit\n", 5), 5); });
    EXPECT_TRUE(waiter.waitIdle(kLong)) << "a line while awaited";
    writer.join();
    awaited = false;
    waiter.waitIdle(0.001);  // a readiness the reactor already held may end one sleep
    EXPECT_FALSE(waiter.waitIdle(0.001)) << "the unread line keeps waking sleeps that do not await it";
    char line[8];
    EXPECT_EQ(read(fds[0], line, sizeof line), 5) << "the waiter read the line itself";
}

TEST_F(Waiter, ARegularFileIsNotWatched) {
    platform::FrameWaiter waiter(io, -1);
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(waiter.watchLines(fileno(file), [] { return true; }));
    fclose(file);
}

TEST_F(Waiter, TheInputDescriptorStaysOpen) {
    { platform::FrameWaiter waiter(io, fds[0]); }
    io.restart();
    io.poll();  // the cancelled wait completes after the waiter is gone
    ASSERT_EQ(write(fds[1], "z", 1), 1);
    char byte;
    EXPECT_EQ(read(fds[0], &byte, 1), 1);
}

}  // namespace
