#pragma once
// A match screen against the fake realtime server, for the match's unit tests.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/GlobalVariables.h"
#include "ludo/DiceController.h"
#include "ludo/GameManager.h"
#include "ludo/PlayerController.h"
#include "support/Harness.h"

namespace ludotest {

using nlohmann::json;

struct MatchScreen {
    testsupport::Harness h;
    std::string localName = "Asha", opponentName = "Ravi";  // display names; may be equal

    // Opens "Ludo" for `type` with the local user "u-me" and a stored stake.
    explicit MatchScreen(const std::string& type, int stake = 10);
    ludo::GameManager& gm() { return *ludo::GameManager::Instance; }
    testsupport::FakeWebSocket& ws() { return *h.sockets.last(); }

    void push(const json& envelope);
    void push(const std::string& en, const json& data) { push(json{{"en", en}, {"data", data}}); }
    // Every request sent so far, exactly as on the wire ({"en":…,"data":…}).
    std::vector<std::string> sentText();
    std::vector<json> sent(const std::string& en);
    void clearSent();

    // The opponent is found with the local user in `localSeat`; runs to the start of play.
    void seat(int localSeat, const std::string& opponentPic = "2");
    json users(int localSeat, const std::string& opponentPic = "2") const;

    // The seated players' tokens (1–4) and the local dice, by the seat the local user has.
    std::string localSeat() const { return std::to_string(core::GlobalVariables::LocalUser); }
    ludo::PlayerController& local(int n) {
        return *(core::GlobalVariables::LocalUser == 0 ? gm().SecondPlayer : gm().FirstPlayer)[n - 1];
    }
    ludo::PlayerController& opponent(int n) {
        return *(core::GlobalVariables::LocalUser == 0 ? gm().FirstPlayer : gm().SecondPlayer)[n - 1];
    }
    ludo::DiceController& localDice() {
        return *gm().baseOfPlayers[0]->child(0)->getComponentInChildren<ludo::DiceController>();
    }
    // The server takes the new connection and asks for the join, as it does for a valid token.
    void comeBack();
};

}  // namespace ludotest
