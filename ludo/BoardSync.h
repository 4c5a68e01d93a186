#pragma once
// The board as the server has it: the latest accepted board, the tokens put where it says, and
// every walk ended before the next move starts.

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

private:
    engine::Routine journalPositions();

    GameManager& screen_;
    MatchBoard latest_;
    bool journalling_ = false;  // journalPositions() waits for the board to settle
};

}  // namespace ludo
