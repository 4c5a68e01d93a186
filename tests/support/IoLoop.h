#pragma once
// Drives an io_context from a test until a condition holds; the bound only guards against a hang.

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

class IoLoop {
public:
    // Runs handlers until `done()` holds. Fails when the bound passes or the io_context runs out of work first.
    static ::testing::AssertionResult runUntil(boost::asio::io_context& io, const std::function<bool()>& done,
                                               double maxSeconds = 20);
    // Runs until the io_context has no work left (every operation finished).
    static ::testing::AssertionResult drain(boost::asio::io_context& io, double maxSeconds = 20);
};

}  // namespace testsupport
