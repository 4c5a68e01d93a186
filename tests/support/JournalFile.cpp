/*
 * Turns a client's journal and the devserver's move record, both one JSON value a line, into data
 * a test can compare. journalLines() does the reading for both; recordedBoards() builds the list
 * of boards in which offServerBoards() looks for the client's own. Points are compared as text,
 * with "-" for a compared point that is missing or no string.
 */
#include "support/JournalFile.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace testsupport {

std::vector<nlohmann::json> journalLines(const std::string& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // With exceptions off a bad line comes back as discarded and is skipped. A file that
        // cannot be opened gives an empty list.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) out.push_back(std::move(j));
    }
    return out;
}

int countKind(const std::vector<nlohmann::json>& lines, const std::string& kind) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](auto& l) { return l.value("kind", "") == kind; }));
}

std::string boardDifferences(const nlohmann::json& positions) {
    std::string out;
    if (!positions.contains("tokens") || positions["tokens"].empty()) return "no tokens";
    for (auto& t : positions["tokens"]) {
        auto point = [&](const char* key) { return t.contains(key) && t[key].is_string() ? t[key].get<std::string>() : "-"; };
        std::string client = point("client"), server = point("server");
        if (server == "-" || client != server)
            out += t.value("token", "?") + " client " + client + " server " + server + "; ";
    }
    return out;
}

std::vector<Board> recordedBoards(const std::string& file, const std::string& userId) {
    Board start;
    for (const char* side : {"r-", "y-"})
        for (int n = 1; n <= 4; ++n) start[side + std::to_string(n)] = "0";
    std::vector<Board> out{start};
    for (auto& line : journalLines(file)) {
        // A line without "users" gets a null here, which iterates as empty, so the line is
        // skipped.
        auto& users = line["users"];
        if (std::find(users.begin(), users.end(), userId) == users.end()) continue;
        Board b;
        for (auto& side : line["board"]) {
            // Token names are built from seat and index: the second token of seat "0" is "r-2",
            // that of another seat "y-2".
            std::string prefix = side.value("seat", "") == "0" ? "r-" : "y-";
            for (std::size_t i = 0; i < side["tokens"].size(); ++i) b[prefix + std::to_string(i + 1)] = side["tokens"][i].get<std::string>();
        }
        out.push_back(std::move(b));
    }
    return out;
}

std::string offServerBoards(const nlohmann::json& positions, const std::vector<Board>& boards) {
    Board client;
    for (auto& t : positions.value("tokens", nlohmann::json::array()))
        client[t.value("token", "?")] = t.contains("client") && t["client"].is_string() ? t["client"].get<std::string>() : "-";
    // The whole board must match one recorded moment; points that each occur on different boards
    // do not pass.
    if (std::find(boards.begin(), boards.end(), client) != boards.end()) return "";
    std::string out;
    for (auto& [token, point] : client) out += token + " " + point + " ";
    return out;
}

bool receivedEvent(const nlohmann::json& line, const std::string& en) {
    return line.value("kind", "") == "received" && line.contains("event") && line["event"].is_object() &&
           line["event"].value("en", "") == en;
}

std::optional<std::int64_t> utcMilliseconds(const nlohmann::json& line) {
    if (!line.contains("utc") || !line["utc"].is_string()) return std::nullopt;
    std::tm t{};
    int ms = 0;
    if (std::sscanf(line["utc"].get<std::string>().c_str(), "%d-%d-%dT%d:%d:%d.%dZ", &t.tm_year, &t.tm_mon, &t.tm_mday,
                    &t.tm_hour, &t.tm_min, &t.tm_sec, &ms) != 7)
        return std::nullopt;
    // tm counts years from 1900 and months from 0: 2024-03 becomes 124 and 2. timegm() reads the
    // fields as UTC, whatever the machine's time zone.
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return static_cast<std::int64_t>(timegm(&t)) * 1000 + ms;
}

}  // namespace testsupport
