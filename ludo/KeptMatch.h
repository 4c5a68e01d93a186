#pragma once
// A match under way, kept in the preference store so that a restarted app can open it again on
// the match's own events when the server does not report it (no MATCH_STATE): its rule set and
// stake, both players, the local seat's user, the board as the client had it after the last
// accepted move, the move counts, scores and clock, and the longest phase announced. It is kept
// in the form of a MATCH_STATE's data, so the match screen applies it as it applies one.

#include <nlohmann/json.hpp>
#include <optional>

namespace ludo {

class KeptMatch {
public:
    // The kept match of the signed-in user, if any.
    static std::optional<nlohmann::json> load();
    static void save(const nlohmann::json& state);
    static void clear();
    // The kept match, as a MATCH_STATE envelope marked as the client's own ("kept").
    static nlohmann::json envelope(const nlohmann::json& state);
    static bool isKept(const nlohmann::json& envelope);
    // The match's own events, each naming a seat of it, open the kept match on the menu; nothing
    // of it for longer than a phase can last (and a margin) after the user is joined again ends
    // it: the player is told, and what the history shows of the stake.
    static void opened();
    static void userJoined();
    // How long the server may say nothing of a match that goes on.
    static double silenceLimit(const nlohmann::json& state);
};

}  // namespace ludo
