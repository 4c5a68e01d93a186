#pragma once
// The index of finished matches beside the journal (JOURNAL.index, JSON lines, the owner's
// only): one entry at each result the journal records, with the table, the players and the
// result. It outlives the journal's rotation and is cut to its newer half past its size limit.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace matches {

// One finished match as the index keeps it.
struct IndexedMatch {
    std::string userId;        // the local player
    std::string resultUtc;     // when the result came (names the match in the journal)
    std::string startedUtc;    // when the players were seated; empty when the journal missed it
    std::string type;          // the rule set: time, time2, score, dice; empty when not known
    std::string stake, prize;  // whole rupees as the server said them; "0" is the free table
    std::string opponentId, opponentName, opponentPicture;
    std::string winnerId, resion;
    std::string localPoints, opponentPoints;

    nlohmann::ordered_json toJson() const;
    static IndexedMatch fromJson(const nlohmann::json& j);
};

class MatchIndex {
public:
    static std::string fileFor(const std::string& journalFile) { return journalFile + ".index"; }

    // From now on every result the journal records is added to `indexFile`.
    static void follow(const std::string& indexFile);
    static void stop();
    // A journal line as written (MatchJournal::observer).
    static void observe(const nlohmann::ordered_json& line);

    // The newest `limit` matches of `userId`, newest first; a damaged line is skipped.
    static std::vector<IndexedMatch> read(const std::string& indexFile, const std::string& userId, std::size_t limit);
    // Appends one entry; past `limitBytes` the file keeps its newer half.
    static void append(const std::string& indexFile, const IndexedMatch& entry, long limitBytes);
};

}  // namespace matches
