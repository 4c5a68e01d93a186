/*
 * Converts a UTC timestamp to local date and time texts: the input is cut into pieces, the first
 * two are read as date and time with a strict field count and checked for range, and the result
 * goes through epoch seconds into the process's zone. A piece that does not fit gives nullopt
 * instead of a partial result.
 */
#include "core/LocalTime.h"

#include <cstdio>
#include <ctime>
#include <vector>

namespace core {

namespace {

std::vector<std::string> splitAt(const std::string& text, const std::string& separators) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (separators.find(c) != std::string::npos) out.emplace_back();
        else out.back() += c;
    }
    return out;
}

// The `%c` at the end of `format` catches leftovers: "2023-01-15x" fills four fields, not three,
// and is refused.
bool readFields(const std::string& text, const char* format, int count, int* a, int* b, int* c) {
    char extra = 0;
    return std::sscanf(text.c_str(), format, a, b, c, &extra) == count;
}

}  // namespace

std::optional<LocalDateTime> localFromUtc(const std::string& isoUtc, bool twelveHour) {
    // Date and time of day, without the fraction.
    auto pieces = splitAt(isoUtc, "TZ.");
    if (pieces.size() < 2) return std::nullopt;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readFields(pieces[0], "%4d-%2d-%2d%c", 3, &year, &month, &day)) return std::nullopt;
    if (!readFields(pieces[1], "%2d:%2d:%2d%c", 3, &hour, &minute, &second)) return std::nullopt;
    // Second 60 is let through for leap seconds; timegm carries it into the next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;

    std::tm utc{};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    std::time_t when = timegm(&utc);
    std::tm local{};
    // localtime_r need not read TZ itself, so tzset goes first.
    tzset();
    if (!localtime_r(&when, &local)) return std::nullopt;

    char date[16];
    std::strftime(date, sizeof date, "%d/%m/%Y", &local);
    char time[24];
    if (twelveHour) {
        // Hours 0 and 12 both show as 12, and 13 as 1.
        int h = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
        std::snprintf(time, sizeof time, "%d:%02d:%02d %s", h, local.tm_min, local.tm_sec, local.tm_hour < 12 ? "AM" : "PM");
    } else {
        std::strftime(time, sizeof time, "%H:%M:%S", &local);
    }
    return LocalDateTime{date, time};
}

}  // namespace core
