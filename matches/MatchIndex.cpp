/*
 * Listens to the journal's lines as they are written and turns each received result into one JSON
 * line of the index file. One Following value, shared by the whole process, gathers what the
 * result lacks: the user from the last JOIN_USER sent, and the seating with its time. follow()
 * must run before lines are taken in, and stop() clears what was gathered. read() goes the other
 * way, from the file's lines to the newest matches of one user.
 */
#include "matches/MatchIndex.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Format.h"
#include "core/MatchJournal.h"
#include "platform/Log.h"

namespace matches {

using nlohmann::json;

namespace {

// What the journal has said so far of the match it is recording.
struct Following {
    std::string file;
    std::string userId;
    json seating;  // the data of the latest GPL of two seats or MATCH_STATE
    std::string seatedUtc;
};
Following& following() {
    static Following f;
    return f;
}

// Copies the line's event out of ordered_json through text and sets `en`; a failed parse gives a
// discarded value, not an exception. The result can point into the thread's own `event`, so it
// holds only until the next call; observe() copies what it keeps.
const json& eventData(const nlohmann::ordered_json& line, std::string& en) {
    static const json none;
    static thread_local json event;
    auto it = line.find("event");
    if (it == line.end() || !it->is_object()) return none;
    event = json::parse(it->dump(), nullptr, false);
    en = core::jsonText(event, "en");
    return core::jsonData(event);
}

const json* usersIn(const json& data) {
    auto it = data.find("user");
    return it != data.end() && it->is_array() ? &*it : nullptr;
}

// With `same` false this finds the first user who is not `id`: at a table of two, the opponent.
const json* userById(const json* users, const std::string& id, bool same) {
    if (!users) return nullptr;
    for (const auto& u : *users)
        if ((core::jsonText(u, "user_id") == id) == same) return &u;
    return nullptr;
}

IndexedMatch entryAt(const json& result, const std::string& utc) {
    const auto& f = following();
    const json& outer = core::jsonData(core::jsonData(result));
    const json& game = outer.contains("gameData") ? outer["gameData"] : json();
    IndexedMatch m;
    m.userId = f.userId;
    m.resultUtc = utc;
    m.winnerId = core::jsonText(game, "winnerId");
    m.resion = core::jsonText(outer, "resion");
    m.stake = core::jsonText(game, "stake");
    m.prize = core::jsonText(game, "prize");
    const json* players = usersIn(game);
    if (const auto* me = userById(players, f.userId, true)) m.localPoints = core::jsonText(*me, "total");
    if (const auto* other = userById(players, f.userId, false)) {
        m.opponentId = core::jsonText(*other, "user_id");
        m.opponentName = core::jsonText(*other, "name");
        m.opponentPoints = core::jsonText(*other, "total");
    }
    // The seating of this match, when the journal had it, adds the rule set and the picture.
    const json* seated = usersIn(f.seating);
    // The seating counts only when its opponent is the result's, so a seating left from a match
    // with someone else can't lend its start time or picture. Name, stake and prize from the
    // result win; the seating fills them only where empty.
    if (const auto* other = userById(seated, f.userId, false); other && core::jsonText(*other, "user_id") == m.opponentId) {
        m.startedUtc = f.seatedUtc;
        m.type = core::jsonText(f.seating, "type");
        m.opponentPicture = core::jsonText(*other, "profile_pic");
        if (m.opponentName.empty()) m.opponentName = core::jsonText(*other, "name");
        if (m.stake.empty()) m.stake = core::jsonText(f.seating, "amount");
        if (m.prize.empty()) m.prize = core::jsonText(f.seating, "prize");
    }
    return m;
}

std::FILE* openOwnerOnly(const std::string& file, const char* mode, int flags) {
    // The mode given to open() counts only for a new file, so fchmod() sets it on one that exists
    // too. fdopen() with "w" does not truncate; that has to come in `flags`.
    int fd = ::open(file.c_str(), flags | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) return nullptr;
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    std::FILE* f = ::fdopen(fd, mode);
    if (!f) ::close(fd);
    return f;
}

// Keeps the newer half of the index's lines.
void halve(const std::string& file) {
    std::vector<std::string> lines;
    {
        std::ifstream in(file, std::ios::binary);
        for (std::string l; std::getline(in, l);) lines.push_back(std::move(l));
    }
    std::string tmp = file + ".new";
    std::FILE* out = openOwnerOnly(tmp, "w", O_WRONLY | O_TRUNC);
    if (!out) return;
    // Of 5 lines this starts at index 2, and the newest 3 stay.
    for (std::size_t i = lines.size() / 2; i < lines.size(); ++i) std::fprintf(out, "%s\n", lines[i].c_str());
    bool ok = std::fflush(out) == 0;
    std::fclose(out);
    // The rename replaces the index in one step, and only after a good flush; when the flush fails
    // the old index stays as it was.
    if (ok) std::rename(tmp.c_str(), file.c_str());
}

}  // namespace

nlohmann::ordered_json IndexedMatch::toJson() const {
    nlohmann::ordered_json j;
    j["user_id"] = userId;
    j["resultUtc"] = resultUtc;
    j["startedUtc"] = startedUtc;
    j["type"] = type;
    j["stake"] = stake;
    j["prize"] = prize;
    j["opponent"] = {{"user_id", opponentId}, {"name", opponentName}, {"profile_pic", opponentPicture}};
    j["winnerId"] = winnerId;
    j["resion"] = resion;
    // The order counts: fromJson() reads entry 0 as the local player's points and 1 as the
    // opponent's.
    j["points"] = {localPoints, opponentPoints};
    return j;
}

IndexedMatch IndexedMatch::fromJson(const json& j) {
    IndexedMatch m;
    m.userId = core::jsonText(j, "user_id");
    m.resultUtc = core::jsonText(j, "resultUtc");
    m.startedUtc = core::jsonText(j, "startedUtc");
    m.type = core::jsonText(j, "type");
    m.stake = core::jsonText(j, "stake");
    m.prize = core::jsonText(j, "prize");
    const json& o = j.contains("opponent") ? j["opponent"] : json();
    m.opponentId = core::jsonText(o, "user_id");
    m.opponentName = core::jsonText(o, "name");
    m.opponentPicture = core::jsonText(o, "profile_pic");
    m.winnerId = core::jsonText(j, "winnerId");
    m.resion = core::jsonText(j, "resion");
    const json& p = j.contains("points") ? j["points"] : json();
    m.localPoints = core::jsonText(p, 0);
    m.opponentPoints = core::jsonText(p, 1);
    return m;
}

void MatchIndex::follow(const std::string& indexFile) {
    // A new Following drops anything gathered for an earlier file, and it is in place before the
    // observer is set.
    following() = Following{indexFile};
    core::MatchJournal::observer = &MatchIndex::observe;
}

void MatchIndex::stop() {
    core::MatchJournal::observer = nullptr;
    following() = Following{};
}

void MatchIndex::observe(const nlohmann::ordered_json& line) {
    auto& f = following();
    if (f.file.empty()) return;
    std::string kind = line.value("kind", "");
    std::string en;
    const json& data = eventData(line, en);
    if (kind == "sent" && en == "JOIN_USER") f.userId = core::jsonText(data, "user_id");
    if (kind != "received") return;
    bool seated = en == "GPL" && core::jsonText(data, "seat") == "2";
    if (seated || (en == "MATCH_STATE" && usersIn(data))) {
        f.seating = data;
        // A MATCH_STATE in mid-match keeps the earlier start time; it sets one only when none is
        // known. A GPL of seat 2 begins a new match and sets it afresh.
        if (seated || f.seatedUtc.empty()) f.seatedUtc = line.value("utc", "");
        return;
    }
    if (en != "WINNER") return;
    json envelope = json::parse(line["event"].dump(), nullptr, false);
    append(f.file, entryAt(envelope, line.value("utc", "")), core::MatchJournal::kIndexBytes);
    // Cleared so the next result can't take this match's seating; userId stays, as the same user
    // may play on.
    f.seating = json();
    f.seatedUtc.clear();
}

void MatchIndex::append(const std::string& indexFile, const IndexedMatch& entry, long limitBytes) {
    std::FILE* out = openOwnerOnly(indexFile, "a", O_WRONLY | O_APPEND);
    if (!out) {
        platform::log::warn("the index of finished matches cannot be written: {}", indexFile);
        return;
    }
    std::string text = entry.toJson().dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
    // After an append the position is the file's end, so this is the whole file's size, not the
    // entry's.
    long size = std::ftell(out);
    std::fclose(out);
    if (size > limitBytes) halve(indexFile);
}

std::vector<IndexedMatch> MatchIndex::read(const std::string& indexFile, const std::string& userId, std::size_t limit) {
    std::vector<IndexedMatch> all;
    std::ifstream in(indexFile, std::ios::binary);
    for (std::string text; std::getline(in, text);) {
        auto j = json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) continue;
        auto m = IndexedMatch::fromJson(j);
        // Filtered before the limit is applied, so another user's matches don't use up the count.
        if (m.userId == userId) all.push_back(std::move(m));
    }
    std::vector<IndexedMatch> newest;
    for (auto it = all.rbegin(); it != all.rend() && newest.size() < limit; ++it) newest.push_back(std::move(*it));
    return newest;
}

}  // namespace matches
