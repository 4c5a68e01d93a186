// The balances a client shows after a paid match ends, on the devserver: two players take the
// same ₹20 stake, one leaves once play has begun, so the other wins by it. Back on the menu each
// client must show what the stake took and, for the winner, the prize; the server's wallet must
// say the same. And a search whose link is cut or goes silent: the player is told, and the menu
// shows the stake given back.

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

// A new player has ₹20 bonus and ₹100 deposits. The ₹20 stake takes 5 % (₹1) from the bonus and
// ₹19 from the deposits; the prize is both stakes less 10 %: ₹38, paid into winnings.
constexpr const char* kSettings =
    R"({"newUser":{"bonus":20,"unplayed":100,"winning":0},"stakes":[20],"commissionPercent":10,)"
    R"("stakeBonusPercent":5})";

struct Shown {
    const char* total;
    const char* unplayed;
    const char* winning;
    const char* bonus;
};
constexpr Shown kWinner{"₹138", "₹81", "₹38", "₹19"};
constexpr Shown kLoser{"₹100", "₹81", "₹0", "₹19"};

const std::string kToTheStake =
    "wait-for **/menuPanel shown 30\n"
    "wait-for **/Wallet_Amount_Text text=₹120 30\n"
    "tap **/PlayNow\n"
    "press OnLudo2PlayerClick\n"
    "press OnGameTypeClick dice\n"
    "wait-for **/BetRow shown 30\n"
    "expect **/_amount text=20\n"
    "press OnBetSelectClick\n"
    "wait-for **/StakeSplitPanel shown 10\n"  // a paid stake shows what it takes first
    "press OnConfirmStake\n";

std::string backOnTheMenuShowing(const Shown& s) {
    return std::string("wait-for **/menuPanel shown 30\n") + "wait-for **/Wallet_Amount_Text text=" + s.total + " 30\n" +
           "expect **/Unplayed_Amount_Text text=" + s.unplayed + "\n" + "expect **/Winning_Amount_Text text=" + s.winning +
           "\n" + "expect **/Bonus_Amount_Text text=" + s.bonus + "\n" + "quit\n";
}

class MatchBalancesE2E : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testsupport::makeTempDir("tablorix-match-balances"); }
    void TearDown() override {
        if (server_) server_->process.terminate();
        if (!HasFailure()) fs::remove_all(dir_);
    }

    ChildProcess startClient(const std::string& name, const testsupport::SignedInUser& user, const std::string& script,
                             const std::string& realtimeUrl = "") {
        auto prefs = (dir_ / (name + ".sqlite")).string();
        DevServer::storeSignIn(prefs, user);
        std::ofstream(dir_ / (name + ".script")) << script;
        return ChildProcess::start({testsupport::clientProgram(), "--headless", "--bot", "--prefs", prefs,
                                    "--log", (dir_ / (name + ".log")).string(), "--script", (dir_ / (name + ".script")).string()},
                                   {{"TABLORIX_BASE_URL", server_->url}, {"TABLORIX_REALTIME_URL", realtimeUrl.empty() ? server_->wsUrl() : realtimeUrl},
                                    {"TABLORIX_NO_OPEN", "1"}, {"DBUS_SESSION_BUS_ADDRESS", ""}});
    }

    fs::path dir_;
    std::optional<DevServer> server_;
};

TEST_F(MatchBalancesE2E, TheWinnerShowsThePrizeAndTheLoserTheStakeTaken) {
    // The two are seated together long before a bot would be offered.
    server_.emplace(DevServer::start((dir_ / "state").string(), {"--otp", kOtp, "--phase-seconds", "2", "--bot-wait", "600"},
                                     {{"DEVSERVER_SETTINGS", kSettings}}));
    auto winnerUser = server_->signIn("9876500101", kOtp);
    auto loserUser = server_->signIn("9876500102", kOtp);
    auto winner = startClient("winner", winnerUser,
                              kToTheStake + "wait-for **/GameWinPanle shown 120\n" + "press OnHomeClick\n" +
                                  backOnTheMenuShowing(kWinner));
    auto loser = startClient("loser", loserUser,
                             kToTheStake + "wait-for **/ExitButton shown 120\n" +
                                 "wait-for **/SearchingPanel hidden 120\n"  // play has begun
                                 "press OnExitClick\n"
                                 "wait-for **/LeaveConfirmPanel shown 5\n"  // leaving a paid match is confirmed
                                 "press OnConfirmLeave\n" +
                                 backOnTheMenuShowing(kLoser));
    // Both outputs are read as they come, so that neither pipe fills.
    std::optional<ChildProcess::ExitStatus> winnerExit, loserExit;
    for (auto start = std::chrono::steady_clock::now();
         (!winnerExit || !loserExit) && std::chrono::steady_clock::now() - start < std::chrono::duration<double>(kGuard);) {
        while (winner.readLine(0.01)) {
        }
        while (loser.readLine(0.01)) {
        }
        if (!winnerExit) winnerExit = winner.wait(0);
        if (!loserExit) loserExit = loser.wait(0);
    }
    ASSERT_TRUE(winnerExit && loserExit) << "a client did not finish; see " << dir_;
    EXPECT_EQ(winnerExit->code, 0) << winner.transcript();
    EXPECT_EQ(loserExit->code, 0) << loser.transcript();

    // The server's own books agree with what the clients showed.
    auto winnerWallet = server_->getJson("api/wallet", winnerUser.token)["data"];
    auto loserWallet = server_->getJson("api/wallet", loserUser.token)["data"];
    auto books = [](const nlohmann::json& w) { return nlohmann::json{w["amount"], w["unplayed_amount"], w["bonus"]}; };
    EXPECT_EQ(books(winnerWallet), (nlohmann::json{38, 81, 19})) << winnerWallet;
    EXPECT_EQ(books(loserWallet), (nlohmann::json{0, 81, 19})) << loserWallet;
}

// Cut: the connection closes and new ones are refused for 3 s. Silenced: nothing is carried and
// nothing closed for 15 s (a network switch), so only the client's unanswered pings tell.
TEST_F(MatchBalancesE2E, ASearchWhoseLinkIsLostEndsOnTheMenuWithTheStakeGivenBack) {
    for (bool silenced : {false, true}) {
        SCOPED_TRACE(silenced ? "silenced" : "cut");
        std::string name = silenced ? "silenced" : "cut";
        if (server_) server_->process.terminate();
        server_.emplace(DevServer::start((dir_ / ("state-" + name)).string(), {"--otp", kOtp, "--bot-wait", "600"},
                                         {{"DEVSERVER_SETTINGS", kSettings}}));
        auto user = server_->signIn("9876500103", kOtp);
        TcpProxy realtime("127.0.0.1", server_->port(), TcpProxy::Options{});
        auto client = startClient(name, user,
                                  kToTheStake +
                                      "wait-for **/SearchingPanel shown 30\n"
                                      "wait-for **/Reconnecting shown 60\n"
                                      "wait-for toast text=\"The connection was lost while searching. Please try again.\" 60\n"
                                      "wait-for **/menuPanel shown 30\n"
                                      "wait-for **/Wallet_Amount_Text text=₹120 30\n"
                                      "expect **/Unplayed_Amount_Text text=₹100\n"
                                      "expect **/Bonus_Amount_Text text=₹20\n"
                                      "quit\n",
                                  realtime.wsUrl());
        auto unplayed = [&] { return server_->getJson("api/wallet", user.token)["data"]["unplayed_amount"]; };
        bool struck = false;
        std::optional<ChildProcess::ExitStatus> exit;
        for (auto start = std::chrono::steady_clock::now();
             !exit && std::chrono::steady_clock::now() - start < std::chrono::duration<double>(kGuard);) {
            while (client.readLine(0.05)) {
            }
            if (!struck && unplayed() == 81) {  // seated: the stake is taken
                if (silenced) realtime.stall(15);
                else realtime.cut(3);
                struck = true;
            }
            exit = client.wait(0);
        }
        ASSERT_TRUE(struck) << "the table was never taken; see " << dir_;
        ASSERT_TRUE(exit) << "the client did not finish; see " << dir_;
        EXPECT_EQ(exit->code, 0) << client.transcript();
        auto wallet = server_->getJson("api/wallet", user.token)["data"];
        EXPECT_EQ((nlohmann::json{wallet["unplayed_amount"], wallet["bonus"]}), (nlohmann::json{100, 20})) << wallet;
    }
}

}  // namespace
