/*
 * Turns a match result into a headline and a reason, told from the local player's side.
 * resultWords finds the winner by user id, compares the two totals and picks the sentence for that
 * side, while the headline needs just the outcome and the stake. A result whose winner id matches
 * neither player gives "Match over" and an empty detail. Nothing here keeps state between calls.
 */
#include "ludo/ResultWords.h"

#include "core/Format.h"
#include "core/Money.h"

namespace ludo {

namespace {
std::string rupees(std::int64_t amount) { return core::rupees(core::Money::fromRupees(amount)); }

std::string headline(LocalResult result, std::int64_t stake) {
    if (result == LocalResult::NoWinner) return "Match over";
    bool won = result == LocalResult::Won;
    if (stake == 0) return won ? "You won the free game" : "You lost the free game";
    // A win shows the whole pool, a loss the player's own stake: at a stake of 10 that is 19
    // against 10.
    return won ? "You won " + rupees(prizePool(stake)) : "You lost " + rupees(stake);
}

// A match ended by the clock or by the last move: the winner is whoever the totals favour, or
// the server's tie-break when they are level.
std::string onTotals(bool won, Totals totals, const std::string& when, const std::string& plainEnd) {
    // A lead is claimed only when the totals show it; an unclear pair falls back to the plain
    // sentence.
    switch (totals) {
        case Totals::WinnerAhead: return (won ? "Your score was higher " : "Your opponent's score was higher ") + when;
        case Totals::Level: return "Scores were level " + when + "; the server broke the tie";
        case Totals::Unclear: return plainEnd;
    }
    return plainEnd;
}

std::string reasonForWinner(const std::string& resion, Totals totals) {
    if (resion == "skip") return "Your opponent missed 3 chances";
    if (resion == "left" || resion == "disconnect") return "Your opponent left the game";
    if (resion == "timeout") return onTotals(true, totals, "when the time ran out", "The time ran out");
    if (resion == "dice") return onTotals(true, totals, "after the last move", "The moves ran out");
    if (resion == "score") return "You reached the target score first";
    // An unlisted reason leaves the detail empty, and the headline stands alone.
    return "";
}

std::string reasonForLoser(const std::string& resion, Totals totals) {
    if (resion == "skip") return "You missed 3 chances";
    if (resion == "left") return "You left the game";
    if (resion == "disconnect") return "You were away from the game too long";
    if (resion == "timeout") return onTotals(false, totals, "when the time ran out", "The time ran out");
    if (resion == "dice") return onTotals(false, totals, "after the last move", "The moves ran out");
    if (resion == "score") return "Your opponent reached the target score first";
    return "";
}

// The player the result names as winner; null when the id names neither.
const MatchPlayer* winnerOf(const Winner& result) {
    for (const auto& p : result.players)
        if (p.userId == result.winnerId) return &p;
    return nullptr;
}
}  // namespace

// Multiplying before dividing keeps the tenth in whole rupees: 25 gives 50 - 250 / 100 = 50 - 2 =
// 48, whereas 25 / 100 taken first would be 0.
std::int64_t prizePool(std::int64_t stake) { return stake != 0 ? 2 * stake - (stake * 10) / 100 : 0; }

LocalResult localResult(const Winner& result, const std::string& localUserId) {
    const MatchPlayer* winner = winnerOf(result);
    if (!winner) return LocalResult::NoWinner;
    // An id that isn't the winner's counts as a loss, even if it names neither player.
    return winner->userId == localUserId ? LocalResult::Won : LocalResult::Lost;
}

Totals compareTotals(const std::string& winnerTotal, const std::string& loserTotal) {
    auto w = core::parseDecimal(winnerTotal), l = core::parseDecimal(loserTotal);
    if (!w || !l) return Totals::Unclear;
    return *w > *l ? Totals::WinnerAhead : *w == *l ? Totals::Level : Totals::Unclear;
}

ResultWords resultWords(const Winner& result, const std::string& localUserId, std::int64_t stake) {
    LocalResult outcome = localResult(result, localUserId);
    std::string detail;
    if (const MatchPlayer* winner = winnerOf(result)) {
        // winnerOf returns a pointer into result.players, so comparing addresses tells which of
        // the two entries is the loser's; a copied winner would break this.
        const MatchPlayer& loser = winner == &result.players[0] ? result.players[1] : result.players[0];
        Totals totals = compareTotals(winner->total, loser.total);
        detail = outcome == LocalResult::Won ? reasonForWinner(result.reason, totals) : reasonForLoser(result.reason, totals);
    }
    return {headline(outcome, stake), detail};
}

}  // namespace ludo
