#pragma once
// Reading a client's match journal (--journal FILE) in end-to-end tests.

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Every whole line of the journal, parsed; a line cut short (a killed client) is left out.
std::vector<nlohmann::json> journalLines(const std::string& file);
int countKind(const std::vector<nlohmann::json>& lines, const std::string& kind);
// Where a "positions" line shows a token whose point on this client is not the server's, or
// whose server point is missing: "r-1 client 5 server -" for each such token; empty when none.
// The line's own "agree" is not trusted (a missing server point counts as agreement there).
std::string boardDifferences(const nlohmann::json& positions);
// The boards the devserver had after each move (--match-record FILE), of the match that `userId`
// played in, the starting board first; as "r-1" … "y-4" to point.
using Board = std::map<std::string, std::string>;
std::vector<Board> recordedBoards(const std::string& file, const std::string& userId);
// Where the client's own points of a "positions" line are on none of the devserver's boards:
// the client's board, empty when it is one of them.
std::string offServerBoards(const nlohmann::json& positions, const std::vector<Board>& boards);
// A "received" line of the match event `en`.
bool receivedEvent(const nlohmann::json& line, const std::string& en);
// The line's "utc" time in milliseconds since the epoch.
std::optional<std::int64_t> utcMilliseconds(const nlohmann::json& line);

}  // namespace testsupport
