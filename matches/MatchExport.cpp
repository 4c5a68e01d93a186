/*
 * Writes one recorded match as a text file, one JSON line per journal line, the seating first and
 * the rest in their recorded order. Each line goes through scrubbed() on its way out, which works
 * on a copy, so the match in memory keeps its fields. A failure to open or write ends in an
 * exception, and the path comes back only after the stream has been flushed without error.
 */
#include "matches/MatchExport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace matches {

namespace {
bool namesSecret(std::string key) {
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* word : {"otp", "secret", "password", "authorization", "auth_token", "access_token", "refresh_token", "api_key"})
        if (key == word) return true;
    return false;
}

void scrub(nlohmann::json& j, const std::string& token) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end();) {
            if (namesSecret(it.key())) it = j.erase(it);
            else scrub(*it++, token);
        }
    } else if (j.is_array()) {
        for (auto& v : j) scrub(v, token);
    } else if (j.is_string() && !token.empty()) {
        // An empty token must not get here: find() matches it at every position and the loop would
        // never end.
        auto s = j.get<std::string>();
        for (auto at = s.find(token); at != std::string::npos; at = s.find(token, at)) s.replace(at, token.size(), "[removed]");
        j = s;
    }
}

// "2027-01-03T04:06:20.236Z" as "20270103-040620".
std::string stamp(const std::string& utc) {
    std::string out;
    for (char c : utc.substr(0, 19))
        if (std::isdigit(static_cast<unsigned char>(c))) out += c;
    // Anything but 14 digits, such as an empty time, gives the file name match-match.journal.
    return out.size() == 14 ? out.substr(0, 8) + "-" + out.substr(8) : "match";
}
}  // namespace

nlohmann::json scrubbed(nlohmann::json line, const std::string& token) {
    scrub(line, token);
    return line;
}

std::string exportMatch(const RecordedMatch& match, const std::string& folder, const std::string& token) {
    std::string file = folder + "/match-" + stamp(match.startedUtc) + ".journal";
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) throw std::runtime_error("cannot write " + file);
    std::FILE* out = ::fdopen(fd, "w");
    if (!out) {
        ::close(fd);
        throw std::runtime_error("cannot write " + file);
    }
    auto put = [&](const nlohmann::json& line) {
        // With `replace`, invalid UTF-8 becomes a substitute character; dump() would otherwise
        // throw and leave the stream open.
        auto text = scrubbed(line, token).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        std::fwrite(text.data(), 1, text.size(), out);
    };
    if (!match.seatingLine.is_null()) put(match.seatingLine);
    for (const auto& l : match.lines) put(l.line);
    // Flushing first brings out errors of buffered writes; after fclose() the stream can't be
    // asked any more.
    bool ok = std::fflush(out) == 0 && !std::ferror(out);
    std::fclose(out);
    if (!ok) throw std::runtime_error("cannot write " + file);
    return file;
}

}  // namespace matches
