#pragma once
// The client's command line.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

// Bad arguments found after parsing (a script line, an unknown screen): exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CommandLine {
    std::string settingsFile;  // empty: assets/settings.json beside the assets folder
    std::string prefsFile;     // empty: the user's data folder
    std::string logFile;
    std::string journalFile;   // the match journal; empty: the one beside the preferences
    std::string replayFile;    // a journal whose match is replayed headless (--replay)
    int replayMatch = 0;       // that match's number in the journal; 0: the last one
    std::string scriptFile;    // "-" reads standard input
    std::string assetsDir;
    bool headless = false;
    bool bot = false;
    double runSeconds = 0;     // > 0: quit after this much time (smoke runs)
    std::string screenshotFile;  // a PNG of the last frame, written when the client quits; with --replay a folder
    std::string firstScreen;     // a screen to show first instead of index 0 (tools and tests)
    std::string match;           // a rule set: play a free-table match straight away (developers, tests)
    int width = 450, height = 800;  // the window or off-screen frame, pixels

    // nullopt with `error` set for bad arguments.
    static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage();
};

}  // namespace app
