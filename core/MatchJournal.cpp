/*
 * Appends JSON lines to one file whose stream and bookkeeping live in function-local statics
 * shared by all the methods. open() must come first; until then write() returns without effect.
 * write() stamps a line, rotates the file when the line would pass the size limit, flushes, and
 * then hands the line to the observer. No lock is taken, so calls must not overlap.
 */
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
struct Place {
    std::string file;
    long size = 0;  // bytes in the file now
    long rotateBytes = MatchJournal::kRotateBytes;
    bool suspended = false;
};
Place& place() {
    static Place p;
    return p;
}

std::FILE* openForAppend(const std::string& file, long& size) {
    // O_NOFOLLOW refuses a symbolic link as the file itself. The mode given here applies only when
    // the file is created, hence the fchmod below.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) throw std::runtime_error("cannot write the journal " + file);
    struct stat st{};
    // The check is made on the open descriptor, not the path, so it concerns the very file that
    // will be written.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw std::runtime_error("the journal " + file + " is not a regular file");
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);  // also a file an older version left readable
    // From here the stream owns the descriptor; until then each failure path closes it by hand.
    std::FILE* f = ::fdopen(fd, "a");
    if (!f) {
        ::close(fd);
        throw std::runtime_error("cannot write the journal " + file);
    }
    size = static_cast<long>(st.st_size);
    return f;
}

}  // namespace

void MatchJournal::open(const std::string& file, long rotateBytes) {
    long size = 0;
    // The new file is opened before the old stream is released, so when this throws the previous
    // journal stays in use.
    journal().reset(openForAppend(file, size));
    // Set before the session line, because write() reads the size and limit from it; this also
    // ends a suspension.
    place() = Place{file, size, rotateBytes};
    write("session", {{"pid", static_cast<long>(::getpid())}});
}

void MatchJournal::close() {
    journal().reset();
    place() = Place{};
}

bool MatchJournal::enabled() { return journal() != nullptr && !place().suspended; }

const std::string& MatchJournal::file() { return place().file; }

void MatchJournal::suspend(bool suspended) { place().suspended = suspended; }

void MatchJournal::write(std::string_view kind, nlohmann::ordered_json fields) {
    // A reference to the shared slot, not a copy of the pointer: after rotate() it shows the new
    // stream, or null if reopening failed.
    auto& f = journal();
    if (!f || place().suspended) return;
    nlohmann::ordered_json line;
    line["at"] = engine::Scheduler::hasCurrent() ? engine::Scheduler::current().now() : 0.0;
    line["utc"] = platform::isoUtcText(platform::utcMillisecondsNow());
    line["kind"] = std::string(kind);
    for (auto& [k, v] : fields.items()) line[k] = std::move(v);
    // Bytes that are not valid UTF-8 are replaced; the default handler would throw and lose the
    // line.
    auto text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    auto& p = place();
    // With a limit of 100, a file of 90 bytes rotates before a line of 20. An empty file never
    // does, so an oversized line is still written, and the session line that rotate() writes into
    // a fresh file does not rotate again.
    if (p.size > 0 && p.size + static_cast<long>(text.size()) > p.rotateBytes) rotate();
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f.get());
    std::fflush(f.get());  // a crash or a kill keeps what was written
    p.size += static_cast<long>(text.size());
    if (observer) observer(line);
}

// FILE becomes FILE.1 (an older FILE.1 goes) and FILE starts again with a session line.
void MatchJournal::rotate() {
    auto& p = place();
    journal().reset();
    std::string older = p.file + ".1";
    if (std::rename(p.file.c_str(), older.c_str()) != 0) {
        std::fprintf(stderr, "journal: cannot move %s aside; it is started anew\n", p.file.c_str());
        ::truncate(p.file.c_str(), 0);
    }
    try {
        // This also sets p.size from the file as it now is. On failure the stream stays null, and
        // write() returns early from then on.
        journal().reset(openForAppend(p.file, p.size));
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "journal: %s; no more lines are written\n", e.what());
        return;
    }
    write("session", {{"pid", static_cast<long>(::getpid())}, {"continues", older}});
}

bool MatchJournal::records(SocketEvent e) {
    switch (e) {
        case SocketEvent::online:
        case SocketEvent::PROFILE_DETAILS:
        case SocketEvent::EDIT_PROFILE:
        case SocketEvent::RECHARGE_SUCCESS:
        case SocketEvent::PTS: return false;
        // Events are recorded unless listed above, so a newly added one enters the journal by
        // default.
        default: return true;
    }
}

}  // namespace core
