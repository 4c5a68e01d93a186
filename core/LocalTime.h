#pragma once
// UTC timestamps of the backend shown in the device's time zone (the process's TZ, with its
// daylight-saving rules).

#include <optional>
#include <string>

namespace core {

struct LocalDateTime {
    std::string date;  // in the device culture's short form, e.g. dd/MM/yyyy or M/d/yyyy
    std::string time;  // HH:mm:ss, or h:mm:ss AM/PM on a 12-hour device
};

// "2023-01-15T10:20:30.123Z" (fraction and "Z" optional) as local date and time, the date in
// `datePattern` (see formatDate); nullopt when the text is not of that form.
std::optional<LocalDateTime> localFromUtc(const std::string& isoUtc, bool twelveHour,
                                          const std::string& datePattern = "dd/MM/yyyy");

// A date in a short-date pattern: "yyyy" the year, "yy" its last two digits, "MM" / "dd" the
// month / day with two digits, "M" / "d" without a leading zero; any other character as it is.
std::string formatDate(const std::string& pattern, int year, int month, int day);

}  // namespace core
