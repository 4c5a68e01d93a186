/*
 * Brings a match screen to the point where a test can begin and plays the server's side of the
 * socket. The constructor stores preferences, loads the screen, then goes through connecting and
 * joining; seat() delivers the found opponent and lets time run. push() feeds messages in, and
 * sentText() and sent() read back what the client sent.
 */
#include "support/MatchScreen.h"

#include "core/Socket.h"
#include "support/FakeWebSocket.h"

namespace ludotest {

namespace sio = testsupport::sio;

MatchScreen::MatchScreen(const std::string& type, int stake) {
    core::GlobalVariables::GameType = type;
    h.prefs.setString("User_ID", "u-me");
    if (stake) h.prefs.setInt("SelectedBetLudo", stake);
    h.show("Ludo");
    h.frame();
    ws().accept();
    ws().deliver(sio::open());
    ws().deliver(sio::connectAck());
    // The server asks a connection with a valid token to join the user; match requests wait for it.
    push("CALL_JOIN_USER", json::object());
    // Drops what the client sent while joining, so tests see only later requests.
    clearSent();
}

void MatchScreen::push(const json& envelope) { ws().deliver(sio::event("res", envelope.dump())); }

void MatchScreen::comeBack() {
    ws().accept();
    ws().deliver(sio::open());
    ws().deliver(sio::connectAck());
    push("CALL_JOIN_USER", json::object());
}

std::vector<std::string> MatchScreen::sentText() {
    std::vector<std::string> out;
    for (auto& f : ws().sentFrames) {
        // "42" marks a Socket.IO event frame; the rest is an array of event name and payload, and
        // ordered_json keeps the payload's keys in the order sent.
        if (!f.starts_with("42")) continue;
        auto frame = nlohmann::ordered_json::parse(f.substr(2));
        out.push_back(frame.at(1).dump());
    }
    return out;
}

std::vector<json> MatchScreen::sent(const std::string& en) {
    std::vector<json> out;
    for (auto& t : sentText()) {
        auto j = json::parse(t);
        if (j.value("en", "") == en) out.push_back(j);
    }
    return out;
}

void MatchScreen::clearSent() { ws().sentFrames.clear(); }

json MatchScreen::users(int localSeat, const std::string& opponentPic) const {
    json me = {{"user_id", "u-me"}, {"name", localName}, {"ludo_play", "3"}, {"ludo_winner", "1"}, {"withdrawal", "0"}, {"profile_pic", "1"}};
    json other = {{"user_id", "u-other"}, {"name", opponentName}, {"ludo_play", "12"}, {"ludo_winner", "7"}, {"withdrawal", "150"},
                  {"profile_pic", opponentPic}};
    // The position in the array is the seat.
    return localSeat == 0 ? json::array({me, other}) : json::array({other, me});
}

void MatchScreen::seat(int localSeat, const std::string& opponentPic) {
    h.advance(2.0);  // GPLS and GPL have gone out
    push("GPL", {{"seat", "2"}, {"type_number", 300}, {"user", users(localSeat, opponentPic)}, {"board", json::array()}});
    h.advance(9.0);
}

}  // namespace ludotest
