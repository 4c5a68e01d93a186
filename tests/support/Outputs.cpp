/*
 * Reads the lines of several children in turn and hands them to onLine until no child is awaited,
 * and fails when time runs out or an awaited child's output ends.
 */
#include "support/Outputs.h"

#include <chrono>

namespace testsupport {

bool readOutputs(const OutputReading& r, double seconds, std::size_t* ended) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto anyAwaited = [&] {
        for (std::size_t i = 0; i < r.count; ++i)
            if (r.awaited(i)) return true;
        return false;
    };
    while (anyAwaited()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        for (std::size_t i = 0; i < r.count; ++i) {
            auto& c = r.child(i);
            while (auto line = c.readLine(0.005)) r.onLine(i, *line);
            if (c.outputEnded() && r.awaited(i)) {
                // Set only here, so a timeout leaves `ended` as the caller had it.
                if (ended) *ended = i;
                return false;
            }
        }
        r.between();
    }
    return true;
}

}  // namespace testsupport
