#pragma once
// UTC timestamps of the backend shown in the device's time zone (the process's TZ, with its
// daylight-saving rules).

#include <optional>
#include <string>

namespace core {

struct LocalDateTime {
    std::string date;  // dd/MM/yyyy
    std::string time;  // HH:mm:ss, or h:mm:ss AM/PM on a 12-hour device
};

// "2023-01-15T10:20:30.123Z" (fraction and "Z" optional) as local date and time; nullopt when
// the text is not of that form.
std::optional<LocalDateTime> localFromUtc(const std::string& isoUtc, bool twelveHour);

}  // namespace core
