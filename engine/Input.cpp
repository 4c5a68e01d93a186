#include "engine/Input.h"

#include <cstdint>

#include "engine/Scheduler.h"

namespace engine {

namespace {
constexpr int kKeys = 1;
std::uint64_t gDownFrame[kKeys] = {0};
}  // namespace

bool Input::GetKeyDown(Key key) {
    return Scheduler::hasCurrent() && gDownFrame[static_cast<int>(key)] == Scheduler::current().frameCount();
}

void Input::pressKey(Key key) {
    if (!Scheduler::hasCurrent()) return;
    gDownFrame[static_cast<int>(key)] = Scheduler::current().frameCount() + 1;
}

}  // namespace engine
