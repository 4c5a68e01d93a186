#pragma once
// The system's wall clock as milliseconds since 1970-01-01 UTC, past 2038 on 32-bit ARM too.

#include <cstdint>

namespace platform {

std::int64_t utcMillisecondsNow();

}  // namespace platform
