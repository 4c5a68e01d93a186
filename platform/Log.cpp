#include "platform/Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace platform::log {

namespace {
constexpr std::size_t kFileBytes = 4 * 1024 * 1024;
constexpr std::size_t kOlderFiles = 2;
}  // namespace

void init(const std::string& file, bool console) {
    std::vector<spdlog::sink_ptr> sinks;
    if (console) sinks.push_back(std::make_shared<spdlog::sinks::stdout_color_sink_mt>());
    if (!file.empty()) {
        spdlog::file_event_handlers events;
        // The log is the user's own, like the preference store: every file it opens is private.
        events.after_open = [](const spdlog::filename_t&, std::FILE* f) { ::fchmod(fileno(f), 0600); };
        sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file, kFileBytes, kOlderFiles, false, events));
    }
    auto logger = std::make_shared<spdlog::logger>("tablorix", sinks.begin(), sinks.end());
    logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
    logger->set_level(spdlog::level::info);
    // Other processes (tests, the automation driver) read the file while we run.
    logger->flush_on(spdlog::level::trace);
    spdlog::set_default_logger(std::move(logger));
}

}  // namespace platform::log
