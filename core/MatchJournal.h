#pragma once
// The match journal (--journal FILE): JSON lines of every match event received, every match
// request sent, and after each walked move every token's point on the client beside the
// server's. The record support reads when a result is disputed. Off unless opened; it holds
// user ids and names, never a token or a secret.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/SocketEvent.h"

namespace core {

class MatchJournal {
public:
    // Starts a new journal in `file` (readable by its owner only); throws std::runtime_error.
    static void open(const std::string& file);
    static void close();
    static bool enabled();

    // One line: {"at": engine clock seconds, "utc": ISO time, "kind": kind, ...fields}.
    static void write(std::string_view kind, nlohmann::ordered_json fields = nlohmann::ordered_json::object());
    // The events and requests that belong in it: the match's and the user's join.
    static bool records(SocketEvent e);
};

}  // namespace core
