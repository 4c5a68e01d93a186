#include "platform/time/Calendar.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace platform {

namespace {

using Days = std::chrono::sys_days;

std::int64_t daysFrom(int year, int month, int day) {
    return Days{std::chrono::year{year} / month / day}.time_since_epoch().count();
}

bool leapYear(int year) { return std::chrono::year{year}.is_leap(); }

int weekdayOfNewYear(int year) { return std::chrono::weekday{Days{std::chrono::days{daysFrom(year, 1, 1)}}}.c_encoding(); }

// The same instant in a year of the same calendar (leap or not, same weekday on 1 January)
// between 2010 and 2037, which every time_t holds. Zone rules past the last listed change
// repeat by that calendar, so the offset found there is the offset of the instant itself.
std::int64_t inRepresentableYear(std::int64_t seconds) {
    int year = civilFromSeconds(seconds).year;
    for (int twin = 2010; twin <= 2037; ++twin) {
        if (leapYear(twin) == leapYear(year) && weekdayOfNewYear(twin) == weekdayOfNewYear(year))
            return seconds - (daysFrom(year, 1, 1) - daysFrom(twin, 1, 1)) * 86400;
    }
    return seconds;  // unreachable: every calendar occurs within any 28 years of 1901..2099
}

}  // namespace

CivilTime civilFromSeconds(std::int64_t seconds) {
    using namespace std::chrono;
    sys_seconds at{std::chrono::seconds{seconds}};
    auto day = floor<std::chrono::days>(at);
    year_month_day date{day};
    hh_mm_ss<std::chrono::seconds> clock{at - day};
    return CivilTime{static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                     static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(clock.hours().count()),
                     static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count())};
}

std::int64_t secondsFromCivil(const CivilTime& utc) {
    return daysFrom(utc.year, utc.month, utc.day) * 86400 + utc.hour * 3600 + utc.minute * 60 + utc.second;
}

std::int64_t localOffsetAt(std::int64_t seconds) {
    std::int64_t probe = seconds;
    if (static_cast<std::time_t>(probe) != probe) probe = inRepresentableYear(probe);
    std::time_t when = static_cast<std::time_t>(probe);
    std::tm local{};
    tzset();
    if (!localtime_r(&when, &local)) return 0;
    CivilTime wall{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    return secondsFromCivil(wall) - probe;
}

CivilTime localFromSeconds(std::int64_t seconds) { return civilFromSeconds(seconds + localOffsetAt(seconds)); }

std::string dayMonthYear(const CivilTime& time) {
    char text[24];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", time.day, time.month, time.year);
    return text;
}

std::string isoUtcText(std::int64_t milliseconds) {
    std::int64_t seconds = milliseconds / 1000, rest = milliseconds % 1000;
    if (rest < 0) seconds -= 1, rest += 1000;
    CivilTime t = civilFromSeconds(seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, static_cast<int>(rest));
    return text;
}

}  // namespace platform
