#pragma once
// What the game server says about a match, each envelope read once into a value. Boards, lists of
// players and per-seat arrays are cut to what a match holds (two seats of four tokens); the rest
// is ignored and logged once a process. A field a handler cannot do without and cannot read
// throws std::runtime_error (the handler stops there and the error goes to the log).

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace ludo {

inline constexpr std::size_t kSeats = 2;
inline constexpr std::size_t kTokensPerSeat = 4;

// The points of each seat's tokens as the server has them ("" where it names none).
struct MatchBoard {
    struct Side {
        int seat = 0;
        std::vector<std::string> tokens;  // at most four
        bool operator==(const Side&) const = default;
    };
    std::vector<Side> sides;  // at most one a seat, in the order received
    // The point of token `number` (1-4) of `seat`; "" when the board does not name it.
    std::string position(int seat, int number) const;
    bool operator==(const MatchBoard&) const = default;
};
// A board array; anything else reads as an empty board.
MatchBoard readBoard(const nlohmann::json& value);
// The first two players of a list (objects only).
std::vector<nlohmann::json> readPlayers(const nlohmann::json& value);

// GPL: a player has joined the table.
struct SeatJoin {
    std::string err, msg, seat;
    std::string typeNumber;
    std::vector<nlohmann::json> players;
};
SeatJoin readSeatJoin(const nlohmann::json& envelope);

// GPLS: the match settings. A server that reports tables also names the user's table here:
// "none" (no seat), "waiting" (seated, no opponent yet) or "match" (its MATCH_STATE follows);
// "" where the answer names none.
struct TableReport {
    std::string table;
    bool named() const { return !table.empty(); }
};
TableReport readTableReport(const nlohmann::json& envelope);

// LEFT_TABLE's answer; a server that reports tables refuses (err "1") to end a search whose
// match has begun, and reports that match instead.
struct LeftTable {
    bool refused = false;
};
LeftTable readLeftTable(const nlohmann::json& envelope);

// DGTS, GTS: a phase opens for `turn`'s seat and lasts `timer` seconds.
struct PhaseStart {
    std::string turn;
    std::string timer;
    // The phase's seconds; throws when the server's text is no number.
    double seconds() const;
};
PhaseStart readPhaseStart(const nlohmann::json& envelope);

// ROLL_DICE: the server's roll.
struct Roll {
    std::string turn;
    int dice = 0;
};
Roll readRoll(const nlohmann::json& envelope);

// DGTE, GTE: the missed chances of `turn`'s seat after a phase.
struct MissedChances {
    std::string turn, skip;
};
MissedChances readMissedChances(const nlohmann::json& envelope);

// TURN: a move accepted (msg "Turn Success!") or refused, with scores and the board after it.
struct TurnMove {
    std::string msg;
    std::string turn, turnCount, kill, currentToken, position, dice, score, opponentScore;
    std::optional<MatchBoard> board;
    bool accepted() const { return msg == "Turn Success!"; }
    // The same move: everything but the answer's words.
    bool sameMove(const TurnMove& other) const;
};
TurnMove readTurnMove(const nlohmann::json& envelope);

// WINNER: the result.
struct Winner {
    std::string winnerId, reason;
    std::array<nlohmann::json, 2> players;
};
Winner readWinner(const nlohmann::json& envelope);

// MATCH_STATE: a re-joined match as the server has it. Per-seat values are text by seat, "" when
// the state does not hold both seats.
struct MatchState {
    std::vector<nlohmann::json> players;
    std::optional<MatchBoard> board;
    std::array<std::string, 2> score, skip, turnCount;
    std::string typeNumber, timeLeft, turn, phase, dice, timer;
};
MatchState readMatchState(const nlohmann::json& envelope);

}  // namespace ludo
