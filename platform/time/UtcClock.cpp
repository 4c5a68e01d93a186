// A 64-bit time_t in this file only: glibc then reads the clock with its 64-bit call on 32-bit
// ARM, where the libraries the rest of the tree links (spdlog, OpenSSL) keep the 32-bit time_t
// of their build. Nothing of type time_t leaves this file.
#define _FILE_OFFSET_BITS 64
#define _TIME_BITS 64

#include "platform/time/UtcClock.h"

#include <time.h>

namespace platform {

std::int64_t utcMillisecondsNow() {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace platform
