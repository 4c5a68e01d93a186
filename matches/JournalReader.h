#pragma once
// Reads the match journal back into its matches: each from the seating (or the state the server
// reported after a restart) to the result, with the sessions, links and the player's own
// requests between. A damaged line is skipped and counted; a journal may end in mid-match.

#include <istream>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace matches {

struct RecordedLine {
    nlohmann::json line;  // as written: {"at", "utc", "kind", ...}
    double offset = 0;    // seconds after the seating on the replay's timeline
};

struct RecordedMatch {
    int number = 0;               // 1 is the journal's first
    std::string userId;           // the local player: the user the channel joined before it
    nlohmann::json timings;       // the GPLS answer's data before it; null when none came
    nlohmann::json seating;       // the envelope the screen starts from (GPL of two seats, MATCH_STATE or WINNER)
    nlohmann::json result;        // the WINNER envelope; null when the journal ends before it
    std::string startedUtc;       // the seating's UTC time
    std::string resultUtc;        // the result's UTC time (the index names a match by it)
    nlohmann::json seatingLine;   // the journal's line of the seating
    std::vector<RecordedLine> lines;  // after the seating, the result's line included
    bool hasResult() const { return !result.is_null(); }
};

struct JournalContents {
    std::vector<RecordedMatch> matches;
    int damagedLines = 0;   // not a journal line: skipped
    bool truncated = false;  // the last line has no end: the journal was cut while it was written
};

// The longest pause the replay keeps: a longer silence (a restart, a long outage) is shortened.
constexpr double kLongestPause = 15.0;

JournalContents readJournal(std::istream& in);
// Throws std::runtime_error when the file cannot be read.
JournalContents readJournalFile(const std::string& file);
// The match whose result came at `resultUtc`, in FILE.1 and FILE (the rotated part first);
// nullopt when neither holds it any more.
std::optional<RecordedMatch> findMatch(const std::string& journalFile, const std::string& resultUtc);

// The user ids a seating, a state or a result names.
std::vector<std::string> userIdsOf(const nlohmann::json& envelope);

}  // namespace matches
