/*
 * Keeps the tokens on the screen in line with the latest board the server named. restore() places
 * a board at once, while accept() lets the walks end and then compares. settleWalks() clears the
 * way for the next move, using the board accepted before it. Beside this, gap(), counted() and
 * confirmed() track whether moves may have been missed while the link was down.
 */
#include "ludo/BoardSync.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "core/MatchJournal.h"
#include "engine/Scheduler.h"
#include "ludo/GameManager.h"
#include "ludo/PlayerController.h"
#include "platform/Log.h"

namespace ludo {

std::vector<PlayerController*> BoardSync::allTokens() const {
    std::vector<PlayerController*> all(screen_.SecondPlayer.begin(), screen_.SecondPlayer.end());
    all.insert(all.end(), screen_.FirstPlayer.begin(), screen_.FirstPlayer.end());
    return all;
}

void BoardSync::place(const MatchBoard& board) {
    for (const auto& side : board.sides) {
        auto& set = side.seat == 0 ? screen_.SecondPlayer : screen_.FirstPlayer;
        for (std::size_t i = 0; i < set.size() && i < side.tokens.size(); ++i) {
            // A position that this token cannot turn into a progress leaves it where it stands.
            if (auto progress = set[i]->progressOf(side.tokens[i])) set[i]->placeAt(*progress);
        }
    }
    screen_.isMoving = false;
    // Gathering comes after all tokens are placed, since it depends on which tokens share a point.
    for (auto* token : allTokens()) token->PlayersGatherAtOnePoint();
}

void BoardSync::restore(MatchBoard board) {
    latest_ = std::move(board);
    // A board without sides still replaces the latest one but confirms nothing, so a doubt raised
    // by gap() remains.
    if (!latest_.sides.empty()) confirmed();
    place(latest_);
}

void BoardSync::accept(MatchBoard board) {
    latest_ = std::move(board);
    if (!latest_.sides.empty()) confirmed();
    // One waiting routine serves several quick moves: a later accept() only replaces latest_, and
    // the comparison then uses the newest board.
    if (!journalling_) screen_.StartCoroutine(journalPositions());
}

nlohmann::json BoardSync::shown() const {
    nlohmann::json board = nlohmann::json::array();
    for (int seat : {0, 1}) {
        nlohmann::json tokens = nlohmann::json::array();
        for (auto* t : seat == 0 ? screen_.SecondPlayer : screen_.FirstPlayer) tokens.push_back(t->positionId());
        board.push_back({{"seat", std::to_string(seat)}, {"tokens", std::move(tokens)}});
    }
    return board;
}

void BoardSync::confirmed() {
    behind_ = false;
    unconfirmed_[0] = unconfirmed_[1] = false;
}

void BoardSync::gap() {
    // Once a move is known to be missed, later counts cannot clear that; only a board from the
    // server does.
    if (behind_) return;
    unconfirmed_[0] = unconfirmed_[1] = true;
}

void BoardSync::counted(int seat, std::optional<int> count, int before) {
    if (seat != 0 && seat != 1) return;
    auto k = static_cast<std::size_t>(seat);
    if (!unconfirmed_[k] || !count) return;
    unconfirmed_[k] = false;
    // With 12 seen last, a count of 13 follows on, while 14 means a move was missed. If none was
    // seen, `before` may be -1 and is taken as 0, so a first count of 1 is in order.
    if (*count <= std::max(before, 0) + 1) return;
    if (!behind_)
        platform::log::warn("a move of seat {} was missed while away (move {} after {}): the board may be behind the server's",
                            seat, *count, before);
    behind_ = true;
}

engine::Routine BoardSync::journalPositions() {
    journalling_ = true;
    co_await engine::until([this] {
        auto tokens = allTokens();
        return std::none_of(tokens.begin(), tokens.end(), [](PlayerController* t) { return t->isBusy(); });
    });
    // Reset before the comparison, so that the next accepted move starts a wait of its own.
    journalling_ = false;
    nlohmann::ordered_json tokens = nlohmann::ordered_json::array();
    bool agree = true;
    for (auto* t : allTokens()) {
        nlohmann::ordered_json entry;
        entry["token"] = std::string(t->seat == 0 ? "r-" : "y-") + std::to_string(t->tokenNumber());
        entry["client"] = t->positionId();
        std::string server = latest_.position(t->seat, t->tokenNumber());
        entry["server"] = server.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(server);
        // A token the server names no position for is journalled with null and does not count as a
        // difference.
        if (!server.empty() && server != t->positionId()) agree = false;
        tokens.push_back(std::move(entry));
    }
    nlohmann::ordered_json entry{{"agree", agree}, {"tokens", std::move(tokens)}};
    if (mayBeBehind()) entry["behind"] = true;  // a move missed in a gap may not be on this board
    core::MatchJournal::write("positions", std::move(entry));
    if (!agree) {
        platform::log::warn("board differs from the server's after a move; taking the server's");
        place(latest_);
    }
    screen_.keepMatch();
}

// The next move starts from the latest accepted board: a walk still under way (a quick extra
// turn, a late answer) ends at once, a capture it makes included, and so does a walk home; then
// a token that board disagrees with is put where it has it. One token never walks two moves at
// a time.
void BoardSync::settleWalks() {
    finishWalks();
    finishWalks();  // the walks home that the first round's captures started
    for (auto* token : allTokens()) {
        std::string at = latest_.position(token->seat, token->tokenNumber());
        // A token still busy after both rounds is placed even if its point already matches,
        // because placing it is what ends the disagreement.
        if (at.empty() || (!token->isBusy() && at == token->positionId())) continue;
        if (auto progress = token->progressOf(at)) token->placeAt(*progress);
    }
    screen_.isMoving = false;
}

void BoardSync::finishWalks() {
    for (auto* token : allTokens()) token->finishWalk();
}

}  // namespace ludo
