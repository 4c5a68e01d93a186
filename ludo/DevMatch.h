#pragma once
// A developer shortcut past the lobby (--match RULESET): joins the stored user to the channel,
// reads the clock lengths, picks the free table and opens the "Ludo" screen.

#include <string>

namespace ludo {

void startDevMatch(const std::string& ruleset);

}  // namespace ludo
