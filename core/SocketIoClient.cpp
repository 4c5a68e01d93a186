#include "core/SocketIoClient.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <random>

#include "core/Format.h"
#include "engine/Scheduler.h"
#include "platform/Log.h"

namespace core {

namespace {
constexpr std::size_t kMaxBuffered = 256;
constexpr double kWatchdogSlack = 0.001;  // past the end of the silence allowed
// During a match: a ping after this much silence, and again as long as it lasts; a peer that
// answers pings is dead after kProbedSilence without anything heard.
constexpr double kProbeEvery = 2.5;
constexpr double kProbedSilence = 7.5;
// During a match: an attempt without an answer after the outage's spacing is joined by another
// one, up to kMaxAttempts under way at once (each within its own time limit).
constexpr std::size_t kMaxAttempts = 8;

// During a match the spacing of attempts grows with the outage: close at first (the seat is still
// held), sparing the radio after that.
constexpr double kCloseOutage = 10;  // seconds of outage with attempts every half second
constexpr double kMidOutage = 60;    // then one every kMidSpacing until this much; then the settings' delay
constexpr double kMidSpacing = 2;

engine::Scheduler& clock() { return engine::Scheduler::current(); }
// Stamps use the clock as it reads now: a word that woke a sleeping screen came now, not at the last frame.
double now() { return clock().liveNow(); }
}  // namespace

SocketIoClient::SocketIoClient(platform::WebSocketFactory& factory, Options options)
    : factory_(factory), options_(std::move(options)) {
    if (!options_.random) {
        auto rng = std::make_shared<std::mt19937>(std::random_device{}());
        options_.random = [rng] { return std::uniform_real_distribution<double>(0, 1)(*rng); };
    }
}

SocketIoClient::~SocketIoClient() {
    *alive_ = false;
    // Both timers capture this, so they must go before the members do. The check covers a client
    // that outlives its scheduler.
    if (engine::Scheduler::hasCurrent()) {
        clock().cancelOwned(&watchdogKey_);
        clock().cancelOwned(&reconnectKey_);
    }
    if (ws_) ws_->close();
}

// ("move", {"x":1}) becomes 42["move",{"x":1}]. The name is quoted and escaped here, but argJson
// must already be one complete JSON value.
std::string SocketIoClient::eventPacket(const std::string& event, const std::string& argJson) {
    return "42[" + nlohmann::json(event).dump() + "," + argJson + "]";
}

// Works from Idle even while a reconnect is waiting; that timer later finds the state no longer
// Idle and does nothing.
void SocketIoClient::connect() {
    if (state_ != State::Idle && state_ != State::Closed) return;
    state_ = State::Idle;
    startAttempt();
}

void SocketIoClient::close() {
    state_ = State::Closed;
    closeEarlier();
    clock().cancelOwned(&watchdogKey_);
    clock().cancelOwned(&reconnectKey_);
    reconnectScheduled_ = false;
    if (ws_) ws_->close();
}

void SocketIoClient::reconnectNow() {
    if (state_ == State::Closed) return;
    bool wasConnected = state_ == State::Connected;
    clock().cancelOwned(&reconnectKey_);
    reconnectScheduled_ = false;
    closeEarlier();
    if (ws_) ws_->close();
    state_ = State::Idle;
    if (wasConnected && onClose) onClose("reconnect");
    startAttempt();
}

void SocketIoClient::startAttempt() {
    ++attempts_;
    tokenInUse_ = options_.authToken ? options_.authToken() : "";
    clock().cancelOwned(&watchdogKey_);
    if (ws_) ws_->close();
    ws_ = factory_.create();
    state_ = State::Connecting;
    answered_ = false;
    pongSeen_ = false;
    lastHeard_ = now();
    attemptStarted_ = lastHeard_;
    watchAlive();
    std::weak_ptr<bool> alive = alive_;
    platform::WebSocket* socket = ws_.get();
    platform::WebSocketHandlers h;
    h.onOpen = [this, alive, socket] {
        if (!alive.expired() && ws_.get() == socket) state_ = State::Handshaking;
    };
    h.onMessage = [this, alive, socket](const std::string& text) {
        if (alive.expired() || (ws_.get() != socket && !promote(socket))) return;
        handleText(text);
    };
    h.onClose = [this, alive, socket](const std::string& reason) {
        if (alive.expired()) return;
        if (ws_.get() == socket) return transportEnded(reason);
        forget(socket);
    };
    h.onPong = [this, alive, socket] {
        if (alive.expired() || ws_.get() != socket) return;
        lastPong_ = now();
        pongSeen_ = true;
    };
    ws_->connect(options_.url, std::move(h));
}

void SocketIoClient::raceAnotherAttempt() {
    if (earlier_.size() + 1 >= kMaxAttempts) {
        earlier_.front().ws->close();
        earlier_.erase(earlier_.begin());
    }
    platform::log::info("realtime: no answer after {} s, one more attempt beside it", raceAfter());
    earlier_.push_back({std::move(ws_), attemptStarted_});
    startAttempt();
}

bool SocketIoClient::promote(platform::WebSocket* socket) {
    auto it = std::find_if(earlier_.begin(), earlier_.end(),
                           [socket](const Attempt& a) { return a.ws.get() == socket && !a.ended; });
    if (it == earlier_.end()) return false;
    Attempt chosen = std::move(*it);
    earlier_.erase(it);
    closeEarlier();
    if (ws_) ws_->close();
    ws_ = std::move(chosen.ws);
    attemptStarted_ = chosen.startedAt;
    if (state_ == State::Idle) {  // the newest had failed and was waiting to try again
        clock().cancelOwned(&reconnectKey_);
        reconnectScheduled_ = false;
    }
    state_ = State::Handshaking;
    answered_ = false;
    pongSeen_ = false;
    watchAlive();
    return true;
}

// Called from the attempt's own handler: it is kept, closed, until the next clean-up.
void SocketIoClient::forget(platform::WebSocket* socket) {
    for (auto& a : earlier_)
        if (a.ws.get() == socket) a.ended = true;
}

void SocketIoClient::closeEarlier() {
    for (auto& a : earlier_) a.ws->close();
    earlier_.clear();
}

void SocketIoClient::dropExpiredEarlier() {
    double t = now();
    std::erase_if(earlier_, [&](Attempt& a) {
        bool expired = a.ended || t - a.startedAt > options_.connectTimeout;
        if (expired) a.ws->close();
        return expired;
    });
}

void SocketIoClient::probe() {
    lastProbe_ = now();
    if (ws_) ws_->ping();
}

void SocketIoClient::send(const std::string& text) {
    if (ws_) ws_->send(text);
}

void SocketIoClient::handleText(const std::string& text) {
    if (text.empty()) return;
    lastHeard_ = now();
    if (!answered_) {
        answered_ = true;
        closeEarlier();
    }
    std::string_view rest = std::string_view(text).substr(1);
    switch (text[0]) {
        case '0': handleOpenPacket(rest); break;
        case '1': transportEnded("transport close"); break;
        case '2': send("3" + std::string(rest)); break;
        case '3': break;
        case '4': handleSocketPacket(rest); break;
        default: break;
    }
}

void SocketIoClient::handleOpenPacket(std::string_view payload) {
    auto j = parseJson(payload);
    // A period outside 1 ms .. 1 h would stop the watchdog or make it fire all the time.
    auto period = [&j](const char* key, double& into) {
        auto it = j.is_object() ? j.find(key) : j.end();
        if (it == j.end() || !it->is_number()) return;
        double ms = it->get<double>();
        if (ms >= 1 && ms <= 3'600'000) into = ms / 1000.0;
    };
    period("pingInterval", pingInterval_);
    period("pingTimeout", pingTimeout_);
    watchAlive();  // the server's periods may end the silence allowed sooner
    state_ = State::Handshaking;
    send("40" + nlohmann::json{{"token", tokenInUse_}}.dump());
}

void SocketIoClient::handleSocketPacket(std::string_view payload) {
    if (payload.empty()) return;
    std::string_view body = payload.substr(1);
    if (body.starts_with("/")) {  // a namespace other than the main one: not ours
        return;
    }
    switch (payload[0]) {
        case '0': {
            state_ = State::Connected;
            failures_ = 0;
            watchAlive();  // from the attempt's time limit to the connection's silence allowed
            if (matchRunning()) probe();  // does this peer answer pings?
            // The open handler speaks first (the user's join), then what waited for the connection.
            if (onOpen) onOpen();
            if (state_ != State::Connected) break;
            auto pending = std::exchange(buffered_, {});
            for (auto& p : pending) send(p);
            break;
        }
        case '1': transportEnded("io server disconnect"); break;
        case '2':
            if (!waiting_.empty() || (admitEvent && !admitEvent())) wait(body);
            else handleEvent(body);
            break;
        case '4':
            if (onError) onError("connect refused: " + std::string(body));
            transportEnded("connect refused");
            break;
        default: break;
    }
}

void SocketIoClient::handleEvent(std::string_view body) {
    std::size_t i = 0;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i;  // acknowledgement id
    // A handler that makes this client handle another packet at once reads that one elsewhere.
    std::optional<JsonDocument> nested;
    JsonDocument& doc = readingPacket_ ? nested.emplace() : packet_;
    bool read = doc.read(body.substr(i), kMaxJsonDepth);
    JsonView j = doc.root();
    if (!read || !j.is_array() || j.empty() || !j[0].is_string()) {
        platform::log::warn("realtime: malformed event packet dropped ({} bytes)", body.size());
        return;
    }
    if (!onEvent) return;
    struct Reading {  // a handler may end this client
        bool& flag;
        std::weak_ptr<bool> alive;
        bool was = std::exchange(flag, true);
        ~Reading() {
            if (!alive.expired()) flag = was;
        }
    } reading{readingPacket_, alive_};
    onEvent(j[0].string(), j[1]);  // a null view when the event has no argument
}

void SocketIoClient::wait(std::string_view body) {
    waiting_.push(body);
    if (waiting_.size() == 1 && onEventsWaiting) onEventsWaiting();
    if (waiting_.size() <= kMaxWaiting) return;
    // A flood: such frames run long, which only a flooding server causes.
    if (!std::exchange(floodLogged_, true))
        platform::log::warn("realtime: more than {} events wait for a frame; the oldest are handled at once", kMaxWaiting);
    handleWaitingEvent();
}

bool SocketIoClient::handleWaitingEvent() {
    if (waiting_.empty()) return false;
    waitingText_.assign(waiting_.front());  // a handler may queue another one meanwhile
    waiting_.pop();
    if (waiting_.empty()) floodLogged_ = false;
    handleEvent(waitingText_);
    return true;
}

void SocketIoClient::dropWaitingEvents() {
    waiting_ = {};
    floodLogged_ = false;
}

void SocketIoClient::transportEnded(const std::string& reason) {
    // One loss can be reported more than once, for example by a close packet and then by the
    // socket; reports after the first end here.
    if (state_ == State::Closed || state_ == State::Idle) return;
    bool wasConnected = state_ == State::Connected;
    clock().cancelOwned(&watchdogKey_);
    if (ws_) ws_->close();
    state_ = State::Idle;
    if (wasConnected) {
        if (onClose) onClose(reason);
    } else if (onError) {
        onError(reason);
    }
    // The callbacks above may have called close(), in which case this does nothing.
    scheduleReconnect();
}

double SocketIoClient::outageSpacing() const {
    if (reconnectCap_ <= 0) return options_.reconnectDelay;
    double out = failures_ > 0 ? now() - lostAt_ : 0;
    double spacing = out < kCloseOutage ? reconnectCap_ : out < kMidOutage ? kMidSpacing : options_.reconnectDelay;
    return std::min(spacing, options_.reconnectDelay);
}

double SocketIoClient::reconnectWait(int failures) {
    double cap = outageSpacing();
    double wait = options_.firstReconnectDelay;
    for (int i = 1; i < failures && wait < cap; ++i) wait *= 2;
    wait = std::min(wait, cap);
    double cut = std::clamp(options_.random(), 0.0, 1.0) * 0.5;
    return wait * (1 - cut);
}

void SocketIoClient::scheduleReconnect() {
    if (reconnectScheduled_ || state_ == State::Closed) return;
    reconnectScheduled_ = true;
    if (failures_ == 0) lostAt_ = now();
    double wait = reconnectWait(++failures_);
    clock().repeat(&reconnectKey_, wait, wait, [this] {
        clock().cancelOwned(&reconnectKey_);
        reconnectScheduled_ = false;
        if (state_ == State::Idle) startAttempt();
    });
}

double SocketIoClient::silenceAllowed() const {
    double limit = pingInterval_ + pingTimeout_;
    return matchRunning() ? std::min(limit, silenceLimit_) : limit;
}

void SocketIoClient::setSilenceLimit(double seconds) {
    bool started = !matchRunning() && seconds > 0;
    silenceLimit_ = seconds;
    if (state_ == State::Connected && started && !pongSeen_) probe();
    if (state_ != State::Idle && state_ != State::Closed) watchAlive();
}

void SocketIoClient::watchAlive() {
    // One timer at the end of the silence allowed rather than a poll: a client that waits for
    // pings wakes only when something is due.
    double due = state_ == State::Connected ? lastHeard_ + silenceAllowed() : attemptStarted_ + options_.connectTimeout;
    if (state_ == State::Connected && matchRunning()) {
        if (pongSeen_) due = std::min(due, lastSign() + kProbedSilence);
        due = std::min(due, std::max(lastSign(), lastProbe_) + kProbeEvery);
    }
    if (state_ != State::Connected && racing()) due = std::min(due, attemptStarted_ + raceAfter());
    double in = std::max(0.0, due - now()) + kWatchdogSlack;
    clock().cancelOwned(&watchdogKey_);
    clock().repeat(&watchdogKey_, in, in, [this] { checkAlive(); });
}

void SocketIoClient::checkAlive() {
    if (state_ == State::Idle || state_ == State::Closed) return;
    double t = now();
    dropExpiredEarlier();
    if (state_ != State::Connected) {
        double ran = t - attemptStarted_;
        if (ran > options_.connectTimeout) {
            platform::log::warn("realtime: no answer to the connection attempt for {} s", options_.connectTimeout);
            return transportEnded("connect timeout");
        }
        if (racing() && ran >= raceAfter()) return raceAnotherAttempt();
        return watchAlive();
    }
    double limit = silenceAllowed();
    if (t - lastHeard_ > limit) {
        platform::log::warn("realtime: nothing heard for {} s, the connection counts as dead", limit);
        return transportEnded("silent");
    }
    if (matchRunning() && pongSeen_ && t - lastSign() > kProbedSilence) {
        platform::log::warn("realtime: no word and no pong for {} s, the connection counts as dead", kProbedSilence);
        return transportEnded("silent");
    }
    if (matchRunning() && t - std::max(lastSign(), lastProbe_) >= kProbeEvery) probe();
    watchAlive();
}

void SocketIoClient::emit(const std::string& event, const std::string& argJson) {
    auto packet = eventPacket(event, argJson);
    if (state_ == State::Connected) {
        send(packet);
        return;
    }
    // When 256 packets are waiting, the oldest is dropped to make room for the new one.
    if (buffered_.size() >= kMaxBuffered) buffered_.erase(buffered_.begin());
    buffered_.push_back(std::move(packet));
}

}  // namespace core
