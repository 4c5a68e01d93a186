// The analytics components (start-up, push registration, permission, deposit record) and the
// desktop analytics service (batches to a collector, bounded queue, retries, JSON lines).

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <filesystem>
#include <fstream>

#include "account_fixture.h"
#include "analytics/FirebaseManagement.h"
#include "core/Format.h"
#include "core/Services.h"
#include "platform/analytics/DesktopAnalytics.h"
#include "support/FakeHttpClient.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

using namespace accounttest;
using nlohmann::ordered_json;

namespace {

// Runs the analytics service against a fake HTTP client and an event loop that the test turns by
// hand. The service is declared last and so is destroyed first, before the loop and the client it
// was built on.
struct Collector {
    boost::asio::io_context io;
    testsupport::FakeHttpClient http;
    std::unique_ptr<platform::DesktopAnalytics> analytics;

    explicit Collector(std::size_t queueLimit = 500, std::size_t batchSize = 25) {
        platform::AnalyticsOptions o;
        o.collectorUrl = http.baseUrl + "analytics/collect";
        o.clientId = "device-1";
        o.queueLimit = queueLimit;
        o.batchSize = batchSize;
        // With both delays at zero, a batch or a retry is due at the next run(), and no test has
        // to wait on the clock.
        o.batchDelay = 0;
        o.retryDelay = 0;
        analytics = std::make_unique<platform::DesktopAnalytics>(io, http, o);
    }
    void log(const std::string& name, int amount) { analytics->logEvent(name, {{"amount", amount}}); }
    void run() {
        // poll() leaves the loop stopped once it runs out of work, and a stopped loop returns at
        // once. Without restart() a second run() would do nothing.
        io.restart();
        io.poll();
    }
    // Parses each request sent so far, in sending order. The refused ones are included, so a
    // caller has to skip those itself.
    std::vector<nlohmann::json> bodies() {
        std::vector<nlohmann::json> out;
        for (auto& r : http.sent) out.push_back(nlohmann::json::parse(r.body));
        return out;
    }
};

TEST(DesktopAnalytics, SendsBatchesInTheMeasurementProtocolFormOffTheCaller) {
    Collector c;
    c.log("BEGIN_CHECKOUT", 100);
    c.log("purchase", 100);
    c.analytics->facebookLogAppEvent("fb_mobile_purchase", {{"fb_description", "AddCash"}, {"fb_currency", "100"}});
    // Logging just queues the event; the sending happens on the loop, so the caller is not held up
    // by the network.
    EXPECT_TRUE(c.http.sent.empty()) << "nothing is sent inside the call";
    c.run();
    ASSERT_EQ(c.http.sent.size(), 1u);
    EXPECT_EQ(c.http.sent[0].method, "POST");
    EXPECT_EQ(c.http.sent[0].contentType, "application/json");
    // The body is compared as text, so the order of keys counts too: fb_description stays ahead of
    // fb_currency, as logged, where sorted keys would swap them. The Facebook event shares the
    // queue and the batch with the others, and its "100" stays text.
    EXPECT_EQ(c.http.sent[0].body,
              R"({"client_id":"device-1","events":[{"name":"BEGIN_CHECKOUT","params":{"amount":100}},)"
              R"({"name":"purchase","params":{"amount":100}},)"
              R"({"name":"fb_mobile_purchase","params":{"fb_description":"AddCash","fb_currency":"100"}}]})");
}

TEST(DesktopAnalytics, FullQueueDropsTheOldestAndAFailedBatchIsSentAgain) {
    testsupport::LogCapture log;
    Collector c(/*queueLimit=*/3, /*batchSize=*/2);
    c.http.reply("analytics/collect", "", 503);
    // The queue holds three, so logging e3 pushes out e0 and e4 pushes out e1. That leaves e2 e3
    // e4 and a dropped count of 2.
    for (int i = 0; i < 5; ++i) c.log("e" + std::to_string(i), i);  // e0, e1 dropped
    EXPECT_EQ(c.analytics->dropped(), 2u);
    // A batch takes two events, e2 and e3, and leaves e4 alone in the queue. This makes room for
    // e5 and e6, which fill it again while the batch is out.
    c.run();  // e2 e3 on their way
    ASSERT_EQ(c.http.sent.size(), 1u);
    c.log("e5", 5);
    c.log("e6", 6);  // the queue holds e4 e5 e6 while e2 e3 are out
    c.http.flush();  // 503: e2 e3 would go back to the front, but the queue is full
    c.http.reply("analytics/collect", "", 204);
    // Two batches are enough for what is left, e4 e5 and then e6. The spare rounds would expose an
    // event sent twice.
    for (int i = 0; i < 4; ++i) {
        c.run();
        c.http.flush();
    }
    std::vector<std::string> delivered;
    auto bodies = c.bodies();
    // Starts at 1 because body 0 is the batch of e2 and e3 that got the 503; what follows is what
    // the collector accepted.
    for (std::size_t b = 1; b < bodies.size(); ++b)
        for (auto& e : bodies[b]["events"]) delivered.push_back(e["name"]);
    EXPECT_EQ(delivered, (std::vector<std::string>{"e4", "e5", "e6"}))
        << "the newest events win when a retry meets a full queue";
    EXPECT_EQ(c.analytics->queued(), 0u);
    EXPECT_TRUE(log.contains("analytics: batch not taken (status 503)"));
}

TEST(DesktopAnalytics, RefusedBatchIsDroppedNotRetried) {
    Collector c;
    // A 400 means the collector will not take this batch however often it is sent, so it is given
    // up, whereas the 503 above leads to a retry.
    c.http.reply("analytics/collect", R"({"msg":"bad"})", 400);
    c.log("e", 1);
    c.run();
    c.http.flush();
    // With no retry delay, a batch put back in the queue would go out on this second run and raise
    // the count to 2.
    c.run();
    EXPECT_EQ(c.http.sent.size(), 1u);
    EXPECT_EQ(c.analytics->queued(), 0u);
}

TEST(DesktopAnalytics, WithoutACollectorEachEventIsAJsonLine) {
    boost::asio::io_context io;
    testsupport::FakeHttpClient http;
    // The process id keeps test runs side by side from sharing a file. A leftover from an earlier
    // run is removed next, as the checks read from the first line.
    auto file = std::filesystem::temp_directory_path() / ("analytics-" + std::to_string(::getpid()) + ".jsonl");
    std::filesystem::remove(file);
    platform::AnalyticsOptions o;
    // Setting a file and no collector address is what selects the JSON-lines output.
    o.file = file.string();
    platform::DesktopAnalytics analytics(io, http, o);
    analytics.logEvent("bet_event", {{"BET_10", 10}});
    analytics.logEvent("login", ordered_json::object());
    // The file is read while the service is still alive and without turning the loop, so each line
    // must have reached the disk by the time logEvent() returns.
    std::ifstream in(file);
    std::string a, b;
    std::getline(in, a);
    std::getline(in, b);
    EXPECT_EQ(a, R"({"name":"bet_event","params":{"BET_10":10}})");
    EXPECT_EQ(b, R"({"name":"login","params":{}})");
    EXPECT_TRUE(http.sent.empty());
    // An exact match: the owner may read and write, and group and others have no access at all.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::remove(file);
}

TEST(DesktopAnalytics, PushRegistrationGivesATokenLater) {
    Collector c;
    std::string token;
    // The token is handed over from the loop and not inside subscribe(), so the caller's own
    // set-up can finish first. No message handler is given here.
    c.analytics->subscribe([&](const std::string& t) { token = t; }, nullptr);
    EXPECT_TRUE(token.empty());
    c.run();
    EXPECT_EQ(token.size(), 64u);
}

// A stand-in for the services, answering at once.
struct FakeAnalytics : platform::Analytics, platform::PushMessaging {
    // The calls in the order they came, as short texts, so that a test can compare a whole
    // sequence.
    std::vector<std::string> calls;
    bool fbReady = false;
    void checkDependencies(std::function<void(int)> done) override {
        calls.push_back("check");
        // Zero is the result the start-up code takes as available; it is passed on at once, inside
        // the call.
        done(0);
    }
    void setCollectionEnabled(bool on) override { calls.push_back(on ? "enable" : "disable"); }
    void logEvent(const std::string& name, const ordered_json&) override { calls.push_back("event " + name); }
    bool facebookInitialised() const override { return fbReady; }
    void facebookInit(std::function<void()> done) override {
        calls.push_back("fb init");
        // Set before done() runs, so a callback that asks facebookInitialised() already gets true.
        fbReady = true;
        done();
    }
    void facebookActivateApp() override { calls.push_back("fb activate"); }
    void facebookLogPurchase(double amount, const std::string& currency) override {
        calls.push_back("fb purchase " + core::generalForm64(amount) + " " + currency);
    }
    void facebookLogAppEvent(const std::string& name, const ordered_json&) override { calls.push_back("fb " + name); }
    // Calls both handlers straight away, so both must be set; calling an empty std::function
    // throws. The token has a text that is easy to find, which the log check relies on.
    void subscribe(std::function<void(const std::string&)> onToken, std::function<void(const std::string&)> onMessage) override {
        calls.push_back("subscribe");
        onToken("secret-registration-token");
        onMessage("sender-7");
    }
};

struct AnalyticsComponents : ClientTest {
    FakeAnalytics fake;
    AnalyticsComponents() {
        // The base class is constructed first, so these lines replace whatever services it set up.
        // They also come before any menu opens, and the components then find the fake.
        core::services().analytics = &fake;
        core::services().push = &fake;
    }
};

TEST_F(AnalyticsComponents, StartUpEnablesCollectionRegistersForPushAndLogsInWithoutTheToken) {
    testsupport::LogCapture log;
    openMenu();
    h.frame();
    // Looks for presence only; the order of the start-up calls is not checked here.
    auto has = [&](const std::string& c) { return std::find(fake.calls.begin(), fake.calls.end(), c) != fake.calls.end(); };
    EXPECT_TRUE(has("enable"));
    EXPECT_TRUE(has("subscribe"));
    EXPECT_TRUE(has("event login"));
    EXPECT_TRUE(has("fb activate"));
    EXPECT_TRUE(log.contains("Firebase initialized successfully"));
    EXPECT_TRUE(log.contains("Received Registration Token: "));
    EXPECT_TRUE(log.contains("Received a new message from: sender-7"));
    EXPECT_TRUE(log.contains("permission granted!!"));
    // The line announcing the token must be in the log while its value must not be, so each
    // captured line is searched.
    for (auto& line : log.lines()) EXPECT_EQ(line.find("secret-registration-token"), std::string::npos) << line;
}

TEST_F(AnalyticsComponents, PermissionNotYetGrantedIsRequestedAndTheAnswerLogged) {
    testsupport::LogCapture log;
    h.device.permissionGranted = false;
    openMenu();
    // Already logged when openMenu() returns, without a further frame.
    EXPECT_TRUE(log.contains("android.permission.POST_NOTIFICATIONS PermissionCallbacks_PermissionDenied"));
    EXPECT_FALSE(log.contains("permission granted!!"));
}

TEST_F(AnalyticsComponents, ClosingTheSuccessPanelRecordsTheDepositAndTheFacebookPurchase) {
    testsupport::LogCapture log;
    openMenu();
    h.frame();
    // Drops the start-up calls, so the comparison below covers the deposit alone.
    fake.calls.clear();
    // 10050 paise are ₹100.50. Facebook receives the exact 100.5, while the recorded event carries
    // the whole amount 100.
    wallet::Wallet::instance->selectedaoumnt = core::Money::fromPaise(10050);
    wallet::Wallet::instance->LogPurchaseEvent();
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"event transaction", "event purchase", "event earn_virtual_currency",
                                                    "fb purchase 100.5 INR"}));
    EXPECT_EQ(analytics::AnalyticsSink::recorded()[analytics::AnalyticsSink::recorded().size() - 4].amount, 100);
    EXPECT_TRUE(log.contains("VP66"));
    EXPECT_TRUE(log.contains("VP7"));
}

}  // namespace
