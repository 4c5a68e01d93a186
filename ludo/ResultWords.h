#pragma once
// What a match's result means for the local player, in their words: won or lost, and how much,
// the money known from the table's stake.

#include <cstdint>
#include <string>

namespace ludo {

// The prize of a table in whole rupees: both stakes less a tenth of one, the tenth rounded down
// (10 gives 19, 25 gives 48); 0 for a free table.
std::int64_t prizePool(std::int64_t stake);

enum class LocalResult { Won, Lost, NoWinner };

struct ResultWords {
    std::string headline;  // "You won ₹19", "You lost ₹10", "You won the free game", "Match over"
    std::string detail;    // why, from the server's reason ("You missed 3 chances"); may be empty
};

// `resion` is the server's reason for the end; `stake` the table's stake (0: a free table).
ResultWords resultWords(LocalResult result, const std::string& resion, std::int64_t stake);

}  // namespace ludo
