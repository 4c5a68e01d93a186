#pragma once
// The match journal (--journal FILE): JSON lines of every match event received, every match
// request sent, and after each walked move every token's point on the client beside the
// server's. The record support reads when a result is disputed. Off unless opened; it holds
// user ids and names, never a token or a secret.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/SocketEvent.h"

namespace core {

class MatchJournal {
public:
    // The size at which the journal is moved to FILE.1 (replacing an older one) and started anew:
    // FILE and FILE.1 together with the index of finished matches beside them stay within 8 MB.
    static constexpr long kIndexBytes = 256L * 1024;
    static constexpr long kRotateBytes = (8L * 1024 * 1024 - kIndexBytes) / 2;
    // Sees every line written (the index of finished matches follows the matches through it).
    static inline std::function<void(const nlohmann::ordered_json& line)> observer;

    // Appends to the journal in `file` (made readable by its owner only), starting with a
    // "session" line; throws std::runtime_error. `rotateBytes` is for tests.
    static void open(const std::string& file, long rotateBytes = kRotateBytes);
    static void close();
    static bool enabled();
    static const std::string& file();  // empty when closed
    // While a recorded match is replayed on the match screen nothing of it is written.
    static void suspend(bool suspended);

    // One line: {"at": engine clock seconds, "utc": ISO time, "kind": kind, ...fields}.
    static void write(std::string_view kind, nlohmann::ordered_json fields = nlohmann::ordered_json::object());
    // The events and requests that belong in it: the match's and the user's join.
    static bool records(SocketEvent e);

private:
    static void rotate();
};

}  // namespace core
