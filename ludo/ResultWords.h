#pragma once
// What a match's result means for the local player, in their words: won or lost, and how much,
// the money known from the table's stake.

#include <cstdint>
#include <string>

#include "ludo/MatchReports.h"

namespace ludo {

// The prize of a table in whole rupees: both stakes less a tenth of one, the tenth rounded down
// (10 gives 19, 25 gives 48); 0 for a free table.
std::int64_t prizePool(std::int64_t stake);

enum class LocalResult { Won, Lost, NoWinner };

// The local player's side of a result whose winner is named by user id.
LocalResult localResult(const Winner& result, const std::string& localUserId);

// How the winner's total stands against the loser's, as the server reported them. The server
// may break a tie, so a win on time or moves says nothing of the scores; `Unclear` when a total
// is unreadable or the winner's is the lower.
enum class Totals { WinnerAhead, Level, Unclear };
Totals compareTotals(const std::string& winnerTotal, const std::string& loserTotal);

struct ResultWords {
    std::string headline;  // "You won ₹19", "You lost ₹10", "You won the free game", "Match over"
    std::string detail;    // why, from the server's reason ("You missed 3 chances"); may be empty
};

// `stake` is the table's stake (0: a free table).
ResultWords resultWords(const Winner& result, const std::string& localUserId, std::int64_t stake);

}  // namespace ludo
