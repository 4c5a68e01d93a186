#include "ludo/ResultWords.h"

#include "core/Money.h"

namespace ludo {

namespace {
std::string rupees(std::int64_t amount) { return core::rupees(core::Money::fromRupees(amount)); }

std::string headline(LocalResult result, std::int64_t stake) {
    if (result == LocalResult::NoWinner) return "Match over";
    bool won = result == LocalResult::Won;
    if (stake == 0) return won ? "You won the free game" : "You lost the free game";
    return won ? "You won " + rupees(prizePool(stake)) : "You lost " + rupees(stake);
}

std::string reasonForWinner(const std::string& resion) {
    if (resion == "skip") return "Your opponent missed 3 chances";
    if (resion == "left" || resion == "disconnect") return "Your opponent left the game";
    if (resion == "timeout") return "Your score was higher when the time ran out";
    if (resion == "dice") return "Your score was higher after the last move";
    if (resion == "score") return "You reached the target score first";
    return "";
}

std::string reasonForLoser(const std::string& resion) {
    if (resion == "skip") return "You missed 3 chances";
    if (resion == "left") return "You left the game";
    if (resion == "disconnect") return "You were away from the game too long";
    if (resion == "timeout") return "Your opponent's score was higher when the time ran out";
    if (resion == "dice") return "Your opponent's score was higher after the last move";
    if (resion == "score") return "Your opponent reached the target score first";
    return "";
}
}  // namespace

std::int64_t prizePool(std::int64_t stake) { return stake != 0 ? 2 * stake - (stake * 10) / 100 : 0; }

ResultWords resultWords(LocalResult result, const std::string& resion, std::int64_t stake) {
    std::string detail = result == LocalResult::Won    ? reasonForWinner(resion)
                       : result == LocalResult::Lost   ? reasonForLoser(resion)
                                                       : "";
    return {headline(result, stake), detail};
}

}  // namespace ludo
