// The client against a game server that speaks only the documented realtime protocol
// (tests/fixtures/documented_peer.js in front of the devserver's game: no CALL_JOIN_USER, no
// extensions): a sign-in that goes on to a match, two bots playing a match to its result, and an
// idle menu whose link stays up while the screen sleeps. Real processes on loopback.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/DevServer.h"
#include "support/Scripts.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;
using testsupport::DevServer;

constexpr const char* kOtp = "123456";
constexpr double kGuard = 120;  // seconds; only a failure guard
const char* kShortMatches = R"({"game":{"ludo_classic_time":30,"superfast_time":25,"ludo_dice":4}})";

struct Peer {
    ChildProcess process;
    std::string url;  // ws://127.0.0.1:PORT/
};

Peer startPeer(const DevServer& server, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv{"node", testsupport::sourceDir() + "/tests/fixtures/documented_peer.js", "--upstream",
                                  server.wsUrl()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    auto p = ChildProcess::start(argv);
    auto line = p.readLineMatching(std::regex("^listening \\d+"), 30);
    if (!line) throw std::runtime_error("documented peer did not start: " + p.transcript());
    return Peer{std::move(p), "ws://127.0.0.1:" + line->substr(std::string("listening ").size()) + "/"};
}

// Ends the peer and reads the rest of its lines: its transcript then holds them all.
std::string peerLines(Peer& peer) {
    peer.process.terminate();
    while (peer.process.readLine(1)) {
    }
    return peer.process.transcript();
}

class DocumentedPeerE2E : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testsupport::makeTempDir("documented-peer");
        fs::create_directories(dir_ + "/state");
        server_.emplace(DevServer::start(dir_ + "/state", {"--otp", kOtp, "--phase-seconds", "6", "--bot-wait", "1"},
                                         {{"DEVSERVER_SETTINGS", kShortMatches}}));
    }
    void TearDown() override {
        if (server_) server_->process.terminate();
        if (!HasFailure()) fs::remove_all(dir_);
    }

    ChildProcess startClient(const std::string& name, const Peer& peer, std::vector<std::string> extra) {
        std::vector<std::string> argv{testsupport::binaryDir() + "/bin/tablorix-client", "--headless", "--prefs",
                                      dir_ + "/" + name + "/prefs.sqlite", "--log", dir_ + "/" + name + ".log"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        fs::create_directories(dir_ + "/" + name);
        return ChildProcess::start(argv, {{"TABLORIX_BASE_URL", server_->url}, {"TABLORIX_REALTIME_URL", peer.url},
                                          {"TABLORIX_NO_OPEN", "1"},
                                          {"TABLORIX_ANALYTICS_FILE", dir_ + "/" + name + "-analytics.jsonl"}});
    }
    std::string script(const std::string& name, const std::string& text) {
        auto file = dir_ + "/" + name + ".script";
        std::ofstream(file) << text;
        return file;
    }
    // Runs a client to its end; returns its exit status (-1: it did not end) and its log.
    std::pair<int, std::string> runToEnd(ChildProcess& client, const std::string& name) {
        while (client.readLine(kGuard)) {
        }
        auto st = client.wait(kGuard);
        return {st ? st->code : -1, testsupport::readFile(dir_ + "/" + name + ".log")};
    }

    std::string dir_;
    std::optional<DevServer> server_;
};

TEST_F(DocumentedPeerE2E, ASignInGoesOnToAMatchThatStarts) {
    auto peer = startPeer(*server_);
    auto client = startClient("a", peer,
                              {"--script", script("a", testsupport::signInScript("9876543210", "123456", "Asha Rao") +
                                                       "wait-for **/User_Name text=\"Asha Rao\" 20\n"
                                                       "tap **/PlayNow\n"
                                                       "press OnLudo2PlayerClick\n"
                                                       "press OnGameTypeClick time\n"
                                                       "wait-for **/BetRow shown 20\n"
                                                       "press OnBetSelectClick\n"
                                                       "wait-for **/GameManager shown 20\n"
                                                       // seated beside the devserver's bot: play has begun
                                                       "wait-for **/SearchingPanel hidden 30\n"
                                                       "quit\n")});
    auto [status, log] = runToEnd(client, "a");
    auto lines = peerLines(peer);
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(lines.find("held back"), std::string::npos) << "the devserver's CALL_JOIN_USER is kept back:\n" << lines;
    EXPECT_NE(lines.find(" CALL_JOIN_USER"), std::string::npos) << lines;
    // The connection that carried the table's requests joined the user first.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(lines, m, std::regex("req (\\d+) GPL\n"))) << lines;
    auto n = m[1].str();
    auto join = lines.find("req " + n + " JOIN_USER");
    auto gpls = lines.find("req " + n + " GPLS");
    ASSERT_NE(join, std::string::npos) << lines;
    EXPECT_LT(join, gpls) << lines;
}

TEST_F(DocumentedPeerE2E, TwoBotsPlayAMatchToItsResult) {
    auto peer = startPeer(*server_);
    auto a = server_->signIn("9876501230", kOtp);
    auto b = server_->signIn("9876501231", kOtp);
    DevServer::storeSignIn(dir_ + "/a/prefs.sqlite", a);
    DevServer::storeSignIn(dir_ + "/b/prefs.sqlite", b);
    std::vector<ChildProcess> clients;
    clients.push_back(startClient("a", peer, {"--bot", "--match", "dice"}));
    clients.push_back(startClient("b", peer, {"--bot", "--match", "dice"}));
    // Each client's output read in turn (a full pipe would stall its match) until both show a result.
    static const std::regex kResult(R"(Match result -->> resion: (\S*) winnerId: (\S*) winner: .* local: (won|lost))");
    std::vector<std::optional<std::smatch>> results(2);
    std::vector<std::string> kept(2);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while ((!results[0] || !results[1]) && std::chrono::steady_clock::now() < deadline) {
        while (peer.process.readLine(0.001)) {
        }
        for (std::size_t i = 0; i < 2; ++i) {
            while (auto line = clients[i].readLine(0.005)) {
                std::smatch m;
                if (results[i]) continue;
                kept[i] = *line;
                if (std::regex_search(kept[i], m, kResult)) results[i] = m;
            }
        }
    }
    ASSERT_TRUE(results[0] && results[1]) << clients[0].transcript().substr(0, 3000);
    EXPECT_EQ((*results[0])[1], "dice") << "both played on to the move allowance";
    EXPECT_EQ((*results[0])[2], (*results[1])[2]);
    EXPECT_NE((*results[0])[3], (*results[1])[3]) << "exactly one side wins";
    for (auto& c : clients) c.terminate();
    auto lines = peerLines(peer);
    EXPECT_NE(lines.find(" CALL_JOIN_USER"), std::string::npos) << "kept back from both:\n" << lines;
}

// The menu idles with a link whose pings come every 2 s (3 s of silence is a dead link): the
// sleeping screen must not take the pings it heard for silence.
TEST_F(DocumentedPeerE2E, AnIdleMenuKeepsItsLinkWhileTheScreenSleeps) {
    auto peer = startPeer(*server_, {"--ping-interval", "2000", "--ping-timeout", "1000"});
    auto user = server_->signIn("9876501232", kOtp);
    DevServer::storeSignIn(dir_ + "/a/prefs.sqlite", user);
    auto client = startClient("a", peer, {"--script", script("a", "wait-for **/menuPanel shown 30\n"
                                                                   "wait-for **/User_Name shown 30\n"
                                                                   "wait 20\n"
                                                                   "quit\n")});
    auto [status, log] = runToEnd(client, "a");
    auto lines = peerLines(peer);
    EXPECT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("counts as dead"), std::string::npos) << log;
    EXPECT_NE(lines.find("connect 1"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("connect 2"), std::string::npos) << "one connection for the whole idle time:\n" << lines;
}

}  // namespace
