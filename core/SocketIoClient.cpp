#include "core/SocketIoClient.h"

#include <algorithm>
#include <cctype>

#include "core/Format.h"
#include "core/JsonParser.h"
#include "engine/Scheduler.h"
#include "platform/Log.h"

namespace core {

namespace {
constexpr std::size_t kMaxBuffered = 256;
constexpr double kWatchdogSlack = 0.001;  // past the end of the silence allowed

engine::Scheduler& clock() { return engine::Scheduler::current(); }
}  // namespace

SocketIoClient::SocketIoClient(platform::WebSocketFactory& factory, Options options)
    : factory_(factory), options_(std::move(options)) {}

SocketIoClient::~SocketIoClient() {
    *alive_ = false;
    if (engine::Scheduler::hasCurrent()) {
        clock().cancelOwned(&watchdogKey_);
        clock().cancelOwned(&reconnectKey_);
    }
    if (ws_) ws_->close();
}

std::string SocketIoClient::eventPacket(const std::string& event, const std::string& argJson) {
    return "42[" + nlohmann::json(event).dump() + "," + argJson + "]";
}

void SocketIoClient::connect() {
    if (state_ != State::Idle && state_ != State::Closed) return;
    state_ = State::Idle;
    startAttempt();
}

void SocketIoClient::close() {
    state_ = State::Closed;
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
    lastHeard_ = clock().now();
    watchAlive();
    std::weak_ptr<bool> alive = alive_;
    platform::WebSocket* socket = ws_.get();
    auto mine = [this, alive, socket] { return !alive.expired() && ws_.get() == socket; };
    platform::WebSocketHandlers h;
    h.onOpen = [this, mine] {
        if (mine()) state_ = State::Handshaking;
    };
    h.onMessage = [this, mine](const std::string& text) {
        if (mine()) handleText(text);
    };
    h.onClose = [this, mine](const std::string& reason) {
        if (mine()) transportEnded(reason);
    };
    ws_->connect(options_.url, std::move(h));
}

void SocketIoClient::send(const std::string& text) {
    if (ws_) ws_->send(text);
}

void SocketIoClient::handleText(const std::string& text) {
    if (text.empty()) return;
    lastHeard_ = clock().now();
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
            auto pending = std::exchange(buffered_, {});
            for (auto& p : pending) send(p);
            if (onOpen) onOpen();
            break;
        }
        case '1': transportEnded("io server disconnect"); break;
        case '2': handleEvent(body); break;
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
    auto j = parseJson(body.substr(i));
    if (!j.is_array() || j.empty() || !j[0].is_string()) {
        platform::log::warn("realtime: malformed event packet dropped ({} bytes)", body.size());
        return;
    }
    static const nlohmann::json kNoArgument;
    const nlohmann::json& arg = j.size() > 1 ? j[1] : kNoArgument;  // handed on, never copied
    if (onEvent) onEvent(j[0].get_ref<const std::string&>(), arg);
    JsonParser<nlohmann::json>::release(j);
}

void SocketIoClient::transportEnded(const std::string& reason) {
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
    scheduleReconnect();
}

void SocketIoClient::scheduleReconnect() {
    if (reconnectScheduled_ || state_ == State::Closed) return;
    reconnectScheduled_ = true;
    clock().repeat(&reconnectKey_, options_.reconnectDelay, options_.reconnectDelay, [this] {
        clock().cancelOwned(&reconnectKey_);
        reconnectScheduled_ = false;
        if (state_ == State::Idle) startAttempt();
    });
}

void SocketIoClient::watchAlive() {
    // One timer at the end of the silence allowed rather than a poll: a client that waits for
    // pings wakes only when something is due.
    double in = std::max(0.0, lastHeard_ + pingInterval_ + pingTimeout_ - clock().now()) + kWatchdogSlack;
    clock().cancelOwned(&watchdogKey_);
    clock().repeat(&watchdogKey_, in, in, [this] { checkAlive(); });
}

void SocketIoClient::checkAlive() {
    if (state_ == State::Idle || state_ == State::Closed) return;
    if (clock().now() - lastHeard_ <= pingInterval_ + pingTimeout_) return watchAlive();  // heard since
    platform::log::warn("realtime: no ping for {} s, the connection counts as dead", pingInterval_ + pingTimeout_);
    transportEnded("ping timeout");
}

void SocketIoClient::emit(const std::string& event, const std::string& argJson) {
    auto packet = eventPacket(event, argJson);
    if (state_ == State::Connected) {
        send(packet);
        return;
    }
    if (buffered_.size() >= kMaxBuffered) buffered_.erase(buffered_.begin());
    buffered_.push_back(std::move(packet));
}

}  // namespace core
