#pragma once
// Analytics and push messaging on a desktop. With a collector URL, events go over HTTP in
// batches in the measurement-protocol form ({"client_id", "events": [{"name", "params"}]}),
// sent from the io_context, never from inside the caller; the queue is bounded and drops the
// oldest events when full; a failed batch is tried again later. Without a collector every
// event is one JSON line in a file. Facebook events join the same stream under their own
// names. Push messaging has no server here: a registration token is made up once.

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <deque>
#include <memory>
#include <string>

#include "platform/Analytics.h"

namespace platform {

class HttpClient;

struct AnalyticsOptions {
    std::string collectorUrl;  // empty: JSON lines to `file`
    std::string file;          // empty too: events are dropped
    std::string clientId;
    std::size_t queueLimit = 500;
    std::size_t batchSize = 25;
    double batchDelay = 0.25;  // seconds between the first queued event and its batch
    double retryDelay = 2.0;   // after a failed batch; doubles up to maxRetryDelay
    double maxRetryDelay = 30.0;
};

class DesktopAnalytics : public Analytics, public PushMessaging {
public:
    DesktopAnalytics(boost::asio::io_context& io, HttpClient& http, AnalyticsOptions options);
    ~DesktopAnalytics() override;
    DesktopAnalytics(const DesktopAnalytics&) = delete;
    DesktopAnalytics& operator=(const DesktopAnalytics&) = delete;

    void checkDependencies(std::function<void(int status)> done) override;
    void setCollectionEnabled(bool on) override;
    void logEvent(const std::string& name, const nlohmann::ordered_json& params) override;
    bool facebookInitialised() const override { return facebookReady_; }
    void facebookInit(std::function<void()> done) override;
    void facebookActivateApp() override;
    void facebookLogPurchase(double amount, const std::string& currency) override;
    void facebookLogAppEvent(const std::string& name, const nlohmann::ordered_json& params) override;
    void subscribe(std::function<void(const std::string& token)> onToken,
                   std::function<void(const std::string& from)> onMessage) override;

    // Events waiting for a batch, and whether one is on its way.
    std::size_t queued() const { return queue_.size(); }
    bool sending() const { return inFlight_ > 0; }
    std::size_t dropped() const { return dropped_; }
    // Sends what is queued now, without waiting for the batch delay.
    void flushNow();

private:
    struct Event {
        std::string name;
        nlohmann::ordered_json params;
    };
    void push(Event e);
    void writeLine(const Event& e);
    void schedule(double seconds);
    void sendBatch();
    void post(std::function<void()> work);

    boost::asio::io_context& io_;
    HttpClient& http_;
    AnalyticsOptions options_;
    std::deque<Event> queue_;
    boost::asio::steady_timer timer_;
    bool timerArmed_ = false;
    int inFlight_ = 0;
    double retryDelay_;
    std::size_t dropped_ = 0;
    bool collecting_ = true;
    bool facebookReady_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
