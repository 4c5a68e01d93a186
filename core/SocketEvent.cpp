/*
 * Translates events to wire names and back through one table indexed by the enum's number, so the
 * table's order must follow SocketEvent; the reverse lookup is a linear search.
 */
#include "core/SocketEvent.h"

#include <array>

namespace core {

namespace {
constexpr std::array<std::string_view, 17> kNames{
    "JOIN_USER", "GPL",     "GTS",          "ROLL_DICE",   "GTE",        "WINNER",           "TURN", "DGTS",
    "DGTE",      "online",  "PROFILE_DETAILS", "EDIT_PROFILE", "LEFT_TABLE", "RECHARGE_SUCCESS", "GPLS", "PTS",
    "MATCH_STATE"};
}

// at() throws std::out_of_range for a value beyond the table.
std::string_view eventName(SocketEvent e) { return kNames.at(static_cast<std::size_t>(e)); }

std::optional<SocketEvent> eventFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<SocketEvent>(i);
    return std::nullopt;
}

}  // namespace core
