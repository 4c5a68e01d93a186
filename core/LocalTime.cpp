/*
 * Turns a UTC timestamp into local date and clock texts. localFromUtc cuts the text into pieces,
 * scans and range-checks the fields, and only then goes through seconds to the local calendar;
 * formatDate writes the resulting date. Text that fails a check gives nullopt before any
 * conversion.
 */
#include "core/LocalTime.h"

#include <cstdio>
#include <vector>

#include "platform/time/Calendar.h"

namespace core {

namespace {

std::vector<std::string> splitAt(const std::string& text, const std::string& separators) {
    // Starting with one empty piece keeps out.back() valid. "2023-01-15T10:20:30.123Z" gives
    // "2023-01-15", "10:20:30", "123" and "".
    std::vector<std::string> out(1);
    for (char c : text) {
        if (separators.find(c) != std::string::npos) out.emplace_back();
        else out.back() += c;
    }
    return out;
}

bool readFields(const std::string& text, const char* format, int count, int* a, int* b, int* c) {
    char extra = 0;
    // The format ends in %c to catch leftovers: "10:20:30+05:30" fills a fourth field, so the
    // result is 4 instead of 3 and the text is refused.
    return std::sscanf(text.c_str(), format, a, b, c, &extra) == count;
}

}  // namespace

std::string formatDate(const std::string& pattern, int year, int month, int day) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        std::size_t run = pattern.find_first_not_of(c, i);
        // `run` is the length of the stretch of equal characters: 2, 1, 2, 1, 4 for "dd/MM/yyyy".
        run = (run == std::string::npos ? pattern.size() : run) - i;
        char field[16];
        if (c == 'y') std::snprintf(field, sizeof field, run >= 4 ? "%04d" : "%02d", run >= 4 ? year : year % 100);
        else if (c == 'M') std::snprintf(field, sizeof field, run >= 2 ? "%02d" : "%d", month);
        else if (c == 'd') std::snprintf(field, sizeof field, run >= 2 ? "%02d" : "%d", day);
        else {
            out.append(pattern, i, run);
            i += run;
            continue;
        }
        out += field;
        i += run;
    }
    return out;
}

std::optional<LocalDateTime> localFromUtc(const std::string& isoUtc, bool twelveHour, const std::string& datePattern) {
    // Date and time of day, without the fraction.
    auto pieces = splitAt(isoUtc, "TZ.");
    if (pieces.size() < 2) return std::nullopt;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readFields(pieces[0], "%4d-%2d-%2d%c", 3, &year, &month, &day)) return std::nullopt;
    if (!readFields(pieces[1], "%2d:%2d:%2d%c", 3, &hour, &minute, &second)) return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    // %2d also reads a sign, so the lower bounds are needed; second 60 admits a leap second.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60) return std::nullopt;

    auto local = platform::localFromSeconds(platform::secondsFromCivil({year, month, day, hour, minute, second}));
    char time[24];
    if (twelveHour) {
        // Hour 0 gives 12 AM, 12 gives 12 PM and 13 gives 1 PM.
        int h = local.hour % 12 == 0 ? 12 : local.hour % 12;
        std::snprintf(time, sizeof time, "%d:%02d:%02d %s", h, local.minute, local.second, local.hour < 12 ? "AM" : "PM");
    } else {
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", local.hour, local.minute, local.second);
    }
    return LocalDateTime{formatDate(datePattern, local.year, local.month, local.day), time};
}

}  // namespace core
