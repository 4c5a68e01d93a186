#pragma once
// Dates and times of day from 64-bit counts of seconds since 1970-01-01 UTC. The calendar is
// computed here rather than by the C library, whose time_t has 32 bits on 32-bit ARM and ends
// on 2038-01-19.

#include <cstdint>
#include <string>

namespace platform {

struct CivilTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

CivilTime civilFromSeconds(std::int64_t seconds);
std::int64_t secondsFromCivil(const CivilTime& utc);

// Offset of the process's time zone (TZ, with its daylight-saving rules) from UTC at that
// instant, in seconds.
std::int64_t localOffsetAt(std::int64_t seconds);

// The instant as a date and time of day in the process's time zone.
CivilTime localFromSeconds(std::int64_t seconds);

// "dd/MM/yyyy".
std::string dayMonthYear(const CivilTime& time);

// "2023-01-15T10:20:30.123Z".
std::string isoUtcText(std::int64_t milliseconds);

}  // namespace platform
