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
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return static_cast<std::int64_t>(timegm(&t)) * 1000 + ms;
}

}  // namespace testsupport
