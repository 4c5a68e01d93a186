#pragma once
// The closed set of realtime event names; on the wire an event is its spelling here.

#include <optional>
#include <string>
#include <string_view>

namespace core {

enum class SocketEvent {
    JOIN_USER = 0,
    GPL = 1,
    GTS = 2,
    ROLL_DICE = 3,
    GTE = 4,
    WINNER = 5,
    TURN = 6,
    DGTS = 7,
    DGTE = 8,
    online = 9,
    PROFILE_DETAILS = 10,
    EDIT_PROFILE = 11,
    LEFT_TABLE = 12,
    RECHARGE_SUCCESS = 13,
    GPLS = 14,
    PTS = 15,
    // The game server's answer to a re-joined player: the match's current state.
    MATCH_STATE = 16,
};

std::string_view eventName(SocketEvent e);
// Exact, case-sensitive match of a wire name.
std::optional<SocketEvent> eventFromName(std::string_view name);

}  // namespace core
