#pragma once
// The signed-in user's session. Log-out ends it before anything else: answers still on their way
// for it are dropped, the store is emptied, and the realtime link is opened again without the
// old token, so that nothing of the last user is written back.

#include <cstdint>

namespace core {

class Session {
public:
    // Changes each time a session ends; a request remembers the one it was made in.
    static std::uint64_t current() { return current_; }
    static void end();

private:
    static inline std::uint64_t current_ = 0;
};

}  // namespace core
