// A fresh install signs in on the devserver with the development OTP, sees its balances and the
// stake table, enters a free match; restarted it skips the login; logging out forgets it all.
// Real processes on loopback: the devserver and the client binary driven by its script.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Scripts.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;

const std::string kClient = testsupport::clientProgram();
constexpr double kGuard = 90;  // seconds; only a failure guard

using testsupport::readFile;

// One devserver and one directory serve the whole test. The client runs share the preferences file
// there, so what one run stores or forgets is what the next one starts with.
class SignInE2E : public ::testing::Test {
protected:
    // Port 0 lets the system choose a free port, so the address is known only from the line the
    // server prints once it listens. That line has to be read before a client can start.
    SignInE2E() : dir_(testsupport::makeTempDir("tablorix-signin")) {
        devserver_.emplace(ChildProcess::start({"node", testsupport::sourceDir() + "/devserver", "--port", "0", "--otp", "123456",
                                                "--state", (dir_ / "state").string(), "--bot-wait", "1"}));
        auto line = devserver_->readLineMatching(std::regex("^devserver listening "), kGuard);
        // A constructor cannot use the ASSERT macros, which return from the function; the
        // exception makes the test fail before its body runs.
        if (!line) throw std::runtime_error("devserver did not start: " + devserver_->transcript());
        baseUrl_ = line->substr(std::string("devserver listening ").size());
    }
    ~SignInE2E() override {
        // The server is stopped first because its state lives in the directory removed next.
        if (devserver_) devserver_->terminate();
        fs::remove_all(dir_);
    }

    struct Run {
        // Stays -1 when the client gives no exit status in time, so a hang cannot pass for a clean
        // exit with 0.
        int status = -1;
        std::string output;
        std::string log;
    };

    // One client process on the same stored preferences, driven by `script`.
    Run runClient(const std::string& name, const std::string& script) {
        auto scriptFile = dir_ / (name + ".script");
        auto logFile = dir_ / (name + ".log");
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the client starts.
        std::ofstream(scriptFile) << script;
        std::string realtime = std::regex_replace(baseUrl_, std::regex("^http"), "ws");
        auto child = ChildProcess::start({kClient, "--headless", "--prefs", (dir_ / "prefs.sqlite").string(), "--log",
                                          logFile.string(), "--script", scriptFile.string()},
                                         {{"TABLORIX_BASE_URL", baseUrl_}, {"TABLORIX_REALTIME_URL", realtime},
                                          {"TABLORIX_NO_OPEN", "1"}, {"TABLORIX_ANALYTICS_FILE", (dir_ / "analytics.jsonl").string()}});
        // Reading until no line comes keeps the client from stalling on a full pipe and fills the
        // transcript returned below. The guard applies to each line, not to the run as a whole.
        while (child.readLine(kGuard)) {
        }
        auto st = child.wait(kGuard);
        return {st ? st->code : -1, child.transcript(), readFile(logFile)};
    }

    fs::path dir_;
    std::optional<ChildProcess> devserver_;
    std::string baseUrl_;
};

// Three runs in a fixed order: the first signs in and stores the session, the second starts from
// it and logs out, the third must find nothing left. The ASSERT on the first two exit codes stops
// the test there, since a later run means nothing without the earlier one.
TEST_F(SignInE2E, FreshInstallSignsInFundsAFreeStakeAndIsRememberedUntilLogOut) {
    // The wallet total is the sum of the two parts checked after it, 50 unplayed and 10 bonus
    // making 60.
    auto first = runClient("first",
                           testsupport::signInScript("9876543210", "123456", "Asha Rao") +
                           // the menu with its data: balances of a new user, the name, the stake table
                           "wait-for **/Wallet_Amount_Text text=₹60 20\n"
                           "expect **/Unplayed_Amount_Text text=₹50\n"
                           "expect **/Bonus_Amount_Text text=₹10\n"
                           "wait-for **/User_Name text=\"Asha Rao\" 20\n"
                           "tap **/PlayNow\n"
                           "press OnLudo2PlayerClick\n"
                           "press OnGameTypeClick time\n"
                           "wait-for **/BetRow shown 20\n"
                           "expect **/_title text=\"Free Table\"\n"
                           "expect **/_reward text=Free\n"
                           "press OnBetSelectClick\n"
                           "wait-for **/GameManager shown 20\n"
                           "quit\n");
    ASSERT_EQ(first.status, 0) << first.output << first.log;
    EXPECT_NE(first.log.find("screen 2 'Ludo' shown"), std::string::npos) << first.log;
    EXPECT_NE(first.log.find("Log data -->> "), std::string::npos);
    // The mobile number holds these digits only in descending order, so it cannot set off this
    // search by itself.
    EXPECT_EQ(first.log.find("123456"), std::string::npos) << "the OTP stays out of the log";
    auto analytics = readFile(dir_ / "analytics.jsonl");
    // The free table is reported as a bet of 0, in both the parameter's name and its value.
    EXPECT_NE(analytics.find(R"({"name":"bet_event","params":{"BET_0":0}})"), std::string::npos) << analytics;

    // The script types no number or OTP, so it reaches the menu only if the stored sign-in is
    // accepted.
    auto second = runClient("second",
                            "wait-for **/menuPanel shown 20\n"
                            "wait-for **/User_Name text=\"Asha Rao\" 20\n"
                            "tap **/ProfileButton\n"
                            "press OnLogOutClick\n"
                            "wait-for **/NumberPanel shown 20\n"
                            "quit\n");
    ASSERT_EQ(second.status, 0) << second.output << second.log;
    // The first run's log was shown to contain this text, so its absence here tells the two starts
    // apart.
    EXPECT_EQ(second.log.find("Log data -->> "), std::string::npos) << "no registration: the login was skipped";
    EXPECT_EQ(second.log.find("api/register"), std::string::npos);

    // Uses the preferences as the log-out left them; the mobile field must be empty, without the
    // number typed in the first run.
    auto third = runClient("third",
                           "wait-for **/NumberPanel shown 20\n"
                           "expect **/Mobile_InputField text=\n"
                           // A round trip to the backend later the sign-in still goes on: no menu
                           // has taken the login screen's place.
                           "type **/Mobile_InputField 9876543210\n"
                           "press OnSendOTPClick\n"
                           "wait-for **/Otp_Input_Screen shown 20\n"
                           "quit\n");
    EXPECT_EQ(third.status, 0) << third.output << third.log;
    EXPECT_EQ(third.log.find("screen 1 'menu' shown"), std::string::npos) << "nothing is remembered after the log-out";
}

}  // namespace
