#include "core/MatchJournal.h"

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Scheduler.h"
#include "platform/time/Calendar.h"
#include "platform/time/UtcClock.h"

namespace core {

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
std::unique_ptr<std::FILE, FileCloser>& journal() {
    static std::unique_ptr<std::FILE, FileCloser> f;
    return f;
}

}  // namespace

void MatchJournal::open(const std::string& file) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) throw std::runtime_error("cannot write the journal " + file);
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    std::FILE* f = ::fdopen(fd, "w");
    if (!f) {
        ::close(fd);
        throw std::runtime_error("cannot write the journal " + file);
    }
    journal().reset(f);
}

void MatchJournal::close() { journal().reset(); }

bool MatchJournal::enabled() { return journal() != nullptr; }

void MatchJournal::write(std::string_view kind, nlohmann::ordered_json fields) {
    auto& f = journal();
    if (!f) return;
    nlohmann::ordered_json line;
    line["at"] = engine::Scheduler::hasCurrent() ? engine::Scheduler::current().now() : 0.0;
    line["utc"] = platform::isoUtcText(platform::utcMillisecondsNow());
    line["kind"] = std::string(kind);
    for (auto& [k, v] : fields.items()) line[k] = std::move(v);
    auto text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), f.get());
    std::fflush(f.get());  // a crash or a kill keeps what was written
}

bool MatchJournal::records(SocketEvent e) {
    switch (e) {
        case SocketEvent::online:
        case SocketEvent::PROFILE_DETAILS:
        case SocketEvent::EDIT_PROFILE:
        case SocketEvent::RECHARGE_SUCCESS:
        case SocketEvent::PTS: return false;
        default: return true;
    }
}

}  // namespace core
