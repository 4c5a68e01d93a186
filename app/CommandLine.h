#pragma once
// The client's command line.

#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
    std::string settingsFile;  // empty: assets/settings.json beside the assets folder
    std::string prefsFile;     // empty: the user's data folder
    std::string logFile;
    std::string scriptFile;    // "-" reads standard input
    std::string assetsDir;
    bool headless = false;
    bool bot = false;
    double runSeconds = 0;     // > 0: quit after this much time (smoke runs)

    // nullopt with `error` set for bad arguments.
    static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage();
};

}  // namespace app
