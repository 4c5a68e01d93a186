/*
 * Runs an io_context on the calling thread under a steady-clock deadline and reports the outcome
 * as a gtest result instead of throwing.
 */
#include "support/IoLoop.h"

#include <chrono>

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point deadlineAfter(double seconds) {
    // The cast is required because fractional seconds do not convert implicitly to the clock's
    // integer ticks.
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

::testing::AssertionResult IoLoop::runUntil(boost::asio::io_context& io, const std::function<bool()>& done,
                                            double maxSeconds) {
    auto deadline = deadlineAfter(maxSeconds);
    // Clears the stopped state left by an earlier run; without it run_one_until() would return at
    // once.
    io.restart();
    while (!done()) {
        if (Clock::now() >= deadline) {
            return ::testing::AssertionFailure() << "condition not reached within " << maxSeconds << " s";
        }
        // Runs at most one handler, so the condition is checked again after each, and waits no
        // longer than the deadline.
        io.run_one_until(deadline);
        if (io.stopped() && !done()) {
            // Single-threaded: with no work left nothing can change the condition any more.
            return ::testing::AssertionFailure() << "io_context ran out of work before the condition held";
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult IoLoop::drain(boost::asio::io_context& io, double maxSeconds) {
    auto deadline = deadlineAfter(maxSeconds);
    io.restart();
    while (!io.stopped()) {
        if (Clock::now() >= deadline) {
            return ::testing::AssertionFailure() << "io_context still busy after " << maxSeconds << " s";
        }
        io.run_one_until(deadline);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
