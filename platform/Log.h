#pragma once
// Logging front: plain text lines through spdlog. Never pass a secret here.

#include <spdlog/spdlog.h>

#include <string>

namespace platform::log {

// Console (when `console`) plus, when `file` is not empty, an appended file readable by its owner
// only, rotated at 4 MB into two older files (client.1.log, client.2.log beside client.log);
// every line is flushed. Throws when the file cannot be opened.
void init(const std::string& file = "", bool console = true);

template <typename... Args>
void info(spdlog::format_string_t<Args...> fmt, Args&&... args) { spdlog::info(fmt, std::forward<Args>(args)...); }
template <typename... Args>
void warn(spdlog::format_string_t<Args...> fmt, Args&&... args) { spdlog::warn(fmt, std::forward<Args>(args)...); }
template <typename... Args>
void error(spdlog::format_string_t<Args...> fmt, Args&&... args) { spdlog::error(fmt, std::forward<Args>(args)...); }

}  // namespace platform::log
