#pragma once
// What the game server says about a match, each envelope read once into a value. Boards, lists of
// players and per-seat arrays are cut to what a match holds (two seats of four tokens); the rest
// is ignored and logged once a process. A field a handler cannot do without and cannot read
// throws std::runtime_error (the handler stops there and the error goes to the log).

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/JsonView.h"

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
MatchBoard readBoard(const core::JsonView& value);

// "0" or "1" as the seat it names; anything else names none.
inline constexpr int kNoSeat = -1;
int readSeat(const std::string& text);

// A player as the server lists it; every field as received, "" where it is absent.
struct MatchPlayer {
    std::string userId, name, total, ludoPlay, ludoWinner, withdrawal, profilePic;
    bool operator==(const MatchPlayer&) const = default;
};
// The first two players of a list (objects only).
std::vector<MatchPlayer> readPlayers(const core::JsonView& value);

// A value a handler cannot do without; throws std::runtime_error naming `what` when absent.
template <typename T>
T required(const std::optional<T>& value, const char* what) {
    if (!value) throw std::runtime_error(std::string("a match report lacks a readable ") + what);
    return *value;
}

// The event an envelope names.
std::string envelopeName(const core::JsonView& envelope);

// GPL: a player has joined the table, or the table was refused (err other than "0").
struct SeatJoin {
    std::string err, msg, seat;
    std::optional<int> typeNumber;
    std::vector<MatchPlayer> players;  // of the second seat's answer
    bool refused() const { return !err.empty() && err != "0"; }
};
SeatJoin readSeatJoin(const core::JsonView& envelope);

// GPLS: the match settings. A server that reports tables also names the user's table here:
// "none" (no seat), "waiting" (seated, no opponent yet) or "match" (its MATCH_STATE follows);
// "" where the answer names none.
struct MatchSettings {
    std::optional<int> ludoDice;
    std::string table;
    bool namesTable() const { return !table.empty(); }
};
MatchSettings readSettings(const core::JsonView& envelope);

// LEFT_TABLE's answer; a server that reports tables refuses (err "1") to end a search whose
// match has begun, and reports that match instead.
struct LeftTable {
    bool refused = false;
};
LeftTable readLeftTable(const core::JsonView& envelope);

// DGTS, GTS: a phase opens for `turn`'s seat and lasts `timer` seconds.
struct PhaseStart {
    std::string turn;  // as received (the turn-change cue compares it as text)
    int seat = kNoSeat;
    std::optional<double> timer;
    // The phase's seconds; throws when the server's timer is no number.
    double seconds() const { return required(timer, "timer"); }
};
PhaseStart readPhaseStart(const core::JsonView& envelope);

// ROLL_DICE: the server's roll; throws without a whole number for the dice.
struct Roll {
    int seat = kNoSeat;
    int dice = 0;
};
Roll readRoll(const core::JsonView& envelope);

// DGTE, GTE: the missed chances of a seat after a phase.
struct MissedChances {
    int seat = kNoSeat;
    std::optional<int> skip;
};
MissedChances readMissedChances(const core::JsonView& envelope);

// TURN: a move accepted (msg "Turn Success!") or refused, with scores and the board after it.
struct TurnMove {
    std::string msg;
    int seat = kNoSeat;           // the mover's
    std::optional<int> turnCount;
    bool kill = false;            // the number 1: a capture
    std::string currentToken;     // "r-3" or "y-3"
    std::optional<int> token;     // the number after its "-"
    std::string position;         // where the token stood before the move
    std::optional<int> dice;      // the roll walked, 1 to 6
    std::string score, opponentScore;  // shown as received
    std::optional<MatchBoard> board;
    bool accepted() const { return msg == "Turn Success!"; }
    // The same move: everything but the answer's words.
    bool sameMove(const TurnMove& other) const;
};
TurnMove readTurnMove(const core::JsonView& envelope);

// WINNER: the result; throws without two players.
struct Winner {
    std::string winnerId, reason;
    std::array<MatchPlayer, 2> players;
    bool names(const std::string& userId) const { return players[0].userId == userId || players[1].userId == userId; }
};
Winner readWinner(const core::JsonView& envelope);

// MATCH_STATE: a re-joined match as the server has it. Per-seat values by seat, absent when the
// state does not hold both seats.
struct MatchState {
    std::vector<MatchPlayer> players;
    std::optional<MatchBoard> board;
    std::array<std::string, 2> score;  // shown as received
    std::array<std::optional<int>, 2> skip, turnCount;
    std::optional<int> typeNumber, timeLeft, dice;
    std::string turn, phase;
    int seat = kNoSeat;  // whose phase
    std::optional<double> timer;
};
MatchState readMatchState(const core::JsonView& envelope);

}  // namespace ludo
