/*
 * Splits a journal of JSON lines into the matches it records, each with its lines and their
 * offsets in seconds. readJournal parses line by line and hands the good ones to a Splitter, which
 * fills the JournalContents it was given. A seating, or a state or result that fits no recorded
 * match, begins a match, and the lines after it are added until its result arrives. Lines have to
 * come in the order they were written, since both the splitting and the offsets depend on what
 * came before.
 */
#include "matches/JournalReader.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/Format.h"
#include "platform/time/Calendar.h"

namespace matches {

namespace {

using nlohmann::json;

const json& eventOf(const json& line) {
    // Static, so that the reference returned for a line without an event object stays valid.
    static const json none;
    auto it = line.find("event");
    return it != line.end() && it->is_object() ? *it : none;
}

std::string eventName(const json& line) { return core::jsonText(eventOf(line), "en"); }

bool received(const json& line, const char* en) { return core::jsonText(line, "kind") == "received" && eventName(line) == en; }

double numberOf(const json& line, const char* key) {
    auto it = line.find(key);
    return it != line.end() && it->is_number() ? it->get<double>() : 0.0;
}

// "2027-01-03T04:06:08.718Z" as milliseconds since 1970; nullopt for any other text.
std::optional<std::int64_t> utcMilliseconds(const std::string& t) {
    platform::CivilTime c;
    int ms = 0;
    // The length is checked too, because sscanf would accept extra text after the seventh number.
    if (t.size() != 24 || std::sscanf(t.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ", &c.year, &c.month, &c.day, &c.hour,
                                      &c.minute, &c.second, &ms) != 7)
        return std::nullopt;
    return platform::secondsFromCivil(c) * 1000 + ms;
}

// Seconds between two lines' UTC times; 0 when either cannot be read.
double utcSeconds(const json& from, const json& to) {
    auto a = utcMilliseconds(core::jsonText(from, "utc"));
    auto b = utcMilliseconds(core::jsonText(to, "utc"));
    return a && b ? static_cast<double>(*b - *a) / 1000.0 : 0.0;
}

// Lines kept between two matches: a restart's session, links and join, and no more.
constexpr std::size_t kBetweenLines = 64;

// Keeps the state carried from line to line: the match being filled, the line before, and the
// latest user id and timings, which a new match copies. It writes into the caller's
// JournalContents, which must outlive it.
class Splitter {
public:
    explicit Splitter(JournalContents& out) : out_(out) {}

    void take(json line) {
        const std::string kind = core::jsonText(line, "kind");
        // These three facts are noted before the line is sorted, so they are kept whether it joins
        // a match or falls between two.
        if (kind == "session") sessionBegan_ = true;
        if (kind == "sent" && eventName(line) == "JOIN_USER") userId_ = core::jsonText(core::jsonData(eventOf(line)), "user_id");
        if (received(line, "GPLS")) timings_ = core::jsonData(core::jsonData(eventOf(line)));
        if (startsMatch(line)) return begin(std::move(line));
        if (received(line, "MATCH_STATE") || received(line, "WINNER")) {
            if (continues(line)) return append(std::move(line));
            // A repeated result is dropped entirely, so it neither begins a match nor is held.
            if (repeatsResult(line)) return;
            // A state or result that fits no match begins one itself, so a journal that starts in
            // mid-match still yields that match.
            return begin(std::move(line));
        }
        if (open()) return append(std::move(line));
        // The oldest line goes first, which bounds the memory used by a long stretch without a
        // match.
        if (between_.size() >= kBetweenLines) between_.erase(between_.begin());
        between_.push_back(std::move(line));
    }

private:
    static bool startsMatch(const json& line) {
        return received(line, "GPL") && core::jsonText(core::jsonData(eventOf(line)), "seat") == "2";
    }
    bool open() const { return current_ && !current_->hasResult(); }

    // The server reports a result kept for a player who was away; one already recorded is no new match.
    bool repeatsResult(const json& line) const {
        return received(line, "WINNER") && !out_.matches.empty() && out_.matches.back().result == eventOf(line);
    }

    // A state or a result belongs to the latest match without a result when it names the same players.
    bool continues(const json& line) const {
        if (out_.matches.empty() || out_.matches.back().hasResult()) return false;
        // Sorted, because the two events may name the same players in a different order.
        auto a = userIdsOf(out_.matches.back().seating), b = userIdsOf(eventOf(line));
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        // An event that names no players can't contradict the match, so it is taken as part of it.
        return b.empty() || a == b;
    }

    void begin(json line) {
        RecordedMatch m;
        m.number = static_cast<int>(out_.matches.size()) + 1;
        m.userId = userId_;
        m.timings = timings_;
        m.seating = eventOf(line);
        m.startedUtc = core::jsonText(line, "utc");
        m.seatingLine = line;
        // A match that begins with its result is complete at once, and the lines after it count as
        // lying between matches.
        if (received(line, "WINNER")) {
            m.result = m.seating;
            m.resultUtc = m.startedUtc;
        }
        out_.matches.push_back(std::move(m));
        // Taken again after each push_back, which may move the stored matches and leave the old
        // pointer dangling.
        current_ = &out_.matches.back();
        between_.clear();
        previous_ = std::move(line);
        sessionBegan_ = false;
        offset_ = 0;
    }

    // A line of the open match, or a state or result continuing the latest one: the lines
    // since its last (a restart's session and links) go with it.
    void append(json line) {
        if (!open()) current_ = &out_.matches.back();
        for (auto& held : std::exchange(between_, {})) place(std::move(held));
        place(std::move(line));
    }

    void place(json line) {
        // A session line is timed by UTC, as its "at" and that of the line before belong to
        // different sessions. Within a session the difference of the two "at" values is used.
        double pause = sessionBegan_ || core::jsonText(line, "kind") == "session"
                           ? utcSeconds(previous_, line)
                           : numberOf(line, "at") - numberOf(previous_, "at");
        sessionBegan_ = false;
        // A clock that went back adds 0 and a long gap adds at most kLongestPause, so offsets
        // never decrease and no wait grows without bound.
        offset_ += std::clamp(pause, 0.0, kLongestPause);
        if (received(line, "WINNER")) {
            current_->result = eventOf(line);
            current_->resultUtc = core::jsonText(line, "utc");
        }
        // Copied before the next statement moves the line away.
        previous_ = line;
        current_->lines.push_back({std::move(line), offset_});
    }

    JournalContents& out_;
    RecordedMatch* current_ = nullptr;
    std::vector<json> between_;
    json previous_;
    json timings_;
    std::string userId_;
    bool sessionBegan_ = false;
    double offset_ = 0;
};

}  // namespace

std::vector<std::string> userIdsOf(const json& envelope) {
    const json& data = core::jsonData(envelope);
    const json* users = nullptr;
    if (auto it = data.find("user"); it != data.end() && it->is_array()) users = &*it;
    const json& inner = core::jsonData(data);
    // The list inside gameData, where there is one, takes precedence over the outer list.
    if (auto g = inner.find("gameData"); g != inner.end() && g->is_object())
        if (auto it = g->find("user"); it != g->end() && it->is_array()) users = &*it;
    std::vector<std::string> ids;
    if (!users) return ids;
    for (const auto& u : *users)
        if (ids.size() < 2) ids.push_back(core::jsonText(u, "user_id"));
    return ids;
}

JournalContents readJournal(std::istream& in) {
    JournalContents out;
    Splitter splitter(out);
    std::string text;
    while (std::getline(in, text)) {
        // The last line is still parsed: if it was cut off within its JSON, it counts as damaged
        // as well.
        if (in.eof()) out.truncated = true;  // no line end after it
        if (text.empty()) continue;
        // With exceptions turned off, bad text gives a discarded value, and one broken line
        // doesn't end the reading.
        auto line = json::parse(text, nullptr, false);
        if (line.is_discarded() || !line.is_object() || !line.contains("kind")) {
            ++out.damagedLines;
            continue;
        }
        splitter.take(std::move(line));
    }
    return out;
}

JournalContents readJournalFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // A missing file is an error here, whereas findMatch passes over a part it can't open.
    if (!in) throw std::runtime_error("cannot read the journal " + file);
    return readJournal(in);
}

std::optional<RecordedMatch> findMatch(const std::string& journalFile, const std::string& resultUtc) {
    // A match the rotation cut in two reads whole from both parts in their order.
    std::stringstream both;
    for (const auto& file : {journalFile + ".1", journalFile})
        if (std::ifstream in(file, std::ios::binary); in) both << in.rdbuf();
    // The matches belong to a temporary that lives as long as the loop, so the one found is moved
    // out.
    for (auto& m : readJournal(both).matches)
        if (m.hasResult() && m.resultUtc == resultUtc) return std::move(m);
    return std::nullopt;
}

}  // namespace matches
