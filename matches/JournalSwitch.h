#pragma once
// The match journal kept for the player by default, beside the preferences, with the index of
// finished matches beside it; the player may turn it off (the preference "MatchJournalOff").

#include <string>

namespace matches {

class JournalSwitch {
public:
    static constexpr const char* kOffKey = "MatchJournalOff";

    // Keeps the journal in `file` unless the player turned it off; `chosen` (a file the command
    // line names) keeps it whatever the preference says. Throws std::runtime_error.
    static void start(const std::string& file, bool chosen);
    static void stop();
    static bool on();
    // The player's choice, kept and applied at once.
    static void setOn(bool on);
    static const std::string& file();
    static std::string indexFile();
};

}  // namespace matches
