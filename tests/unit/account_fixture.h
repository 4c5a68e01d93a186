#pragma once
// A signed-in client on the menu, with the fake realtime server connected, for the account,
// lobby and wallet tests.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analytics/AnalyticsSink.h"
#include "core/GlobalVariables.h"
#include "engine/Stage.h"
#include "support/Harness.h"
#include "wallet/AddCashDisplay.h"
#include "wallet/AddCashPanel.h"
#include "wallet/DepositCheck.h"
#include "wallet/Wallet.h"

namespace accounttest {

using nlohmann::json;
namespace sio = testsupport::sio;

// An amount written as the backend writes it; the test fails loudly on a text that is not one.
inline core::Money rupees(const std::string& text) {
    auto m = core::Money::parse(text);
    if (!m) throw std::invalid_argument("not an amount: " + text);
    return *m;
}

inline void resetBalances() {
    wallet::Wallet::Bonus = {};
    wallet::Wallet::Unplayed_Amount = {};
    wallet::Wallet::Winning_Amount = {};
    wallet::Wallet::State = wallet::BalanceState::Loading;
    wallet::AddCashDisplay::freePlayOnly = false;
    wallet::AddCashPanel::awaitingCredit.reset();
    wallet::DepositCheck::resetForTests();
}

class ClientTest : public ::testing::Test {
protected:
    testsupport::Harness h;

    ClientTest() {
        resetBalances();
        analytics::AnalyticsSink::clear();
    }
    // Tears the screen down while the fake services are still installed.
    ~ClientTest() override { h.showDocument({{"root", {{"name", "Empty"}}}}, "empty"); }

    // A stored user goes from the login screen straight on to the menu.
    void openMenu(bool connected = true) {
        h.prefs.setString("User", "9876543210");
        h.prefs.setString("User_ID", "u-1");
        h.prefs.setString("Token", "tok-1");
        h.prefs.setString("Refer_ID", "TLXREF1");
        h.show("login");
        h.frame();  // the channel starts; the menu replaces the login screen at the end of the frame
        if (connected) connectChannel();
        h.frame();  // the menu's first run
    }
    void connectChannel() {
        ws().accept();
        ws().deliver(sio::open());
        ws().deliver(sio::connectAck());
    }
    testsupport::FakeWebSocket& ws() { return *h.sockets.last(); }
    void push(const json& envelope) { ws().deliver(sio::event("res", envelope.dump())); }
    std::string screenName() {
        auto* s = h.engine.stage.currentScreen();
        return s ? s->name : "";
    }
    template <typename T>
    T& component(const std::string& path) {
        auto* c = h.find(path).getComponent<T>();
        if (!c) throw std::invalid_argument(path + " lacks the component");
        return *c;
    }

    // Every request envelope the client sent on the channel, in order.
    std::vector<json> sentEnvelopes() {
        std::vector<json> out;
        for (auto& frame : ws().sentFrames) {
            if (!frame.starts_with("42")) continue;
            auto args = json::parse(frame.substr(2));
            if (args.size() < 2 || args[0] != "req") continue;
            out.push_back(args[1].is_string() ? json::parse(args[1].get<std::string>()) : args[1]);
        }
        return out;
    }
    std::vector<json> sent(const std::string& en) {
        std::vector<json> out;
        for (auto& e : sentEnvelopes())
            if (e.value("en", "") == en) out.push_back(e);
        return out;
    }
};

}  // namespace accounttest
