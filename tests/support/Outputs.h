#pragma once
// The output of several child processes read at once, so that no pipe fills and stalls its
// process, until each has said what the test waits for.

#include <cstddef>
#include <functional>
#include <string>

#include "support/ChildProcess.h"

namespace testsupport {

struct OutputReading {
    std::size_t count = 0;                                             // children 0 … count-1
    std::function<ChildProcess&(std::size_t)> child;                   // may change between rounds (a restart)
    std::function<void(std::size_t, const std::string&)> onLine;      // every line of child i
    std::function<bool(std::size_t)> awaited;                          // child i has not yet said it
    std::function<void()> between = [] {};                             // after each round
};

// Reads round after round while some child is awaited. Stops at once when an awaited child's
// output has ended (it exited without saying it) and after `seconds`. Returns whether every
// child has said what was awaited; `ended` names the first child whose output ended early.
bool readOutputs(const OutputReading& r, double seconds, std::size_t* ended = nullptr);

}  // namespace testsupport
