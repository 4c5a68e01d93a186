// A player with winnings against the real devserver, headless through the automation driver:
// payout accounts of all three kinds registered, one updated and one deleted, a withdrawal
// refused over the daily limit and one accepted, with the wallet and today's total changed;
// the withdrawal on the leaderboard, and a league joined that is still joined after a restart.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/DevServer.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;
using testsupport::DevServer;

const std::string kClient = testsupport::clientProgram();
constexpr double kGuard = 120;  // seconds; only a failure guard
constexpr const char* kOtp = "135790";

// The client on the devserver with a script; returns its exit code (transcript on failure).
int runClient(const DevServer& server, const fs::path& dir, const std::string& name, const std::string& script,
              std::string& transcript) {
    std::ofstream(dir / (name + ".script")) << script;
    auto client = ChildProcess::start({kClient, "--headless", "--prefs", (dir / "prefs.sqlite").string(), "--log",
                                       (dir / (name + ".log")).string(), "--script", (dir / (name + ".script")).string()},
                                      {{"TABLORIX_BASE_URL", server.url}, {"TABLORIX_REALTIME_URL", server.wsUrl()},
                                       {"TABLORIX_LEAGUE_URL", server.url + "league/"}, {"TABLORIX_NO_OPEN", "1"}});
    while (client.readLine(kGuard)) {}
    auto st = client.wait(kGuard);
    transcript = client.transcript();
    return st ? st->code : -1;
}

// A new user with winnings and a complete profile.
const char* kWinner =
    R"({"newUser":{"winning":1000,"profile":{"name":"Meera Rao","email":"meera@example.com","address":"1 Lake Road",)"
    R"("city":"Pune","state":"Maharashtra","country":"India"}}})";

const char* kProfileAndAccounts =
    "wait-for **/menuPanel shown 30\n"
    "wait-for **/User_Name text=\"Meera Rao\" 15\n"  // the profile has loaded: ready to withdraw
    "wait-for **/Winning_Amount_Text text=₹1000 10\n"
    "tap **/WithdrawButton\n"
    "wait-for **/Withdrawal_Screen shown 10\n"
    "wait-for **/WithdrawalLoader hidden 10\n"
    "expect **/WithdrawalLimitText text=₹500\n"
    // each add button pressed three times in one frame: one registration each
    "tap **/AddUpi\n"
    "type **/UPI_inputfield meera@okbank\n"
    "press OnAddButton_Click\npress OnAddButton_Click\npress OnAddButton_Click\n"
    "wait-for **/Withdrawal_Screen shown 10\n"
    "wait-for **/WithdrawalLoader hidden 10\n"
    "tap **/AddBank\n"
    "type **/AccountNo_inputfield 123456789012\n"
    "type **/IFSC_inputfield sbin0001234\n"
    "press OnAddButton_Click\npress OnAddButton_Click\npress OnAddButton_Click\n"
    "wait-for **/Withdrawal_Screen shown 10\n"
    "wait-for **/WithdrawalLoader hidden 10\n"
    "tap **/AddAmazon\n"
    "type **/Contact_inputfield 9812345671\n"
    "press OnAddButton_Click\npress OnAddButton_Click\npress OnAddButton_Click\n"
    "wait-for **/Withdrawal_Screen shown 10\n"
    "wait-for **/WithdrawalLoader hidden 10\n"
    // one list of the three kinds
    "wait-for **/UpiCell/**/Label text=meera@okbank 10\n"
    "expect **/BankCell/**/Label text=••••••••9012\n"  // the number shown masked
    "expect **/AmazonCell/**/Label text=9812345671\n"
    // an update and a delete
    "tap **/AmazonCell/toggle\n"
    "tap **/AmazonCell/**/Update\n"
    "type **/AmazonCell/**/Update_Inputfield 9812345672\n"
    "tap **/AmazonCell/**/Update_Done\n"
    "wait-for **/AmazonCell/**/Label text=9812345672 10\n"
    "wait-for **/WithdrawalLoader hidden 10\n"
    "tap **/BankCell/toggle\n"
    "tap **/BankCell/**/Delete\n"
    "wait-for **/DeleteConfirmPanel shown 5\n"
    "expect **/DeleteConfirmPanel/**/Question text=\"Delete ••••••••9012?\"\n"
    "tap **/ConfirmDelete\n"
    "wait-for toast text=\"Account deleted\" 10\n"
    "wait-for **/BankCell hidden 10\n"
    "wait-for **/WithdrawalLoader hidden 10\n"
    "expect **/UpiCell shown\n"
    "expect **/AmazonCell shown\n";

const char* kWithdrawals =
    // over the daily limit: refused on the client with the warning
    "tap **/UpiCell/toggle\n"
    "type **/Withdrawal_Screen/**/Amount_InputField 600\n"
    "expect **/Warning_Text text=\"Max withdrawal limit is ₹500 per day\"\n"
    "press SeletedToggle\n"
    "wait-for toast text=\"Please Enter valid Amount!\" 5\n"
    // within the limits: the button stays disabled until the backend has answered
    "type **/Withdrawal_Screen/**/Amount_InputField 150\n"
    "expect **/Warning_Text text=\"\"\n"
    "press SeletedToggle\n"
    "expect **/WithdrawalButton not-interactable\n"
    "expect **/WithdrawLoader shown\n"
    "wait-for toast text=\"Withdrawal of ₹150 successful\" 10\n"
    "wait-for **/walletPanel shown 10\n"
    "wait-for **/Winning_Amount_Text text=₹850 10\n"
    "tap **/WithdrawButton\n"
    "wait-for **/WithdrawalLoader hidden 10\n"
    "expect **/amountWithdrawnText text=₹150\n"
    "type **/Withdrawal_Screen/**/Amount_InputField 400\n"
    "expect **/Warning_Text text=\"Max withdrawal limit is ₹500 per day\"\n"
    "back\n"
    "wait-for **/walletPanel shown 5\n";

// The leaderboard lists the withdrawal; a league is joined.
const char* kSocial =
    "tap **/LeaderBoardButton\n"
    "wait-for **/LeaderBoardContent/**/_name text=\"Meera Rao\" 10\n"
    "expect **/LeaderBoardContent/**/_transferMode text=\"to UPI\"\n"
    "tap **/LeaderBoardPanelBack\n"
    "tap **/LeaguesButton\n"
    "wait-for **/LeagueContent/**/NameText text=\"Weekend Warriors\" 10\n"
    "expect **/LeagueContent/**/Join/Label text=Join\n"
    "press JoinLeague 1\n"
    "wait-for **/LeagueContent/**/Join/Label text=Joined 10\n";

// After a restart the joined league still shows as joined.
const char* kAfterRestart =
    "wait-for **/menuPanel shown 30\n"
    "tap **/LeaguesButton\n"
    "wait-for **/LeagueContent/**/Join/Label text=Joined 10\n"
    "expect **/LeagueContent/**/Join not-interactable\n"
    "quit\n";

TEST(PayoutE2E, AccountsWithdrawalLeaderboardAndALeagueKeptAcrossARestart) {
    fs::path dir = testsupport::makeTempDir("payout-e2e");
    fs::create_directories(dir / "state");
    auto server = DevServer::start((dir / "state").string(), {"--otp", kOtp},
                                   {{"DEVSERVER_SETTINGS", kWinner}});
    auto user = server.signIn("9812345670", kOtp);
    DevServer::storeSignIn((dir / "prefs.sqlite").string(), user);

    std::string transcript;
    ASSERT_EQ(runClient(server, dir, "accounts", std::string(kProfileAndAccounts) + kWithdrawals + kSocial + "quit\n", transcript), 0)
        << transcript;
    ASSERT_EQ(runClient(server, dir, "restart", kAfterRestart, transcript), 0) << transcript;

    auto upis = server.getJson("api/vpa/find", user.token)["data"];
    ASSERT_EQ(upis.size(), 1u) << "one registration for three presses";
    EXPECT_EQ(upis[0]["vpa"], "meera@okbank");
    EXPECT_TRUE(server.getJson("api/bank-transfer/find", user.token)["data"].empty()) << "deleted";
    auto amazons = server.getJson("api/amazon/find", user.token)["data"];
    ASSERT_EQ(amazons.size(), 1u);
    EXPECT_EQ(amazons[0]["mobileNo"], "9812345672");
    int withdrawals = 0;
    auto last = server.getJson("api/get-last-withdrawal", user.token);
    for (auto& w : last["data"]) {
        ++withdrawals;
        EXPECT_EQ(w["amount"], 150);
        EXPECT_EQ(w["transferMode"], "upi");
    }
    EXPECT_EQ(withdrawals, 1) << "one request for one press";
    auto winning = server.getJson("api/wallet", user.token)["data"]["amount"];
    EXPECT_EQ(winning.is_string() ? winning.get<std::string>() : winning.dump(), "850");
    server.process.terminate();
    fs::remove_all(dir);
}

}  // namespace
