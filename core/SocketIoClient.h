#pragma once
// A Socket.IO v5 client (Engine.IO v4, websocket transport only) on the platform WebSocket.
// Timers run on the engine's virtual clock: reconnect attempts every `reconnectDelay`
// seconds, and a connection with no ping for pingInterval + pingTimeout counts as dead.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WebSocket.h"

namespace core {

class SocketIoClient {
public:
    struct Options {
        std::string url;  // ws(s)://host:port/socket.io/?EIO=4&transport=websocket
        double reconnectDelay = 5.0;
        std::function<std::string()> authToken;  // read afresh for every connection attempt
    };

    SocketIoClient(platform::WebSocketFactory& factory, Options options);
    ~SocketIoClient();
    SocketIoClient(const SocketIoClient&) = delete;
    SocketIoClient& operator=(const SocketIoClient&) = delete;

    std::function<void()> onOpen;                        // the namespace connection is accepted
    std::function<void(const std::string&)> onClose;     // an open connection ended
    std::function<void(const std::string&)> onError;     // a failed attempt or a refusal
    std::function<void(const std::string& event, const nlohmann::json& arg)> onEvent;

    void connect();
    void close();  // no reconnection after this
    // Drops the connection and connects again at once (e.g. after the token changed).
    void reconnectNow();
    // Emits at once when connected, else keeps it until the next connection. `argJson` is the
    // argument's JSON text, sent as it is so that its key order holds.
    void emit(const std::string& event, const std::string& argJson);

    bool connected() const { return state_ == State::Connected; }
    const std::string& tokenInUse() const { return tokenInUse_; }
    int attempts() const { return attempts_; }

    // Packet framing, exposed for tests.
    static std::string eventPacket(const std::string& event, const std::string& argJson);

private:
    enum class State { Idle, Connecting, Handshaking, Connected, Closed };

    void startAttempt();
    void handleText(const std::string& text);
    void handleOpenPacket(std::string_view payload);
    void handleSocketPacket(std::string_view payload);
    void handleEvent(std::string_view body);
    void transportEnded(const std::string& reason);
    void scheduleReconnect();
    void watchAlive();  // (re)arms the watchdog for the end of the silence allowed
    void checkAlive();
    void send(const std::string& text);

    platform::WebSocketFactory& factory_;
    Options options_;
    std::unique_ptr<platform::WebSocket> ws_;
    State state_ = State::Idle;
    std::string tokenInUse_;
    std::vector<std::string> buffered_;
    double pingInterval_ = 25.0;
    double pingTimeout_ = 20.0;
    double lastHeard_ = 0;
    int attempts_ = 0;
    bool reconnectScheduled_ = false;
    // Owner keys of this client's repeating timers on the scheduler.
    char watchdogKey_ = 0;
    char reconnectKey_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace core
