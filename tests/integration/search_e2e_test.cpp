// A paid search whose players' answer (the second seat's GPL) is lost on the way, on the
// devserver through a proxy that drops it. The match's own events show that it began: a server
// that reports matches is asked for it and the player plays it; one with only the documented API
// cannot name the players, and the screen says the match has begun and shows its result. The
// search is never given up with a LEFT_TABLE.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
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

constexpr const char* kOtp = "123456";
constexpr double kGuard = 240;  // seconds; only a failure guard

// A ₹20 "dice" table of two moves each, so that a match ends soon; a bot comes after 1 s.
constexpr const char* kSettings =
    R"({"newUser":{"bonus":20,"unplayed":100,"winning":0},"stakes":[20],"commissionPercent":10,)"
    R"("stakeBonusPercent":5,"game":{"ludo_dice":2}})";

const std::string kToTheStake =
    "wait-for **/menuPanel shown 30\n"
    "tap **/PlayNow\n"
    "press OnLudo2PlayerClick\n"
    "press OnGameTypeClick dice\n"
    "wait-for **/BetRow shown 30\n"
    "press OnBetSelectClick\n"
    "wait-for **/StakeSplitPanel shown 10\n"
    "press OnConfirmStake\n"
    "wait-for **/SearchingPanel shown 30\n";

class SearchE2E : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testsupport::makeTempDir("tablorix-search"); }
    void TearDown() override {
        if (server_) server_->process.terminate();
        if (!HasFailure()) fs::remove_all(dir_);
    }

    ChildProcess startClient(const std::string& name, const testsupport::SignedInUser& user, const std::string& script,
                             const std::string& realtimeUrl) {
        auto prefs = (dir_ / (name + ".sqlite")).string();
        DevServer::storeSignIn(prefs, user);
        std::ofstream(dir_ / (name + ".script")) << script;
        return ChildProcess::start({testsupport::clientProgram(), "--headless", "--bot", "--prefs", prefs, "--log",
                                    (dir_ / (name + ".log")).string(), "--script", (dir_ / (name + ".script")).string()},
                                   {{"TABLORIX_BASE_URL", server_->url}, {"TABLORIX_REALTIME_URL", realtimeUrl},
                                    {"TABLORIX_NO_OPEN", "1"}, {"DBUS_SESSION_BUS_ADDRESS", ""}});
    }

    fs::path dir_;
    std::optional<DevServer> server_;
};

TEST_F(SearchE2E, ALostPlayersAnswerIsNoSearchTheMatchsEventsOpenTheMatch) {
    for (bool documented : {false, true}) {
        SCOPED_TRACE(documented ? "documented API only" : "a server that reports matches");
        std::string name = documented ? "documented" : "reports";
        if (server_) server_->process.terminate();
        std::vector<std::string> args{"--otp", kOtp, "--bot-wait", "1", "--phase-seconds", "2"};
        if (documented) args.push_back("--documented");
        server_.emplace(DevServer::start((dir_ / ("state-" + name)).string(), args, {{"DEVSERVER_SETTINGS", kSettings}}));
        auto user = server_->signIn(documented ? "9876500202" : "9876500201", kOtp);
        TcpProxy realtime("127.0.0.1", server_->port(), TcpProxy::Options{});
        realtime.dropFromServer(R"("en":"GPL","data":{"seat":"2")");
        // Reported: the board comes up and the player plays to the result. Documented: the
        // screen says the match has begun, and its result follows.
        std::string script = kToTheStake + (documented ? "wait-for **/SearchingPanel/Title text=\"Your match has begun\" 60\n"
                                                       : "wait-for **/SearchingPanel hidden 60\n") +
                             "wait-for **/GameWinPanle shown 180\n"
                             "quit\n";
        auto client = startClient(name, user, script, realtime.wsUrl());
        std::optional<ChildProcess::ExitStatus> exit;
        for (auto start = std::chrono::steady_clock::now();
             !exit && std::chrono::steady_clock::now() - start < std::chrono::duration<double>(kGuard);) {
            while (client.readLine(0.05)) {
            }
            exit = client.wait(0);
        }
        ASSERT_TRUE(exit) << "the client did not finish; see " << dir_;
        EXPECT_EQ(exit->code, 0) << client.transcript();
        EXPECT_GE(realtime.framesDropped(), 1) << "the players' answer was dropped";
        std::string log = testsupport::readFile(dir_ / (name + ".log"));
        EXPECT_EQ(log.find(R"("en":"LEFT_TABLE")"), std::string::npos) << "the search was given up";
        if (!documented) { EXPECT_NE(log.find(R"(req -->> {"en":"TURN")"), std::string::npos) << "the player moved"; }
    }
}

}  // namespace
