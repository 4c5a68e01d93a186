/*
 * Appends JSON objects, one per line, to a single process-wide file. The handle sits in a
 * function-local static that open() fills, close() empties and write() consults, so write() does
 * nothing while no journal is open.
 */
#include "core/MatchJournal.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Scheduler.h"

namespace core {

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
std::unique_ptr<std::FILE, FileCloser>& journal() {
    static std::unique_ptr<std::FILE, FileCloser> f;
    return f;
}

std::string utcNow() {
    auto now = std::chrono::system_clock::now();
    auto t = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buf;
}
}  // namespace

void MatchJournal::open(const std::string& file) {
    // The mode here counts only when the file is created; the fchmod below applies it to a file
    // that already existed.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) throw std::runtime_error("cannot write the journal " + file);
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    // On success the stream owns the descriptor; on failure it is still ours to close.
    std::FILE* f = ::fdopen(fd, "w");
    if (!f) {
        ::close(fd);
        throw std::runtime_error("cannot write the journal " + file);
    }
    // Closes a journal that was open before.
    journal().reset(f);
}

void MatchJournal::close() { journal().reset(); }

bool MatchJournal::enabled() { return journal() != nullptr; }

void MatchJournal::write(std::string_view kind, nlohmann::ordered_json fields) {
    auto& f = journal();
    if (!f) return;
    nlohmann::ordered_json line;
    // Outside a running scheduler there is no engine clock, so the time is 0.
    line["at"] = engine::Scheduler::hasCurrent() ? engine::Scheduler::current().now() : 0.0;
    line["utc"] = utcNow();
    line["kind"] = std::string(kind);
    // A field named "at", "utc" or "kind" replaces the value set above.
    for (auto& [k, v] : fields.items()) line[k] = std::move(v);
    // With the default handler dump() throws on invalid UTF-8; `replace` writes a substitute
    // character instead.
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
        // A new event is recorded unless it is listed above.
        default: return true;
    }
}

}  // namespace core
