/*
 * Turns one index entry into the texts for the player: the table, the result with its reason, and
 * the points. matchWords() first settles who won, then compares the points winner first, so the
 * reason can say whether the score decided it. A rule set or reason code it doesn't know leaves
 * its part out.
 */
#include "matches/MatchWords.h"

#include "core/Format.h"
#include "core/Money.h"
#include "ludo/ResultWords.h"

namespace matches {

namespace {

std::string ruleSetName(const std::string& type) {
    if (type == "time") return "Classic";
    if (type == "time2") return "Quick";
    if (type == "score") return "Score";
    if (type == "dice") return "Dice";
    return "";
}

// A match ended by the clock or the last move, by the points: the server breaks a tie.
std::string onPoints(bool won, ludo::Totals totals, const std::string& when, const std::string& plainEnd) {
    // When the winner led, the winner reads "higher score when the time ran out" and the loser
    // "lower score when the time ran out". If the totals are neither ahead nor level, the score is
    // not mentioned.
    if (totals == ludo::Totals::WinnerAhead) return (won ? "higher score " : "lower score ") + when;
    if (totals == ludo::Totals::Level) return "level scores " + when;
    return plainEnd;
}

std::string reasonWon(const std::string& resion, ludo::Totals totals) {
    if (resion == "skip") return "opponent missed 3 chances";
    if (resion == "left") return "opponent left";
    if (resion == "disconnect") return "opponent was away too long";
    if (resion == "timeout") return onPoints(true, totals, "when the time ran out", "the time ran out");
    if (resion == "dice") return onPoints(true, totals, "after the last move", "the moves ran out");
    if (resion == "score") return "reached the target first";
    return "";
}

std::string reasonLost(const std::string& resion, ludo::Totals totals) {
    if (resion == "skip") return "missed 3 chances";
    if (resion == "left") return "you left";
    if (resion == "disconnect") return "you were away too long";
    if (resion == "timeout") return onPoints(false, totals, "when the time ran out", "the time ran out");
    if (resion == "dice") return onPoints(false, totals, "after the last move", "the moves ran out");
    if (resion == "score") return "opponent reached the target first";
    return "";
}
}  // namespace

MatchWords matchWords(const IndexedMatch& m) {
    MatchWords w;
    // A stake that can't be read counts as 0 and so as the free table.
    auto stake = core::parseWhole(m.stake).value_or(0);
    std::string rules = ruleSetName(m.type);
    // An entry without a prize gets the one worked out from the stake.
    std::string prize = m.prize.empty() ? std::to_string(ludo::prizePool(stake)) : m.prize;
    w.table = stake > 0 ? core::rupees(m.stake) + " table \xC2\xB7 prize " + core::rupees(prize) : "Free table";
    if (!rules.empty()) w.table += " \xC2\xB7 " + rules;
    // Without a winnerId `won` is false as well; the result then says "No winner" and the reason
    // is dropped below.
    w.won = !m.winnerId.empty() && m.winnerId == m.userId;
    auto totals = w.won ? ludo::compareTotals(m.localPoints, m.opponentPoints) : ludo::compareTotals(m.opponentPoints, m.localPoints);
    std::string reason = w.won ? reasonWon(m.resion, totals) : reasonLost(m.resion, totals);
    if (m.winnerId.empty()) w.result = "No winner";
    else if (stake == 0) w.result = w.won ? "You won the free game" : "You lost the free game";
    else w.result = w.won ? "You won " + core::rupees(prize) : "You lost " + core::rupees(m.stake);
    if (!reason.empty() && !m.winnerId.empty()) w.result += " \xC2\xB7 " + reason;
    // Both must be known; one alone would leave a gap beside the dash.
    if (!m.localPoints.empty() && !m.opponentPoints.empty()) w.points = m.localPoints + "\xE2\x80\x93" + m.opponentPoints;
    return w;
}

}  // namespace matches
