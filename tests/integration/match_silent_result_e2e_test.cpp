// A match that ends while the player's network is silent (nothing carried, nothing closed): the
// server still holds the dead connection when the player misses its third chance, and keeps the
// result for its return; once the network is back the client shows that result. A server with
// only the documented API keeps nothing: the client says the match ended while it was away.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/ChildProcess.h"
#include "support/DevServer.h"
#include "support/TcpProxy.h"
#include "support/TestPaths.h"

using testsupport::ChildProcess;
using testsupport::DevServer;
using testsupport::TcpProxy;

namespace {

constexpr const char* kOtp = "123456";
constexpr double kGuardSeconds = 120;  // only stops a hung run

// The server kept the result for the silent player: shown once the network is back.
void expectKeptResult(ChildProcess& client) {
    auto result = client.readLineMatching(std::regex(R"(Match result -->> resion: (\S*) winnerId: (\S*) .* local: (won|lost))"),
                                          kGuardSeconds);
    ASSERT_TRUE(result) << client.transcript();
    EXPECT_NE(result->find("resion: skip"), std::string::npos) << *result;
    EXPECT_NE(result->find("local: lost"), std::string::npos) << *result;
    EXPECT_EQ(client.transcript().find("The match ended while you were away"), std::string::npos);
}

class SilentUntilTheEnd : public ::testing::TestWithParam<bool> {};

TEST_P(SilentUntilTheEnd, AResultSentWhileTheNetworkWasSilentIsShownOnceItIsBack) {
    const bool documented = GetParam();
    std::string dir = testsupport::makeTempDir("match-silent-e2e");
    std::filesystem::create_directories(dir + "/state");
    // Two-second phases and pings: the server counts the silent player as gone after 4 s, its
    // three missed chances end the match in about 10 s, and Socket.IO would close the dead
    // connection only after 22 s. The match clock and the seat's grace outlast it all.
    std::vector<std::string> args{"--otp", kOtp, "--phase-seconds", "2", "--ping-seconds", "2", "--grace-seconds", "120",
                                  "--bot-wait", "1"};
    if (documented) args.push_back("--documented");
    auto server = DevServer::start(dir + "/state", args, {{"DEVSERVER_SETTINGS", R"({"game":{"ludo_classic_time":300}})"}});
    auto user = server.signIn("9876501120", kOtp);
    DevServer::storeSignIn(dir + "/prefs.sqlite", user);
    TcpProxy proxy("127.0.0.1", server.port(), TcpProxy::Options{});
    auto client = ChildProcess::start({testsupport::binaryDir() + "/bin/tablorix-client", "--headless", "--bot", "--prefs",
                                       dir + "/prefs.sqlite", "--log", dir + "/client.log", "--match", "time"},
                                      {{"TABLORIX_BASE_URL", server.url}, {"TABLORIX_REALTIME_URL", proxy.wsUrl()},
                                       {"TABLORIX_NO_OPEN", "1"}});
    ASSERT_TRUE(client.readLineMatching(std::regex(R"(req -->> \{"en":"ROLL_DICE")"), kGuardSeconds)) << client.transcript();
    proxy.stall(25);
    if (documented) {
        // Nothing kept: the client cannot know the result, and says so rather than show one.
        ASSERT_TRUE(client.readLineMatching(std::regex("The match ended while you were away"), kGuardSeconds)) << client.transcript();
        EXPECT_EQ(client.transcript().find("Match result -->>"), std::string::npos) << "a result the server never sent again";
    } else {
        expectKeptResult(client);
    }
    client.terminate();
    server.process.terminate();
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(MatchSilentResultE2E, SilentUntilTheEnd, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Documented" : "WithExtensions"); });

}  // namespace
