// Two client processes in bot mode play whole matches against each other on the devserver.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>

#include "support/ChildProcess.h"
#include "support/DevServer.h"
#include "support/Outputs.h"
#include "support/TestPaths.h"

using testsupport::ChildProcess;
using testsupport::DevServer;

namespace {

constexpr const char* kOtp = "123456";
// Short clocks keep a match within a minute. Phases must outlast the seating (2.5 s) and an
// opponent's move plus the local dice animation (the shared moving flag holds a tap back),
// or a bot misses chances and the match ends on "skip".
const char* kShortMatches = R"({"game":{"ludo_classic_time":30,"superfast_time":25,"ludo_dice":4}})";

struct Result {
    std::string reason;
    std::string winnerId;
    std::string local;  // "won" or "lost"
};

// Reads every client's output until each awaited one (all when `awaited` is empty) has logged
// its result; stops early when one of them ends without it.
std::vector<std::optional<Result>> readResults(const std::vector<ChildProcess*>& clients, double seconds,
                                               std::vector<bool> awaited = {}) {
    awaited.resize(clients.size(), awaited.empty());
    static const std::regex kLine(R"(Match result -->> resion: (\S*) winnerId: (\S*) winner: .* local: (won|lost))");
    std::vector<std::optional<Result>> results(clients.size());
    testsupport::readOutputs({clients.size(), [&](std::size_t i) -> ChildProcess& { return *clients[i]; },
                              [&](std::size_t i, const std::string& line) {
                                  std::smatch m;
                                  if (!results[i] && std::regex_search(line, m, kLine)) results[i] = Result{m[1], m[2], m[3]};
                              },
                              [&](std::size_t i) { return awaited[i] && !results[i]; }},
                             seconds);
    return results;
}

struct Pair {
    std::string ruleset;
    DevServer server;
    testsupport::SignedInUser a, b;
    ChildProcess clientA, clientB;
};

ChildProcess startClient(const std::string& dir, const std::string& name, const DevServer& server,
                         const std::string& ruleset, std::vector<std::string> extra = {}) {
    std::vector<std::string> argv{testsupport::clientProgram(), "--headless", "--bot",
                                  "--match", ruleset, "--prefs", dir + "/" + name + "/prefs.sqlite",
                                  "--log", dir + "/" + name + ".log"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return ChildProcess::start(argv, {{"TABLORIX_BASE_URL", server.url}, {"TABLORIX_REALTIME_URL", server.wsUrl()},
                                      {"TABLORIX_NO_OPEN", "1"}});
}

Pair startPair(const std::string& root, const std::string& ruleset, int index, const std::string& scriptForB = "") {
    auto dir = root + "/" + ruleset + std::to_string(index);
    std::filesystem::create_directories(dir + "/state");
    auto server = DevServer::start(dir + "/state", {"--otp", kOtp, "--phase-seconds", "6", "--bot-wait", "600"},
                                   {{"DEVSERVER_SETTINGS", kShortMatches}});
    auto a = server.signIn("98765" + std::to_string(43210 + index * 2), kOtp);
    auto b = server.signIn("98765" + std::to_string(43211 + index * 2), kOtp);
    DevServer::storeSignIn(dir + "/a/prefs.sqlite", a);  // each client its own data folder
    DevServer::storeSignIn(dir + "/b/prefs.sqlite", b);
    auto clientA = startClient(dir, "a", server, ruleset);
    std::vector<std::string> extra;
    if (!scriptForB.empty()) {
        std::ofstream(dir + "/b.script") << scriptForB;
        extra = {"--script", dir + "/b.script"};
    }
    auto clientB = startClient(dir, "b", server, ruleset, extra);
    return Pair{ruleset, std::move(server), a, b, std::move(clientA), std::move(clientB)};
}

class MatchE2E : public ::testing::Test {
protected:
    void SetUp() override { root_ = testsupport::makeTempDir("match-e2e"); }
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(root_);
    }
    std::string root_;
};

TEST_F(MatchE2E, TwoBotsPlayEveryRuleSetToAWinner) {
    // All four matches run at once, each on its own devserver.
    std::vector<Pair> pairs;
    int i = 0;
    for (const char* r : {"time", "time2", "score", "dice"}) pairs.push_back(startPair(root_, r, i++));
    std::vector<ChildProcess*> clients;
    for (auto& p : pairs) clients.insert(clients.end(), {&p.clientA, &p.clientB});
    auto results = readResults(clients, 300);
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        auto& p = pairs[k];
        SCOPED_TRACE(p.ruleset);
        auto& ra = results[2 * k];
        auto& rb = results[2 * k + 1];
        ASSERT_TRUE(ra) << "client A saw no result: " << p.clientA.transcript().substr(0, 3000);
        ASSERT_TRUE(rb) << "client B saw no result";
        EXPECT_EQ(ra->reason, rb->reason);
        EXPECT_EQ(ra->winnerId, rb->winnerId);
        EXPECT_NE(ra->local, rb->local) << "exactly one side wins";
        EXPECT_TRUE(ra->winnerId == p.a.id || ra->winnerId == p.b.id);
        // How each rule set ends when both play on: the clock, or the move allowance.
        EXPECT_EQ(ra->reason, p.ruleset == "dice" ? "dice" : "timeout");
    }
}

TEST_F(MatchE2E, APlayerWhoLeavesLosesAndTheOtherSeesIt) {
    // B presses the match screen's exit once the match runs.
    auto p = startPair(root_, "time2", 9,
                       "wait-for **/ExitButton shown 120\n"
                       "wait-for **/SearchingPanel hidden 120\n"  // play has begun
                       "press OnExitClick\n"
                       "wait-for **/menuPanel shown 30\n"
                       "quit\n");
    // The leaver goes to the menu and may or may not see the result on the way: only A's is awaited.
    auto results = readResults({&p.clientA, &p.clientB}, 180, {true, false});
    auto& ra = results[0];
    ASSERT_TRUE(ra) << p.clientA.transcript().substr(0, 3000);
    EXPECT_EQ(ra->reason, "left");
    EXPECT_EQ(ra->local, "won");
    EXPECT_EQ(ra->winnerId, p.a.id);
    while (p.clientB.readLine(30)) {
    }
    auto exit = p.clientB.wait(30);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->code, 0);
    EXPECT_EQ(p.clientB.transcript().find("local: won"), std::string::npos) << "the leaver was shown a win";
    EXPECT_EQ(p.server.settledWinner(p.a.token), p.a.id) << "the server counts the leaver's loss";
}

}  // namespace
