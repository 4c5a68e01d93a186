// Deposits end to end, headless, against the devserver: from the wallet and from the stake
// prompt, paid or cancelled on the payment sheet; the balances from the recharge push, the
// history with local times, the collector's events, the failure notification, no secret logged.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/DevServer.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;
using testsupport::DevServer;

const std::string kClient = testsupport::clientProgram();
constexpr double kGuard = 90;  // seconds; only a failure guard
// In this notation the sign is reversed: -5:30 means local time is 5 hours 30 minutes ahead of
// UTC. The rule is complete in itself and needs no time zone database.
constexpr const char* kZone = "IST-5:30";
// Given to both the server and the client, so that the tests can search the output of each for it.
constexpr const char* kGatewaySecret = "e2e-gateway-secret-4f1c";

using testsupport::readFile;

// Runs a devserver of its own for each test, with one user already signed in. A test calls start()
// first, because the server's settings differ between tests, and then runClient() as often as it
// needs against the same server and preferences.
class DepositE2E : public ::testing::Test {
protected:
    void start(const std::string& settings = "{}") {
        dir_ = testsupport::makeTempDir("tablorix-deposit");
        server_.emplace(DevServer::start((dir_ / "state").string(), {"--otp", "123456", "--bot-wait", "1"},
                                         {{"DEVSERVER_SETTINGS", settings}, {"TABLORIX_GATEWAY_SECRET", kGatewaySecret}}));
        user_ = server_->signIn("9812345670", "123456");
        // The sign-in goes into the preferences file that runClient() passes on, so the scripts
        // start at the menu and not at the login screen.
        DevServer::storeSignIn((dir_ / "prefs.sqlite").string(), user_);
    }
    // Both members are checked because a test can end before start() has filled them. The server
    // stops before the folder goes, since its state is kept in there.
    ~DepositE2E() override {
        if (server_) server_->process.terminate();
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Status -1 means the client did not end within the guard time; output is what it printed and
    // log the content of its log file.
    struct Run {
        int status = -1;
        std::string output;
        std::string log;
    };
    Run runClient(const std::string& script) {
        auto scriptFile = dir_ / "client.script";
        auto logFile = dir_ / "client.log";
        std::ofstream(scriptFile) << script;
        // Analytics go to the same devserver, which is what lets collected() read the client's
        // events back. The time zone is fixed so that the times shown do not depend on the
        // machine.
        auto child = ChildProcess::start(
            {kClient, "--headless", "--prefs", (dir_ / "prefs.sqlite").string(), "--log", logFile.string(), "--script",
             scriptFile.string()},
            {{"TABLORIX_BASE_URL", server_->url}, {"TABLORIX_REALTIME_URL", server_->wsUrl()},
             {"TABLORIX_ANALYTICS_URL", server_->url + "analytics/collect"}, {"TABLORIX_GATEWAY_SECRET", kGatewaySecret},
             {"TABLORIX_NO_OPEN", "1"}, {"TZ", kZone}, {"DBUS_SESSION_BUS_ADDRESS", ""}});
        while (child.readLine(kGuard)) {
        }
        auto st = child.wait(kGuard);
        return {st ? st->code : -1, child.transcript(), readFile(logFile)};
    }
    // Asks the backend directly, so a balance can be checked independently of what the client
    // shows.
    nlohmann::json wallet() { return server_->getJson("api/wallet", user_.token)["data"]; }
    // The collector's events of this user's client with one of `names`, in arrival order.
    std::vector<std::string> collected(const std::vector<std::string>& names) {
        std::vector<std::string> out;
        // Kept in a variable because the loop below walks a reference into it; a temporary would
        // be gone before the first step.
        auto all = server_->getJson("analytics/events");
        for (auto& e : all["events"]) {
            std::string name = e["name"];
            if (std::find(names.begin(), names.end(), name) == names.end()) continue;
            // The dump writes an object's keys in sorted order, so each event gives one fixed
            // text, whatever order the client sent its parameters in.
            std::string params = e["params"].dump();
            out.push_back(name + " " + params);
        }
        return out;
    }
    // The time of day the client must show for a backend timestamp ("…THH:MM:SS…Z"): kZone is
    // 5:30 ahead of UTC all year. Worked out here, not by the client's own conversion.
    static std::string localTime(const std::string& utc) {
        int h = 0, m = 0, s = 0;
        // The date fields are matched but not stored, so a full match counts 3. Anything else
        // returns an empty text, which the caller refuses before using it.
        if (std::sscanf(utc.c_str(), "%*4d-%*2d-%*2dT%2d:%2d:%2d", &h, &m, &s) != 3) return "";
        // For 19:45:10 the sum is 71110 + 19800 = 90910 seconds, past midnight; the remainder 4510
        // prints as 01:15:10.
        int t = (h * 3600 + m * 60 + s + 5 * 3600 + 30 * 60) % 86400;
        char out[16];
        std::snprintf(out, sizeof out, "%02d:%02d:%02d", t / 3600, t / 60 % 60, t % 60);
        return out;
    }
    void expectNoSecretIn(const std::string& text) {
        EXPECT_EQ(text.find(kGatewaySecret), std::string::npos) << "the gateway secret is never logged";
        EXPECT_EQ(text.find("session_"), std::string::npos) << "nor a payment session id";
    }

    fs::path dir_;
    std::optional<DevServer> server_;
    testsupport::SignedInUser user_;
};

// Common start of the deposit scripts. The ₹60 is the new user's whole balance, 50 unplayed and 10
// bonus, from which the later amounts follow.
const std::string kOpenMenu =
    "wait-for **/menuPanel shown 20\n"
    // The wallet listens for the recharge push before its read starts: once the read's balances
    // show, a credit push is heard.
    "wait-for **/Wallet_Amount_Text text=₹60 20\n";

TEST_F(DepositE2E, FromTheWalletPaidThenCancelledWithHistoryEventsAndNotification) {
    start();
    // Two attempts in one session. The paid ₹200 adds 200 to the unplayed money and 200 to the
    // bonus: 50 becomes 250, 10 becomes 210, and the total 460. The cancelled ₹100 must leave that
    // total alone, and the history is opened last so that it holds the finished deposit.
    auto run = runClient(kOpenMenu +
                         // paid: the 200 preset under the first offer
                         "tap **/WalletAddCashButton\n"
                         "wait-for **/PresetContent/1 shown 20\n"
                         "expect **/addCashPanel/**/OfferAmountText text=\"You will get ₹200 in your wallet\"\n"
                         "tap **/PresetContent/2\n"
                         "expect **/addCashPanel/**/AddNowText text=\"Add ₹200 Now\"\n"
                         "press OnAddNowClick\n"
                         "wait-for **/PaymentSheet/**/StatusText text=\"Pay to Tablorix Ludo\" 20\n"
                         "expect **/PaymentSheet/**/AmountText text=₹200\n"
                         "tap **/PaymentSheet/**/Pay\n"
                         "wait-for **/transaction_successPanel shown 20\n"
                         "expect **/addCashPanel hidden\n"
                         "wait-for **/walletPanel/Unplayed_Amount_Text text=₹250 20\n"  // the wallet read again after the credit
                         "expect **/walletPanel/Bonus_Amount_Text text=₹210\n"
                         "expect **/walletPanel/Wallet_Amount_Text text=₹460\n"
                         "press OnCloseTransectionSuccess\n"
                         // cancelled: the prefilled 100
                         "tap **/WalletAddCashButton\n"
                         // the rebuilt preset row puts the second preset back into the input
                         "wait-for **/addCashPanel/**/AddNowText text=\"Add ₹100 Now\" 20\n"
                         "expect **/addCashPanel/**/AddCashWalletAmount text=₹460\n"
                         "press OnAddNowClick\n"
                         "wait-for **/PaymentSheet/**/StatusText text=\"Pay to Tablorix Ludo\" 20\n"
                         "tap **/PaymentSheet/**/Cancel\n"
                         "wait-for **/addCashPanel hidden 20\n"
                         "expect **/walletPanel shown\n"
                         "expect **/transaction_successPanel hidden\n"
                         // the history
                         "tap **/WalletHistoryButton\n"
                         "wait-for **/TransactionContent/TransactionRow shown 20\n"
                         "screenshot " + (dir_ / "history.png").string() + "\n"
                         "quit\n");
    // The checks below need the whole script to have run, so a failure stops here and shows the
    // output and the log.
    ASSERT_EQ(run.status, 0) << run.output << run.log;

    // Credited once, by the paid attempt only.
    auto w = wallet();
    // Had the cancelled attempt been credited as well, this would be 350.
    EXPECT_EQ(w["unplayed_amount"], 250);
    EXPECT_EQ(w["bonus"], 210);
    EXPECT_NE(run.log.find("Recharge complete"), std::string::npos);
    EXPECT_NE(run.log.find("device: notification \"Upto 100% Cashback\" scheduled in 60 s"), std::string::npos) << run.log;
    for (const char* line : {"VP3", "VP4", "VP5", "VP6"}) EXPECT_NE(run.log.find(line), std::string::npos) << line;
    expectNoSecretIn(run.log);

    // The newest row, with the local time of its timestamp.
    auto answer = server_->getJson("api/transaction/0/100", user_.token);
    // A reference into answer, which therefore has to stay in scope for as long as the rows are
    // used.
    auto& history = answer["data"];
    // One paid deposit leaves at least two rows, and the newest, at index 0, is the bonus.
    ASSERT_GE(history.size(), 2u);
    EXPECT_EQ(history[0]["description"], "Deposit bonus");
    std::string shownTime = localTime(history[0]["createdAt"]);
    ASSERT_FALSE(shownTime.empty());
    // A second run is needed because the expected time is known only once the deposit has been
    // made. It signs in from the same preferences and compares the row on screen with the time
    // worked out here.
    auto check = runClient("wait-for **/menuPanel shown 20\n"
                           "tap **/WalletHistoryButton\n"
                           "wait-for **/TransactionContent/TransactionRow shown 20\n"
                           "expect **/TransactionContent/TransactionRow/Description text=\"Deposit bonus\"\n"
                           "expect **/TransactionContent/TransactionRow/Amount text=+₹200\n"
                           "expect **/TransactionContent/TransactionRow/Time text=" + shownTime + "\n"
                           "quit\n");
    EXPECT_EQ(check.status, 0) << check.output;

    // The deposit events of both attempts, in order.
    auto events = collected({"begin_checkout200amout", "begin_checkout100amout", "BEGIN_CHECKOUT", "purchase",
                             "purchase_success", "purchase_failed", "fb_mobile_purchase", "transaction", "earn_virtual_currency"});
    // The whole list is compared, so order, number and parameters all count, including the events
    // that come twice. The paid attempt comes first, then the cancelled one, which has
    // purchase_failed where the other has purchase_success. Other events of the client are
    // filtered out by name before this.
    EXPECT_EQ(events, (std::vector<std::string>{
                          R"(begin_checkout200amout {"addnow_click":200})",
                          R"(BEGIN_CHECKOUT {"amount":200})",
                          R"(purchase {"amount":200})",
                          R"(purchase_success {"amount":200})",
                          R"(purchase_success {"amount":200})",
                          R"(fb_mobile_purchase {"fb_currency":"200","fb_description":"AddCash"})",
                          R"(transaction {"value":200})",
                          R"(purchase {})",
                          R"(earn_virtual_currency {})",
                          R"(fb_mobile_purchase {"_valueToSum":200,"fb_currency":"INR"})",
                          R"(begin_checkout100amout {"addnow_click":100})",
                          R"(BEGIN_CHECKOUT {"amount":100})",
                          R"(purchase_failed {"amount":100})",
                          R"(purchase_failed {"amount":100})",
                          R"(transaction {"transaction_click":1})",
                          R"(transaction {"transaction_click":1})",
                      }));
    // The server holds the secret too, so its output is searched as well as the client's log.
    expectNoSecretIn(server_->process.transcript());
}

TEST_F(DepositE2E, FromTheStakePromptPrefilledAndPaid) {
    // The only stake offered is ₹100, more than the ₹60 balance, so choosing it opens the prompt
    // to add money and not a match.
    start(R"({"stakes":[100]})");
    // No preset is tapped here: the amount of ₹100 is already filled in when the panel opens, and
    // the offer text stays empty on this way in. Paying takes the unplayed money from 50 to 150.
    auto run = runClient(kOpenMenu +
                         "tap **/PlayNow\n"
                         "press OnLudo2PlayerClick\n"
                         "press OnGameTypeClick time\n"
                         "wait-for **/BetRow shown 20\n"
                         "press OnBetSelectClick\n"
                         "wait-for **/BetAddCashPanel shown 20\n"
                         "press OnAddMoneyClick\n"
                         "wait-for **/PresetContent/1 shown 20\n"
                         "expect **/addCashPanel/**/OfferAmountText text=\"\"\n"
                         "expect **/addCashPanel/**/AddNowText text=\"Add ₹100 Now\"\n"
                         "press OnAddNowClick\n"
                         "wait-for **/PaymentSheet/**/StatusText text=\"Pay to Tablorix Ludo\" 20\n"
                         "expect **/PaymentSheet/**/AmountText text=₹100\n"
                         "tap **/PaymentSheet/**/Pay\n"
                         "wait-for **/transaction_successPanel shown 20\n"
                         "wait-for **/walletPanel/Unplayed_Amount_Text text=₹150 20\n"  // the wallet read again after the credit
                         "quit\n");
    ASSERT_EQ(run.status, 0) << run.output << run.log;
    // Confirms on the backend the balance that the client has just shown.
    EXPECT_EQ(wallet()["unplayed_amount"], 150);
    expectNoSecretIn(run.log);
}

}  // namespace
