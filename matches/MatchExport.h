#pragma once
// A match's journal lines as one file for support, beside the journal (on the desktop beside
// the preferences): no token, one-time password or secret in it.

#include <string>

#include "matches/JournalReader.h"

namespace matches {

// The file written; throws std::runtime_error when it cannot be. `token` is the stored sign-in
// token, removed wherever a line holds it.
std::string exportMatch(const RecordedMatch& match, const std::string& folder, const std::string& token);

// A line with the fields that name a secret removed and the token's text cut out.
nlohmann::json scrubbed(nlohmann::json line, const std::string& token);

}  // namespace matches
