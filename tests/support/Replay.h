#pragma once
// Running the client's headless replay of a journal (--replay) and what the journal's server
// said that the replay must end on.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testsupport {

struct ReplayRun {
    int status = -1;
    std::vector<std::string> output;  // stdout, line by line
    std::string board;                // the "board ..." line without its word
    std::string closing;              // the last line
    int pictures = 0;                 // "screenshot DIR/move-NNN.png" lines
};

ReplayRun replayJournal(const std::string& journal, const std::string& shotsDir, const std::vector<std::string>& args = {});

// The server's points of every token in the journal's last "positions" line: "r-1 5, ..., y-4 0".
std::string lastServerBoard(const std::vector<nlohmann::json>& lines);
// The winner and the points as the last WINNER of the journal says them:
// "winner NAME (ID) · points NAME P, NAME P · reason R".
std::string serverResult(const std::vector<nlohmann::json>& lines);

}  // namespace testsupport
