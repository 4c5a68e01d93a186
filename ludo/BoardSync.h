#pragma once
// The board as the server has it: the latest accepted board, the tokens put where it says, and
// every walk ended before the next move starts.

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/Routine.h"
#include "ludo/MatchReports.h"

namespace ludo {

class GameManager;
class PlayerController;

class BoardSync {
public:
    explicit BoardSync(GameManager& screen) : screen_(screen) {}

    // Both seats' tokens, seat 0's first.
    std::vector<PlayerController*> allTokens() const;
    // Every token the board names is put on its point; no token is moving after.
    void place(const MatchBoard& board);
    // A re-join's board: taken and put on the screen at once.
    void restore(MatchBoard board);
    // The board after an accepted move: once its walks have ended, each token's point is
    // journalled beside the server's, and where they differ the server's is taken.
    void accept(MatchBoard board);
    // Ends every walk and walk home at once as it would have ended, then puts each token the
    // latest accepted board disagrees with where that board has it.
    void settleWalks();
    // Ends every walk and walk home at once as it would have ended.
    void finishWalks();

    // The link was lost (or the app restarted): moves may have been made meanwhile, and a server
    // that names no board in its moves cannot show them. Until each seat's next move counts on
    // from the last one seen, the board may be behind the server's; once a count skips a move it
    // stays so until the server names its board.
    void gap();
    // An accepted move of `seat`, counted `count` by the server; `before` is the seat's count seen last.
    void counted(int seat, std::optional<int> count, int before);
    // The board as the screen shows it, in a MATCH_STATE's form.
    nlohmann::json shown() const;
    bool mayBeBehind() const { return behind_ || unconfirmed_[0] || unconfirmed_[1]; }

private:
    engine::Routine journalPositions();

    GameManager& screen_;
    MatchBoard latest_;
    bool journalling_ = false;  // journalPositions() waits for the board to settle
    bool unconfirmed_[2] = {false, false};
    bool behind_ = false;
    void confirmed();  // the server's board was taken
};

}  // namespace ludo
