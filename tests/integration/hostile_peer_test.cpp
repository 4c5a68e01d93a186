// A running headless client against a hostile backend and realtime server: bursts of the worst
// input (deep nesting, wrong types, extreme values, long strings, raw packets, floods, a crowd of
// 100 000 users, answers that never come) on the menu and in a match. The client stays up and
// answers an automation expect after each burst; when the server then dies, the screen shows
// that it is reconnecting.

#include <gtest/gtest.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/FedClient.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;

constexpr int kBursts = 9;  // as many as the fixture sends
constexpr double kGuard = 90;

struct HostilePeer : ::testing::Test {
    fs::path dir = testsupport::makeTempDir("tablorix-hostile");
    ~HostilePeer() override { fs::remove_all(dir); }

    // What the client's script checks on its screen: `ready` shown at first and after each
    // burst, then `responsive` (a step that needs a working screen); `last` once the server is gone.
    struct Checks {
        std::string ready, responsive, last;
    };

    // The client on `screen` ("" for the first one), signed in. Its script comes through a FIFO
    // as the peer reports each burst sent, so that every check follows a burst; the peer dies
    // once its bursts are done. Returns the client's exit status; `transcript` gets both outputs.
    int run(const std::string& screen, const Checks& checks, std::string& transcript) {
        auto peer = ChildProcess::start({"node", testsupport::sourceDir() + "/tests/fixtures/hostile_peer.js", "--burst-ms", "800"});
        auto line = peer.readLineMatching(std::regex("^listening \\d+"), 20);
        if (!line) throw std::runtime_error("hostile peer did not start: " + peer.transcript());
        std::string port = line->substr(10);
        auto prefs = (dir / (screen + "prefs.sqlite")).string();
        auto writer = ChildProcess::start({testsupport::binaryDir() + "/bin/prefs_set", prefs, "User=9876543210", "User_ID=u-me", "Token=t-1"});
        if (auto st = writer.wait(20); !st || st->code != 0) throw std::runtime_error("prefs_set failed");
        std::vector<std::string> args{"--headless", "--settings", testsupport::assetsDir() + "/settings.json", "--prefs", prefs};
        if (!screen.empty()) args.insert(args.end(), {"--screen", screen});
        testsupport::FedClient fed(dir / (screen + "script.fifo"), args,
                                   {{"TABLORIX_BASE_URL", "http://127.0.0.1:" + port + "/"},
                                    {"TABLORIX_REALTIME_URL", "ws://127.0.0.1:" + port + "/"}});
        auto say = [&fed](const std::string& lines) { EXPECT_TRUE(fed.say(lines)); };
        auto& client = fed.process;
        say("wait-for " + checks.ready + " shown 20\n");
        // Both outputs are read as they come, so that neither pipe fills.
        bool done = false;
        int bursts = 0;
        for (auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < std::chrono::seconds(60);) {
            if (!client.readLine(0.02) && client.wait(0)) break;
            if (done) continue;
            auto l = peer.readLine(0.02);
            if (!l) continue;
            if (l->starts_with("burst ")) {
                ++bursts;
                say("expect " + checks.ready + " shown\n" + checks.responsive);
            } else if (*l == "bursts done") {
                done = true;
                peer.terminate();  // the server dies mid-screen
                say("wait-for **/Reconnecting shown 20\nexpect " + checks.ready + " shown\n" + checks.last + "quit\n");
            }
        }
        while (client.readLine(1)) {
        }
        auto st = client.wait(kGuard);
        transcript = "--- peer\n" + peer.transcript() + "\n--- client\n" + client.transcript();
        EXPECT_TRUE(done) << "every burst reached a connected client\n" << transcript;
        EXPECT_EQ(bursts, kBursts) << transcript;
        return st ? (st->signal ? 128 + st->signal : st->code) : -1;
    }
};

TEST_F(HostilePeer, TheMenuStaysUpAndResponsive) {
    std::string transcript;
    int status = run("", {"**/menuPanel", "press OnWallet_Click\n", "tap **/PlayNow\nwait-for **/modesPanel shown 5\n"}, transcript);
    EXPECT_EQ(status, 0) << transcript;
}

TEST_F(HostilePeer, TheMatchScreenStaysUpAndResponsive) {
    std::string transcript;
    int status = run("Ludo", {"**/LiveUserText", "expect **/LiveUserText shown\n", "expect **/Board shown\n"}, transcript);
    EXPECT_EQ(status, 0) << transcript;
}

}  // namespace
