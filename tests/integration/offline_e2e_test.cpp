// The server out of reach, end to end, headless: a client signed in earlier starts while the
// server cannot be reached, and later loses it in the middle of a session. Both times the menu
// shows the last balances marked "Not current" and one "No connection" bar with Retry, never
// zeros or an endless overlay; once the server is back, Retry brings the menu back to current.
// The server is reached through a TCP proxy whose cut stands for the server being down.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/ChildProcess.h"
#include "support/DevServer.h"
#include "support/TcpProxy.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;
using testsupport::DevServer;
using testsupport::TcpProxy;

const std::string kClient = testsupport::clientProgram();
constexpr double kGuard = 90;      // seconds; only a failure guard
constexpr double kDown = 3600;     // a cut that lasts until the test ends it
const char* kBalance = "₹60";      // a new player's welcome credit and bonus

class OfflineE2E : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testsupport::makeTempDir("tablorix-offline");
        server_.emplace(DevServer::start((dir_ / "state").string(), {"--otp", "123456"}));
        proxy_.emplace("127.0.0.1", server_->port(), TcpProxy::Options{});
        auto user = server_->signIn("9812345680", "123456");
        DevServer::storeSignIn((dir_ / "prefs.sqlite").string(), user);
    }
    ~OfflineE2E() override {
        proxy_.reset();
        if (server_) server_->process.terminate();
        if (!dir_.empty() && !HasFailure()) fs::remove_all(dir_);
    }

    ChildProcess startClient(const std::string& name, const std::string& script) {
        auto scriptFile = dir_ / (name + ".script");
        std::ofstream(scriptFile) << script;
        std::string base = "http://127.0.0.1:" + std::to_string(proxy_->port()) + "/";
        return ChildProcess::start({kClient, "--headless", "--prefs", (dir_ / "prefs.sqlite").string(), "--log",
                                    (dir_ / (name + ".log")).string(), "--script", scriptFile.string()},
                                   {{"TABLORIX_BASE_URL", base}, {"TABLORIX_REALTIME_URL", proxy_->wsUrl()},
                                    {"TABLORIX_NO_OPEN", "1"}, {"DBUS_SESSION_BUS_ADDRESS", ""}});
    }
    // Reads the client's output up to the screenshot named `marker` (where the script waits for
    // the test to change the network).
    void reach(ChildProcess& c, const std::string& marker) {
        ASSERT_TRUE(c.readLineMatching(std::regex("^screenshot .*" + marker + "\\.png$"), kGuard)) << c.transcript();
    }
    void finish(ChildProcess& c) {
        while (c.readLine(kGuard)) {
        }
        auto exit = c.wait(kGuard);
        ASSERT_TRUE(exit) << c.transcript();
        EXPECT_EQ(exit->code, 0) << c.transcript();
    }
    std::string shot(const std::string& name) { return "screenshot " + (dir_ / (name + ".png")).string() + "\n"; }

    fs::path dir_;
    std::optional<DevServer> server_;
    std::optional<TcpProxy> proxy_;
};

TEST_F(OfflineE2E, DownAtStartAndMidSessionShowsTheLastBalancesAndNoConnectionThenRetryRecovers) {
    // A first session sees the balances while the server is there.
    auto first = startClient("first", std::string("wait-for **/Wallet_Amount_Text text=") + kBalance + " 30\n" +
                                          "wait-for **/Balances_Not_Current hidden 10\n" + "quit\n");
    finish(first);
    if (HasFailure()) return;

    proxy_->cut(kDown);
    std::string script =
        // down at start: the last balances, marked, and the no-connection state instead of the overlay
        std::string("wait-for **/NoConnectionBar shown 30\n") + "expect **/loader hidden\n" +
        "expect **/NoConnectionText text=\"No connection\"\n" + "expect **/Wallet_Amount_Text text=" + kBalance + "\n" +
        "expect **/Balances_Not_Current shown\n" + "check-layout\n" + shot("down-at-start") +
        // the server is back: Retry, unless the client's own next attempt came first (that Retry
        // connects at once is a unit test's)
        "tap-if-shown **/RetryConnection\n" + "wait-for **/NoConnectionBar hidden 30\n" + "wait-for **/Balances_Not_Current hidden 30\n" +
        "expect **/Wallet_Amount_Text text=" + kBalance + "\n" + shot("current") +
        // down in the middle of the session
        "wait-for **/NoConnectionBar shown 30\n" + "expect **/Wallet_Amount_Text text=" + kBalance + "\n" +
        "expect **/Balances_Not_Current shown\n" + "check-layout\n" + shot("down-mid-session") +
        "tap-if-shown **/RetryConnection\n" + "wait-for **/NoConnectionBar hidden 30\n" + "wait-for **/Balances_Not_Current hidden 30\n" +
        "expect **/Wallet_Amount_Text text=" + kBalance + "\n" + "quit\n";
    auto client = startClient("second", script);
    reach(client, "down-at-start");
    proxy_->cut(0);  // the server is back
    reach(client, "current");
    proxy_->cut(kDown);
    reach(client, "down-mid-session");
    proxy_->cut(0);
    finish(client);
}

}  // namespace
