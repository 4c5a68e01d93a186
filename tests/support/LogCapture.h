/*
 * Replaces spdlog's default logger with one that writes to memory and puts the previous one back
 * on destruction. Nested captures must therefore end in reverse order.
 */
#pragma once
// Captures the log lines written while it lives.

#include <memory>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <string>
#include <vector>

namespace testsupport {

class LogCapture {
public:
    // Holds the last 4096 messages; older ones are overwritten.
    LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096)) {
        previous_ = spdlog::default_logger();
        auto logger = std::make_shared<spdlog::logger>("capture", sink_);
        // Message text only, so matches do not depend on time or level.
        logger->set_pattern("%v");
        // The default level would drop debug and trace messages.
        logger->set_level(spdlog::level::trace);
        spdlog::set_default_logger(logger);
    }
    ~LogCapture() { spdlog::set_default_logger(previous_); }
    std::vector<std::string> lines() const { return sink_->last_formatted(); }
    bool contains(const std::string& text) const {
        for (auto& l : lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    std::shared_ptr<spdlog::logger> previous_;
};

}  // namespace testsupport
