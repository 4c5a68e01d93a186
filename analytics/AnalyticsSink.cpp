#include "analytics/AnalyticsSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace analytics {

namespace {

struct State {
    std::string file;
    std::vector<RecordedEvent> events;
    State() {
        if (const char* env = std::getenv("TABLORIX_ANALYTICS_FILE")) file = env;
    }
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void AnalyticsSink::record(const std::string& name, const std::string& value, int amount) {
    auto& s = state();
    s.events.push_back({name, value, amount});
    if (s.file.empty()) return;
    // Created private before the stream opens it: the events are the user's own.
    if (int fd = ::open(s.file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600); fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    std::ofstream out(s.file, std::ios::app);
    if (!out) {
        platform::log::warn("analytics file cannot be written: {}", s.file);
        return;
    }
    out << nlohmann::json{{"event", name}, {"value", value}, {"amount", amount}}.dump() << '\n';
}

void AnalyticsSink::setFile(const std::string& path) { state().file = path; }
const std::string& AnalyticsSink::file() { return state().file; }
const std::vector<RecordedEvent>& AnalyticsSink::recorded() { return state().events; }
void AnalyticsSink::clear() { state().events.clear(); }

}  // namespace analytics
