#pragma once
// Automation commands, one a line, from a file or standard input ("-"), read as they come.

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct ScriptCommand {
    int line = 0;
    std::string source;               // the line as written
    std::string name;                 // press, tap, tap-if-shown, type, back, sms, wait, wait-for, expect, screenshot, quit
    std::vector<std::string> args;    // words; for type/sms the last one is the rest of the line
};

// A command from one line; nullopt for blank lines and comments ("#"); throws
// std::invalid_argument naming the fault for anything else that is not a command.
std::optional<ScriptCommand> parseScriptLine(const std::string& text, int line);

class AutomationScript {
public:
    // Reads a whole file now (every line is checked before anything runs), or standard input
    // as lines arrive. Throws std::invalid_argument for an unreadable file or a bad line.
    explicit AutomationScript(const std::string& fileOrDash);
    // The next command when one is ready; throws std::invalid_argument for a bad line.
    std::optional<ScriptCommand> next();
    bool ended() const { return ready_.empty() && eof_; }
    // Standard input is read and nothing is ready: the next command comes when it turns readable.
    bool awaitsInput() const { return stdin_ && ready_.empty() && !eof_; }
    bool readsInput() const { return stdin_; }

private:
    void readAvailable();
    std::deque<ScriptCommand> ready_;
    bool stdin_ = false;
    bool eof_ = false;
    int lineNo_ = 0;
    std::string partial_;
};

}  // namespace app
