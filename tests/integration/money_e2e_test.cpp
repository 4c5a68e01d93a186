// Money moves end to end, headless, against the devserver, with the network faults that make
// them go wrong: a storm of deposit presses while the order and the payment are slow, a
// withdrawal whose answer is lost, a deposit paid while the realtime link is down, and spoiled
// wallet answers after a withdrawal. What counts is the devserver's own record afterwards.
// REST goes through an HTTP-aware proxy that holds, drops or replaces chosen answers; the
// client's script comes through a FIFO so that the test adds lines as the faults happen.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/DevServer.h"
#include "support/FedClient.h"
#include "support/HttpFaultProxy.h"
#include "support/TcpProxy.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;
using testsupport::DevServer;
using testsupport::HttpFaultProxy;
using testsupport::TcpProxy;

constexpr double kGuard = 60;   // seconds; only a failure guard
constexpr double kDown = 3600;  // a cut that lasts until the test ends it

// A new player with winnings and a complete profile.
const char* kWinner =
    R"({"newUser":{"winning":1000,"profile":{"name":"Meera Rao","email":"meera@example.com","address":"1 Lake Road",)"
    R"("city":"Pune","state":"Maharashtra","country":"India"}}})";

using testsupport::readFile;

int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The client with its script fed through a FIFO: lines are added as the test goes, and a
// screenshot line is the mark the test reads back to know the lines before it have run.
class FedClient {
public:
    // `store`: the name of the preference store, the client's own name when empty.
    FedClient(const fs::path& dir, const std::string& name, const std::string& baseUrl, const std::string& realtimeUrl,
              const std::string& store = "")
        : dir_(dir), name_(name) {
        fed_.emplace(dir / (name + ".fifo"),
                     std::vector<std::string>{"--headless", "--prefs", (dir / ((store.empty() ? name : store) + ".sqlite")).string(), "--log", logFile().string()},
                     std::vector<std::pair<std::string, std::string>>{{"TABLORIX_BASE_URL", baseUrl},
                                                                      {"TABLORIX_REALTIME_URL", realtimeUrl},
                                                                      {"TABLORIX_NO_OPEN", "1"},
                                                                      {"DBUS_SESSION_BUS_ADDRESS", ""}});
        process_ = &fed_->process;
    }
    FedClient(const FedClient&) = delete;
    FedClient& operator=(const FedClient&) = delete;

    void say(const std::string& lines) { ASSERT_TRUE(fed_->say(lines)); }
    // Lines, then a mark that the test waits for.
    void sayAndReach(const std::string& lines, const std::string& mark) {
        say(lines + "screenshot " + (dir_ / (name_ + "-" + mark + ".png")).string() + "\n");
        ASSERT_TRUE(process_->readLineMatching(std::regex("^screenshot .*-" + mark + "\\.png$"), kGuard))
            << "the client never reached " << mark << "\n" << process_->transcript() << "\n" << log();
    }
    // Waits for what `proxyWait` waits for (given the seconds to wait at most); false when the
    // client ends first (its script failed) or the guard runs out.
    bool until(const std::function<bool(double)>& proxyWait) {
        for (auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < std::chrono::duration<double>(kGuard);) {
            if (proxyWait(0.2)) return true;
            while (process_->readLine(0)) {
            }
            if (process_->wait(0)) return false;
        }
        return false;
    }
    // The script's end: the client's exit status (-1 when it did not end).
    int finish(const std::string& lines) {
        say(lines);
        while (process_->readLine(kGuard)) {
        }
        auto st = process_->wait(kGuard);
        return st ? st->code : -1;
    }
    // The process gone at once, as when the phone's system kills the app.
    void kill9() { process_->kill9(); }
    fs::path logFile() const { return dir_ / (name_ + ".log"); }
    std::string log() const { return readFile(logFile()); }
    std::string transcript() const { return process_->transcript(); }

private:
    fs::path dir_;
    std::string name_;
    std::optional<testsupport::FedClient> fed_;
    ChildProcess* process_ = nullptr;
};

class MoneyE2E : public ::testing::Test {
protected:
    // `documented`: a backend with only the documented API (no Idempotency-Key, no list of today's withdrawals).
    void start(const std::string& settings = "{}", bool documented = false) {
        dir_ = testsupport::makeTempDir("tablorix-money");
        std::vector<std::string> args{"--otp", "123456"};
        if (documented) args.push_back("--documented");
        server_.emplace(DevServer::start((dir_ / "state").string(), args, {{"DEVSERVER_SETTINGS", settings}}));
        proxy_.emplace("127.0.0.1", server_->port());
    }
    ~MoneyE2E() override {
        proxy_.reset();
        if (server_) server_->process.terminate();
        if (!dir_.empty() && !HasFailure()) fs::remove_all(dir_);
    }
    // A signed-in player whose client keeps its store under `name`.
    testsupport::SignedInUser player(const std::string& name, const std::string& mobile) {
        auto user = server_->signIn(mobile, "123456");
        DevServer::storeSignIn((dir_ / (name + ".sqlite")).string(), user);
        return user;
    }
    std::unique_ptr<FedClient> client(const std::string& name, const std::string& realtimeUrl = "", const std::string& store = "") {
        return std::make_unique<FedClient>(dir_, name, proxy_->url(), realtimeUrl.empty() ? server_->wsUrl() : realtimeUrl, store);
    }
    nlohmann::json wallet(const testsupport::SignedInUser& u) { return server_->getJson("api/wallet", u.token)["data"]; }
    static std::string text(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }
    // The devserver's state file once it has stopped (it writes everything on the way out).
    nlohmann::json stoppedState() {
        server_->process.terminate();
        server_.reset();
        return nlohmann::json::parse(readFile(dir_ / "state" / "state.json"));
    }
    std::string seen() const {
        std::string out;
        for (auto& s : proxy_->seen()) out += s + "\n";
        return out;
    }

    fs::path dir_;
    std::optional<DevServer> server_;
    std::optional<HttpFaultProxy> proxy_;
};

const char* kMenuWithTheWelcomeCredit =
    "wait-for **/menuPanel shown 30\n"
    "wait-for **/Wallet_Amount_Text text=₹60 20\n"
    "wait-for **/Balances_Not_Current hidden 20\n";

const char* kAddCashOpen =
    "tap **/WalletAddCashButton\n"
    "wait-for **/PresetContent/1 shown 20\n"
    "wait-for **/addCashPanel/**/AddNowText text=\"Add ₹100 Now\" 20\n";

const std::string kPress = "press OnAddNowClick\n";

// ---- deposits ----

// The payment is slow (its answer held), or its answer is lost and the sheet closes: then the
// gateway is asked whether the order was paid, and that answer is held.
class DepositStorm : public MoneyE2E, public ::testing::WithParamInterface<bool> {};

TEST_P(DepositStorm, MakesOneOrderAndChargesOnce) {
    bool payAnswerLost = GetParam();
    start();
    auto user = player("storm", "9812345601");
    const char* kOrder = "GET /razorpay/create/*";
    const char* kGatewayOrder = "POST /gateway/pg/orders";
    const char* kPay = "POST /gateway/sdk/pay";
    const char* kVerify = "GET /gateway/pg/orders/*";
    proxy_->hold(kOrder);
    proxy_->hold(kGatewayOrder);
    if (payAnswerLost) {
        proxy_->drop(kPay);
        proxy_->hold(kVerify);
    } else {
        proxy_->hold(kPay);
    }
    auto c = client("storm");
    // Three presses in one frame, then more in later frames at each slow step.
    c->say(std::string(kMenuWithTheWelcomeCredit) + kAddCashOpen + kPress + kPress + kPress);
    ASSERT_TRUE(c->until([&](double t) { return proxy_->waitForHeld(kOrder, 1, t); })) << c->transcript() << seen();
    c->sayAndReach(kPress + kPress + "expect **/addCashPanel/**/AddCashLoader shown\n", "order-held");
    ASSERT_EQ(proxy_->requests(kOrder), 1) << "one order for five presses\n" << seen();
    proxy_->release(kOrder);
    ASSERT_TRUE(c->until([&](double t) { return proxy_->waitForHeld(kGatewayOrder, 1, t); })) << c->transcript() << seen();
    c->sayAndReach(kPress + kPress + "expect **/addCashPanel/**/AddCashLoader shown\n", "gateway-held");
    ASSERT_EQ(proxy_->requests(kOrder) + proxy_->requests(kGatewayOrder), 2) << "one order each for seven presses\n" << seen();
    proxy_->release(kGatewayOrder);
    c->say("wait-for **/PaymentSheet/**/StatusText text=\"Pay to Tablorix Ludo\" 20\n" + kPress + kPress +
           "tap **/PaymentSheet/**/Pay\n");
    const char* slow = payAnswerLost ? kVerify : kPay;
    ASSERT_TRUE(c->until([&](double t) { return proxy_->waitForHeld(slow, 1, t); })) << c->transcript() << seen();
    // The backend has credited the deposit and pushed it, naming the order: the deposit screen
    // gives way to the success panel while the payment's own answer is still held.
    c->sayAndReach("wait-for **/transaction_successPanel shown 20\n"
                   "expect **/addCashPanel hidden\n",
                   "pay-held");
    ASSERT_EQ(proxy_->requests(kOrder) + proxy_->requests(kGatewayOrder), 2) << "one order each for nine presses\n" << seen();
    proxy_->release(slow);
    int status = c->finish("wait-for **/addCashPanel hidden 20\n"
                           "wait-for **/walletPanel/Unplayed_Amount_Text text=₹150 20\n"
                           "expect **/walletPanel/Bonus_Amount_Text text=₹110\n"
                           "quit\n");
    ASSERT_EQ(status, 0) << c->transcript() << c->log();

    // One order asked for, one gateway order, one payment: nine presses, eight ignored.
    EXPECT_EQ(proxy_->requests(kOrder), 1) << seen();
    EXPECT_EQ(proxy_->requests(kGatewayOrder), 1) << seen();
    EXPECT_EQ(proxy_->requests(kPay), 1) << seen();
    EXPECT_EQ(proxy_->requests(kVerify), payAnswerLost ? 1 : 0) << seen();
    EXPECT_EQ(occurrences(c->log(), "deposit press ignored"), 8);
    // Charged once: the first deposit of ₹100, doubled by its bonus.
    auto w = wallet(user);
    EXPECT_EQ(text(w["unplayed_amount"]), "150");
    EXPECT_EQ(text(w["bonus"]), "110");
    int deposits = 0, bonuses = 0;
    auto history = server_->getJson("api/transaction/0/100", user.token);
    for (auto& row : history["data"]) {
        deposits += row["description"] == "Deposit";
        bonuses += row["description"] == "Deposit bonus";
    }
    EXPECT_EQ(deposits, 1);
    EXPECT_EQ(bonuses, 1);
    auto state = stoppedState();
    EXPECT_EQ(state["orders"].size(), 1u) << state["orders"].dump();
    EXPECT_EQ(state["gatewayOrders"].size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(MoneyE2E, DepositStorm, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "PaymentAnswerLost" : "PaymentSlow"); });

// A deposit of ₹100 paid on the gateway's page away from this client (another device): the
// backend order, the gateway order and the payment, as the gateway's own page makes them.
void payElsewhere(const DevServer& server, const testsupport::SignedInUser& user) {
    auto order = server.getJson("razorpay/create/" + user.id + "/100", user.token)["data"]["id"].get<std::string>();
    nlohmann::ordered_json body{{"order_amount", "100"}, {"order_id", order}, {"order_currency", "INR"},
                                {"customer_details", {{"customer_id", user.id + "-"}, {"customer_name", "User"},
                                                      {"customer_email", ""}, {"customer_phone", "+91" + user.mobile}}}};
    auto create = platform::HttpRequest::raw("POST", server.url + "gateway/pg/orders", "application/json", body.dump());
    create.header("x-client-id", "devserver-app-id").header("x-client-secret", "devserver-secret");
    std::string session = DevServer::send(std::move(create))["payment_session_id"];
    auto pay = platform::HttpRequest::raw("POST", server.url + "gateway/sdk/pay", "application/json", "{}");
    pay.header("x-payment-session-id", session);
    ASSERT_EQ(DevServer::send(std::move(pay))["status"], "suceess");
}

class DepositWhileTheLinkIsDown : public MoneyE2E, public ::testing::WithParamInterface<bool> {};

// Paid here or elsewhere while the realtime link is cut and REST is up: the push of the credit
// is lost, and the balances come from the wallet read again.
TEST_P(DepositWhileTheLinkIsDown, ShowsTheCreditOnceTheLinkIsBack) {
    bool here = GetParam();
    start();
    auto user = player("cut", "9812345602");
    TcpProxy realtime("127.0.0.1", server_->port(), TcpProxy::Options{});
    auto c = client("cut", realtime.wsUrl());
    c->sayAndReach(kMenuWithTheWelcomeCredit, "online");
    realtime.cut(kDown);
    c->sayAndReach("wait-for **/NoConnectionBar shown 30\n", "offline");
    if (here) {
        c->sayAndReach(std::string(kAddCashOpen) + kPress +
                           "wait-for **/PaymentSheet/**/StatusText text=\"Pay to Tablorix Ludo\" 20\n"
                           "tap **/PaymentSheet/**/Pay\n"
                           "wait-for **/addCashPanel hidden 20\n",
                       "paid");
    } else {
        payElsewhere(*server_, user);
    }
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(text(wallet(user)["unplayed_amount"]), "150") << "credited while the link was down";
    realtime.cut(0);
    int status = c->finish("wait-for **/walletPanel/Unplayed_Amount_Text text=₹150 45\n"
                           "wait-for **/Balances_Not_Current hidden 20\n"
                           "wait-for **/NoConnectionBar hidden 20\n"
                           "expect **/walletPanel/Bonus_Amount_Text text=₹110\n"
                           "expect **/walletPanel/Wallet_Amount_Text text=₹260\n"
                           "quit\n");
    EXPECT_EQ(status, 0) << c->transcript() << c->log();
}

INSTANTIATE_TEST_SUITE_P(MoneyE2E, DepositWhileTheLinkIsDown, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "PaidHere" : "PaidElsewhere"); });

// ---- a deposit killed midway ----

// The gateway's own view of an order, as the operator's backend asks it.
nlohmann::json gatewayOrder(const DevServer& server, const std::string& orderId) {
    auto get = platform::HttpRequest::get(server.url + "gateway/pg/orders/" + orderId);
    get.header("x-client-id", "devserver-app-id").header("x-client-secret", "devserver-secret").header("x-api-version", "2022-01-01");
    return DevServer::send(std::move(get));
}

void payOrder(const DevServer& server, const std::string& orderId) {
    std::string session = gatewayOrder(server, orderId)["payment_session_id"];
    auto pay = platform::HttpRequest::raw("POST", server.url + "gateway/sdk/pay", "application/json", "{}");
    pay.header("x-payment-session-id", session);
    ASSERT_EQ(DevServer::send(std::move(pay))["status"], "suceess");
}

struct KilledDepositCase {
    const char* name;
    bool paidBeforeTheKill;  // the payment's answer was on its way; otherwise the page was still open
    bool documented;
};

class KilledDeposit : public MoneyE2E, public ::testing::WithParamInterface<KilledDepositCase> {};

// The app is killed with a payment on its page. The restarted client checks the open deposit
// before anything else: paid, it says so; not paid yet, it says it is being checked, keeps it, and
// tells the credit once the wallet shows it (paid later on the gateway's page).
TEST_P(KilledDeposit, IsCheckedAfterTheRestartAndToldOnce) {
    const auto& p = GetParam();
    start("{}", p.documented);
    auto user = player("deposit", "9812345604");
    const char* kPay = "POST /gateway/sdk/pay";
    // The realtime link is cut before the payment, so that no credit push reaches the first run.
    TcpProxy realtime("127.0.0.1", server_->port(), TcpProxy::Options{});
    auto c = client("deposit", realtime.wsUrl());
    c->sayAndReach(std::string(kMenuWithTheWelcomeCredit) + kAddCashOpen + kPress +
                       "wait-for **/PaymentSheet/**/StatusText text=\"Pay to Tablorix Ludo\" 20\n",
                   "sheet");
    ASSERT_FALSE(HasFatalFailure());
    if (p.paidBeforeTheKill) {
        realtime.cut(kDown);
        proxy_->hold(kPay);  // the payment reaches the gateway; its answer is held
        c->say("tap **/PaymentSheet/**/Pay\n");
        ASSERT_TRUE(c->until([&](double t) { return proxy_->waitForHeld(kPay, 1, t); })) << c->transcript() << seen();
        EXPECT_EQ(text(wallet(user)["unplayed_amount"]), "150") << "credited before the kill";
    }
    c->kill9();
    if (p.paidBeforeTheKill) proxy_->release(kPay);
    std::string credited = "wait-for toast text=\"₹100 added to your wallet\" 30\n"
                           "wait-for **/walletPanel/Unplayed_Amount_Text text=₹150 20\n";

    auto again = client("restarted", "", "deposit");
    if (p.paidBeforeTheKill) {
        again->sayAndReach("wait-for **/menuPanel shown 30\n" + credited, "told");
        ASSERT_FALSE(HasFatalFailure());
    } else {
        again->sayAndReach("wait-for **/menuPanel shown 30\n"
                           "wait-for toast text=\"Your payment of ₹100 is not confirmed yet. It is being checked.\" 30\n"
                           "expect **/walletPanel/Unplayed_Amount_Text text=₹50\n",
                           "unconfirmed");
        ASSERT_FALSE(HasFatalFailure());
        std::smatch m;
        std::string log = again->log();
        ASSERT_TRUE(std::regex_search(log, m, std::regex("deposit of order (\\S+) not confirmed yet"))) << log;
        payOrder(*server_, m[1]);
        // The wallet read again (the deposit screen opened and closed) shows the credit.
        again->sayAndReach(std::string(kAddCashOpen) + "back\n" + credited, "told");
        ASSERT_FALSE(HasFatalFailure());
    }
    // A new deposit may go now: the next press orders.
    int ordersBefore = proxy_->requests("GET /razorpay/create/*");
    ASSERT_EQ(again->finish(std::string(kAddCashOpen) + kPress +
                            "wait-for **/PaymentSheet/**/StatusText text=\"Pay to Tablorix Ludo\" 20\n"
                            "quit\n"),
              0)
        << again->transcript() << again->log();
    EXPECT_EQ(proxy_->requests("GET /razorpay/create/*"), ordersBefore + 1) << seen();
    std::string log = again->log();
    const std::regex creditedLine("deposit of order \\S+ credited");
    EXPECT_EQ(std::distance(std::sregex_iterator(log.begin(), log.end(), creditedLine), std::sregex_iterator()), 1)
        << "told once\n" << log;

    // Charged once, credited once: ₹100, doubled as the first deposit.
    auto w = wallet(user);
    EXPECT_EQ(text(w["unplayed_amount"]), "150");
    EXPECT_EQ(text(w["bonus"]), "110");
    int deposits = 0;
    auto history = server_->getJson("api/transaction/0/100", user.token);
    for (auto& row : history["data"]) deposits += row["description"] == "Deposit";
    EXPECT_EQ(deposits, 1) << history.dump();
}

INSTANTIATE_TEST_SUITE_P(MoneyE2E, KilledDeposit,
                         ::testing::Values(KilledDepositCase{"PaidBeforeTheKill", true, false},
                                           KilledDepositCase{"PaidLater", false, false},
                                           KilledDepositCase{"PaidBeforeTheKillDocumented", true, true},
                                           KilledDepositCase{"PaidLaterDocumented", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- withdrawals ----

// The withdrawal screen open with one UPI account selected and ₹150 typed.
const char* kWithdrawalReady =
    "wait-for **/menuPanel shown 30\n"
    "wait-for **/User_Name text=\"Meera Rao\" 15\n"  // the profile has loaded: ready to withdraw
    "wait-for **/Winning_Amount_Text text=₹1000 10\n"
    "tap **/WithdrawButton\n"
    "wait-for **/Withdrawal_Screen shown 10\n"
    "wait-for **/WithdrawalLoader hidden 10\n"
    "wait-for **/UpiCell/**/Label text=meera@okbank 10\n"
    "tap **/UpiCell/toggle\n"
    "type **/Withdrawal_Screen/**/Amount_InputField 150\n"
    "expect **/Warning_Text text=\"\"\n";

// Back on the wallet with the new winning balance, and today's total on the withdrawal screen.
const char* kPaidOutOnce =
    "wait-for **/walletPanel shown 10\n"
    "wait-for **/Winning_Amount_Text text=₹850 10\n"
    "tap **/WithdrawButton\n"
    "wait-for **/WithdrawalLoader hidden 10\n"
    "expect **/amountWithdrawnText text=₹150\n";

enum class Fault {
    Dropped,              // the connection closes after the backend answered
    AnError,              // a proxy's error page comes instead of the answer
    KilledInFlight,       // the app is killed while the answer is on its way
    KilledWhileChecking,  // the answer is lost and the app is killed while it checks
};

struct LostAnswer {
    const char* name;
    Fault fault;
    bool documented;  // the backend has only the documented API
};

class LostWithdrawalAnswer : public MoneyE2E, public ::testing::WithParamInterface<LostAnswer> {};

// Whatever becomes of the answer, the withdrawal is paid out once and the player is told so:
// from today's list where the backend keeps one, else from the wallet and the profile, and
// after a kill from the store, which held it before the request went out.
TEST_P(LostWithdrawalAnswer, IsCheckedAndPaidOutOnce) {
    const auto& p = GetParam();
    start(kWinner, p.documented);
    auto user = player("payout", "9812345603");
    server_->postForm("api/vpa/register", {{"vpa", "meera@okbank"}}, user.token);
    const char* kWithdraw = "POST /api/withdrawal";
    const char* kWalletRead = "GET /api/wallet";
    auto c = client("payout");
    c->sayAndReach(kWithdrawalReady, "ready");

    bool killed = p.fault == Fault::KilledInFlight || p.fault == Fault::KilledWhileChecking;
    if (p.fault == Fault::AnError) proxy_->replace(kWithdraw, {HttpFaultProxy::message(502, "<html>Bad Gateway</html>", "text/html")});
    else if (p.fault == Fault::KilledInFlight) proxy_->hold(kWithdraw);
    else proxy_->drop(kWithdraw);
    if (p.fault != Fault::KilledInFlight) proxy_->hold(kWalletRead);  // the check's first read
    c->say("press SeletedToggle\n");
    const char* held = p.fault == Fault::KilledInFlight ? kWithdraw : kWalletRead;
    ASSERT_TRUE(c->until([&](double t) { return proxy_->waitForHeld(held, 1, t); })) << c->transcript() << seen();
    EXPECT_EQ(proxy_->requests(kWithdraw), 1);
    std::string outcome = "wait-for toast text=\"Your withdrawal of ₹150 went through\" 30\n";
    if (!killed) {
        EXPECT_EQ(proxy_->spoiled(kWithdraw), 1) << "the backend had answered: " << seen();
        c->sayAndReach("expect toast text=\"Checking your withdrawal…\"\n"
                       "expect **/WithdrawalButton not-interactable\n"
                       "expect **/WithdrawLoader shown\n",
                       "checking");
        proxy_->release(kWalletRead);
        ASSERT_EQ(c->finish(outcome + kPaidOutOnce + "quit\n"), 0) << c->transcript() << c->log();
    } else {
        c->kill9();
        proxy_->release(held);
        auto again = client("restarted", "", "payout");
        ASSERT_EQ(again->finish("wait-for **/menuPanel shown 30\n" + outcome +
                                "wait-for **/Winning_Amount_Text text=₹850 10\n"
                                "tap **/WithdrawButton\n"
                                "wait-for **/WithdrawalLoader hidden 10\n"
                                "expect **/amountWithdrawnText text=₹150\n"
                                "quit\n"),
                  0)
            << again->transcript() << again->log();
    }

    EXPECT_EQ(proxy_->requests(kWithdraw), 1) << "never sent again: " << seen();
    EXPECT_EQ(text(wallet(user)["amount"]), "850") << "paid out once";
    auto last = server_->getJson("api/get-last-withdrawal", user.token)["data"];
    EXPECT_EQ(last.size(), 1u) << last.dump();
}

INSTANTIATE_TEST_SUITE_P(MoneyE2E, LostWithdrawalAnswer,
                         ::testing::Values(LostAnswer{"Dropped", Fault::Dropped, false}, LostAnswer{"AnError", Fault::AnError, false},
                                           LostAnswer{"KilledInFlight", Fault::KilledInFlight, false},
                                           LostAnswer{"KilledWhileChecking", Fault::KilledWhileChecking, false},
                                           LostAnswer{"DroppedDocumented", Fault::Dropped, true},
                                           LostAnswer{"AnErrorDocumented", Fault::AnError, true},
                                           LostAnswer{"KilledInFlightDocumented", Fault::KilledInFlight, true},
                                           LostAnswer{"KilledWhileCheckingDocumented", Fault::KilledWhileChecking, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoneyE2E, SpoiledWalletAnswersAfterAWithdrawalLeaveTheLastGoodBalancesMarked) {
    start(kWinner);
    auto user = player("spoiled", "9812345604");
    server_->postForm("api/vpa/register", {{"vpa", "meera@okbank"}}, user.token);
    const char* kWalletRead = "GET /api/wallet";
    // Each answered 200, each plainly no balance: negative, beyond any wallet, cut short.
    const std::vector<std::string> spoiled{
        HttpFaultProxy::message(200, R"({"data":{"amount":"-850","unplayed_amount":"50","bonus":"10","new":"0"}})"),
        HttpFaultProxy::message(200, R"({"data":{"amount":"850","unplayed_amount":"99999999999999","bonus":"10","new":"0"}})"),
        HttpFaultProxy::message(200, R"({"data":{"amount":"850","unplayed_amount":"5)"),
    };
    // The balances before the withdrawal, the last good ones until a good answer comes.
    const std::string lastGood = "expect **/Wallet_Amount_Text text=₹1060\n"
                                 "expect **/Winning_Amount_Text text=₹1000\n"
                                 "expect **/walletPanel/Unplayed_Amount_Text text=₹50\n"
                                 "expect **/walletPanel/Bonus_Amount_Text text=₹10\n"
                                 "expect **/Balances_Not_Current shown\n";
    auto c = client("spoiled");
    c->sayAndReach(kWithdrawalReady, "ready");
    proxy_->replace(kWalletRead, spoiled);
    c->sayAndReach("press SeletedToggle\n"
                   "wait-for toast text=\"Withdrawal of ₹150 successful\" 20\n"
                   "wait-for **/walletPanel shown 10\n"
                   "wait-for **/Balances_Not_Current shown 10\n" +
                       lastGood,
                   "spoiled-1");
    for (int k = 2; k <= static_cast<int>(spoiled.size()); ++k) {
        ASSERT_TRUE(c->until([&](double t) { return proxy_->waitForSpoiled(kWalletRead, k, t); })) << c->transcript() << seen();
        c->sayAndReach(lastGood, "spoiled-" + std::to_string(k));
    }
    int status = c->finish("wait-for **/Winning_Amount_Text text=₹850 30\n"
                           "wait-for **/Balances_Not_Current hidden 5\n"
                           "expect **/Wallet_Amount_Text text=₹910\n"
                           "quit\n");
    ASSERT_EQ(status, 0) << c->transcript() << c->log();
    EXPECT_EQ(proxy_->spoiled(kWalletRead), 3);
    EXPECT_EQ(text(wallet(user)["amount"]), "850");
    EXPECT_EQ(occurrences(c->log(), "wallet answer refused, the last balances stay"), 3);
}

}  // namespace
