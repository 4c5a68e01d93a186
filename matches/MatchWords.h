#pragma once
// A finished match in the player's words, for a row of the list: the table, the result with
// its reason, the opponent.

#include <string>

#include "matches/MatchIndex.h"

namespace matches {

struct MatchWords {
    std::string table;   // "₹10 table · prize ₹19 · Dice", "Free table · Classic"
    std::string result;  // "You won ₹19", "You lost ₹10 · missed 3 chances"
    std::string points;  // "96–86": the player's first; empty when the result lacks them
    bool won = false;
};

MatchWords matchWords(const IndexedMatch& m);

}  // namespace matches
