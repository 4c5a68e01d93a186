// Dates from 64-bit seconds: UTC dates either side of the 32-bit time_t's end, the local date of
// the device, the journal's UTC text and the wall clock.

#include <gtest/gtest.h>

#include <ctime>

#include "platform/time/Calendar.h"
#include "platform/time/UtcClock.h"
#include "support/TimeZone.h"

namespace {

// Checks calendar conversions against tables of known instants, one loop per table, with the
// failing input printed beside the mismatch. The first test renders the broken-down fields through
// this helper and then converts the same fields back to seconds. The device test sets a zone for
// each row before asking for offset and date. Only the last test depends on the current time.
std::string civilText(const platform::CivilTime& t) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

// The rows sit on edges: -2147483649 is one second below the 32-bit minimum, and 2000 and 2400 are
// leap years while 2100 is not, so 28 February and 1 March 2100 are exactly 86400 seconds apart.
TEST(Calendar, SecondsAndDatesConvertBothWaysPast2038) {
    struct Case {
        std::int64_t seconds;
        const char* utc;
    } cases[] = {
        {0, "1970-01-01 00:00:00"},
        {-1, "1969-12-31 23:59:59"},
        {-2147483649LL, "1901-12-13 20:45:51"},
        {951782400, "2000-02-29 00:00:00"},
        {2147483647, "2038-01-19 03:14:07"},
        {2147483648LL, "2038-01-19 03:14:08"},
        {4107456000LL, "2100-02-28 00:00:00"},
        {4107542400LL, "2100-03-01 00:00:00"},
        {4294967296LL, "2106-02-07 06:28:16"},
        {13574563200LL, "2400-02-29 00:00:00"},
    };
    for (auto& c : cases) {
        auto civil = platform::civilFromSeconds(c.seconds);
        EXPECT_EQ(civilText(civil), c.utc) << c.seconds;
        EXPECT_EQ(platform::secondsFromCivil(civil), c.seconds) << c.utc;
    }
}

// POSIX zone strings count westward, so IST-5:30 is ahead of UTC. In the second row 23:14:08 UTC
// on the 19th plus 19800 seconds is 04:44:08 on the 20th.
TEST(Calendar, TheDeviceDateFollowsTheZonePast2038) {
    struct Case {
        const char* tz;
        std::int64_t seconds;
        const char* date;
        std::int64_t offset;
    } cases[] = {
        {"IST-5:30", 2147483647, "19/01/2038", 19800},
        {"IST-5:30", 2147483648LL + 20 * 3600, "20/01/2038", 19800},
        {"IST-5:30", 4107542400LL - 3 * 3600, "01/03/2100", 19800},
        {"EST5EDT,M3.2.0,M11.1.0", 2224728000LL, "01/07/2040", -4 * 3600},  // 2040-07-01T04:00:00Z
        {"EST5EDT,M3.2.0,M11.1.0", 2209005000LL, "31/12/2039", -5 * 3600},  // 2040-01-01T04:30:00Z
        {"UTC0", 4294967296LL, "07/02/2106", 0},
    };
    for (auto& c : cases) {
        TimeZone zone(c.tz);
        EXPECT_EQ(platform::localOffsetAt(c.seconds), c.offset) << c.tz << " " << c.seconds;
        EXPECT_EQ(platform::dayMonthYear(platform::localFromSeconds(c.seconds)), c.date) << c.tz << " " << c.seconds;
    }
}

// Negative input must round down: -1 ms is second -1 plus 999 ms, not second 0 minus 1 ms.
TEST(Calendar, TheJournalsUtcTextHoldsMillisecondsPast2038) {
    struct Case {
        std::int64_t milliseconds;
        const char* text;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
        {1673778030123LL, "2023-01-15T10:20:30.123Z"},
        {2147483647999LL, "2038-01-19T03:14:07.999Z"},
        {2147483648000LL, "2038-01-19T03:14:08.000Z"},
        {4294967296007LL, "2106-02-07T06:28:16.007Z"},
    };
    for (auto& c : cases) EXPECT_EQ(platform::isoUtcText(c.milliseconds), c.text) << c.milliseconds;
}

TEST(Calendar, TheWallClockAgreesWithTheCLibrary) {
    // Reading the C clock on both sides brackets the value under test, however long the calls
    // take.
    std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    std::int64_t now = platform::utcMillisecondsNow();
    std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_GE(now / 1000, before);
    // time() reads the kernel's coarse clock, which may still be a tick behind the fine one
    // across a second boundary.
    EXPECT_LE(now / 1000, after + 1);
}

}  // namespace
