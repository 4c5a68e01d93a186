#include "engine/Input.h"

#include <cstdint>

#include "engine/Scheduler.h"

namespace engine {

namespace {
constexpr int kKeys = 1;
// The frame a key is down in, on the clock it was pressed on: another clock (a new engine)
// never sees a press meant for this one.
struct Press {
    std::uint64_t clock = 0;
    std::uint64_t frame = 0;
};
Press gDown[kKeys];
}  // namespace

bool Input::GetKeyDown(Key key) {
    if (!Scheduler::hasCurrent()) return false;
    const auto& press = gDown[static_cast<int>(key)];
    return press.clock == Scheduler::current().serial() && press.frame == Scheduler::current().frameCount();
}

void Input::pressKey(Key key) {
    if (!Scheduler::hasCurrent()) return;
    gDown[static_cast<int>(key)] = {Scheduler::current().serial(), Scheduler::current().frameCount() + 1};
}

}  // namespace engine
