/*
 * Takes analytics events and either appends each to a file as a JSON line or queues it for batches
 * posted to a collector. In the collector case push() queues the event, schedule() arms the timer,
 * the timer runs sendBatch(), and the answer to that batch schedules the next, so at most one
 * batch is on its way. The shared state has no lock, so calls and io_context handlers must run on
 * one thread. Posted work, timer waits and HTTP answers each hold a copy of the alive flag and
 * check it before touching the object.
 */
#include "platform/analytics/DesktopAnalytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio/post.hpp>
#include <chrono>
#include <fstream>
#include <random>

#include "platform/HttpClient.h"
#include "platform/Log.h"

namespace platform {

namespace {

std::string randomHex(std::size_t bytes) {
    std::random_device rd;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes; ++i) {
        auto b = rd() & 0xff;
        out += kDigits[b >> 4];
        out += kDigits[b & 0xf];
    }
    return out;
}

}  // namespace

DesktopAnalytics::DesktopAnalytics(boost::asio::io_context& io, HttpClient& http, AnalyticsOptions options)
    : io_(io), http_(http), options_(std::move(options)), timer_(io), retryDelay_(options_.retryDelay) {
    // Without a configured id each object makes up its own, 16 random bytes written as 32 hex
    // digits.
    if (options_.clientId.empty()) options_.clientId = randomHex(16);
    if (!options_.collectorUrl.empty()) log::info("analytics: batches to the collector");
    else if (!options_.file.empty()) log::info("analytics: events to {}", options_.file);
}

// Pending callbacks share ownership of the flag, so they can still read it after the object is
// gone.
DesktopAnalytics::~DesktopAnalytics() { *alive_ = false; }

void DesktopAnalytics::post(std::function<void()> work) {
    boost::asio::post(io_, [alive = alive_, work = std::move(work)] {
        if (*alive) work();
    });
}

void DesktopAnalytics::checkDependencies(std::function<void(int)> done) {
    post([done = std::move(done)] {
        if (done) done(0);
    });
}

void DesktopAnalytics::setCollectionEnabled(bool on) { collecting_ = on; }

void DesktopAnalytics::logEvent(const std::string& name, const nlohmann::ordered_json& params) {
    // Checked when the event is logged, so events queued earlier still go out after collection is
    // switched off.
    if (!collecting_) return;
    push({name, params.is_object() ? params : nlohmann::ordered_json::object()});
}

void DesktopAnalytics::facebookInit(std::function<void()> done) {
    post([this, done = std::move(done)] {
        facebookReady_ = true;
        if (done) done();
    });
}

void DesktopAnalytics::facebookActivateApp() { push({"fb_mobile_activate_app", nlohmann::ordered_json::object()}); }

void DesktopAnalytics::facebookLogPurchase(double amount, const std::string& currency) {
    push({"fb_mobile_purchase", {{"_valueToSum", amount}, {"fb_currency", currency}}});
}

void DesktopAnalytics::facebookLogAppEvent(const std::string& name, const nlohmann::ordered_json& params) {
    push({name, params.is_object() ? params : nlohmann::ordered_json::object()});
}

void DesktopAnalytics::subscribe(std::function<void(const std::string&)> onToken,
                                 std::function<void(const std::string&)> onMessage) {
    (void)onMessage;  // no push server reaches a desktop
    post([onToken = std::move(onToken)] {
        if (onToken) onToken(randomHex(32));
    });
}

void DesktopAnalytics::push(Event e) {
    if (options_.collectorUrl.empty()) {
        writeLine(e);
        return;
    }
    if (queue_.size() >= options_.queueLimit) {
        queue_.pop_front();
        // The old count is tested, so the warning appears at drops 1, 101, 201 and so on rather
        // than for every lost event.
        if (dropped_++ % 100 == 0) log::warn("analytics: queue full, oldest events dropped ({} so far)", dropped_);
    }
    queue_.push_back(std::move(e));
    // A full batch skips the delay but still goes through the timer, so the send doesn't happen
    // inside the caller.
    if (queue_.size() >= options_.batchSize) schedule(0);
    else schedule(options_.batchDelay);
}

void DesktopAnalytics::writeLine(const Event& e) {
    if (options_.file.empty()) return;
    // Created private before the stream opens it: the events are the user's own.
    if (int fd = ::open(options_.file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600); fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    std::ofstream out(options_.file, std::ios::app);
    if (!out) {
        log::warn("analytics file cannot be written: {}", options_.file);
        return;
    }
    out << nlohmann::ordered_json{{"name", e.name}, {"params", e.params}}.dump() << '\n';
}

void DesktopAnalytics::schedule(double seconds) {
    if (inFlight_ > 0) return;  // the answer of the batch on its way schedules the next
    // A running delay is left alone, otherwise a steady stream of events would keep pushing the
    // batch back. A zero delay does replace it.
    if (timerArmed_ && seconds > 0) return;
    timerArmed_ = true;
    // Setting a new expiry cancels the earlier wait, whose handler then gets an error code and
    // returns.
    timer_.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds)));
    timer_.async_wait([this, alive = alive_](const boost::system::error_code& ec) {
        if (!*alive || ec) return;
        timerArmed_ = false;
        sendBatch();
    });
}

// Sends one batch at most. With 60 events queued and a batch size of 25, 25 go now, 25 more as
// soon as the first is accepted, and the last 10 after the batch delay.
void DesktopAnalytics::flushNow() {
    if (inFlight_ == 0 && !queue_.empty()) {
        timer_.cancel();
        timerArmed_ = false;
        sendBatch();
    }
}

void DesktopAnalytics::sendBatch() {
    // A timer handler that was already due can't be cancelled, so it may arrive after flushNow()
    // has sent the batch and must find nothing to do.
    if (queue_.empty() || inFlight_ > 0) return;
    auto count = std::min(queue_.size(), options_.batchSize);
    auto events = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < count; ++i) events.push_back({{"name", queue_[i].name}, {"params", queue_[i].params}});
    nlohmann::ordered_json body{{"client_id", options_.clientId}, {"events", std::move(events)}};
    // The callback keeps these events so that a failed batch can be queued again.
    std::vector<Event> batch(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
    ++inFlight_;
    http_.send(HttpRequest::raw("POST", options_.collectorUrl, "application/json", body.dump()),
               [this, alive = alive_, batch = std::move(batch)](HttpResponse r) mutable {
                   // Must come first, since the other lines use members.
                   if (!*alive) return;
                   --inFlight_;
                   // No response, 429 and server errors may pass with time. Other 4xx answers
                   // would likely repeat, so those batches are not retried.
                   bool retry = !r.ok && (r.status == 0 || r.status == 429 || r.status >= 500);
                   if (retry) {
                       // Back to the front, still within the bound: the newest events win.
                       for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
                           // Walking backwards restores the original order and gives the newest
                           // events the free places. With a limit of 500 and 490 queued, a failed
                           // batch of 25 gets its 10 newest back and loses its 15 oldest.
                           if (queue_.size() >= options_.queueLimit) { ++dropped_; continue; }
                           queue_.push_front(std::move(*it));
                       }
                       log::warn("analytics: batch not taken (status {}), retried in {} s", r.status, retryDelay_);
                       schedule(retryDelay_);
                       // Doubled only after use, so with the default options repeated failures
                       // wait 2, 4, 8, 16 and then 30 seconds each time.
                       retryDelay_ = std::min(retryDelay_ * 2, options_.maxRetryDelay);
                       return;
                   }
                   if (!r.ok) log::warn("analytics: batch refused (status {}), dropped", r.status);
                   // Reached after a refusal as well as a success, since either way the collector
                   // has answered and the next failure starts from the short delay.
                   retryDelay_ = options_.retryDelay;
                   if (!queue_.empty()) schedule(queue_.size() >= options_.batchSize ? 0 : options_.batchDelay);
               });
}

}  // namespace platform
