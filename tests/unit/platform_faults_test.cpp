// The backend or the game server gone mid-screen, or a backend that accepts and never answers
// until the client's time-out: every busy indicator goes on the failure path, and nothing is
// asked again except the real-money switch's single retry.

#include <gtest/gtest.h>

#include <functional>

#include "payout_fixture.h"

using namespace payouttest;

namespace {

enum class Fault { Killed, ServerError, NeverAnswers };

struct PlatformFaults : PayoutTest {
    // Every request still waiting ends the way the fault makes it end.
    void endPending(Fault f) {
        auto pending = std::exchange(h.http.pending, {});
        for (auto& p : pending) {
            platform::HttpResponse r;
            if (f == Fault::ServerError) {
                r.status = 502;
                r.body = "<html>Bad Gateway</html>";
            } else {
                r.error = f == Fault::Killed ? "connection refused" : "timed out";
            }
            p.done(std::move(r));
        }
    }
    // Plays `seconds`, ending what is asked meanwhile as the fault says (at once, or only after
    // the client's time-out of a minute when the server never answers).
    void play(Fault f, double seconds) {
        for (double t = 0; t < seconds; t += 0.5) {
            h.advance(0.5);
            if (f != Fault::NeverAnswers) endPending(f);
        }
        if (f == Fault::NeverAnswers) {
            h.advance(60);
            endPending(f);
            h.advance(0.5);
        }
    }
    std::vector<std::string> busyIndicators() {
        std::vector<std::string> out;
        std::function<void(engine::Element&)> walk = [&](engine::Element& e) {
            if (e.name().find("Loader") != std::string::npos && e.activeInHierarchy() && !e.pendingDestroy()) out.push_back(e.name());
            for (auto& c : e.children()) walk(*c);
        };
        for (auto* root : h.engine.stage.roots()) walk(*root);
        return out;
    }
};

// Nothing is retried but the wallet shown on the menu, which is read again with back-off.
TEST_F(PlatformFaults, EveryBusyIndicatorGoesAndNothingIsRetriedButTheWallet) {
    for (Fault f : {Fault::Killed, Fault::ServerError, Fault::NeverAnswers}) {
        SCOPED_TRACE(static_cast<int>(f));
        h.http.sent.clear();
        openMenu();
        completeProfile();
        balances("1000", "1000");
        play(f, 4);
        component<engine::Button>("**/WithdrawButton").press();
        play(f, 2);
        EXPECT_EQ(busyIndicators(), std::vector<std::string>{}) << "the loading screens";
        std::map<std::string, int> asked;
        for (auto& r : h.http.sent) ++asked[h.http.pathOf(r)];
        for (auto& [path, n] : asked) {
            if (path == "api/wallet") EXPECT_GE(n, f == Fault::NeverAnswers ? 1 : 2) << "tried again while the balances show";
            else EXPECT_EQ(n, path == "api/add-cash-button-display" ? 2 : 1) << path;
        }
        EXPECT_GE(asked.size(), 6u);
        // The game server goes too: the menu says it is reconnecting (or, once its grace has run
        // out, that there is no connection), nothing else waits.
        ws().drop("transport close");
        h.frame();
        EXPECT_NE(h.shown("**/Reconnecting"), h.shown("**/NoConnectionBar"));
        h.showDocument({{"root", {{"name", "Empty"}}}}, "empty");
    }
}

}  // namespace
