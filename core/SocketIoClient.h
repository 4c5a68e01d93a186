#pragma once
// A Socket.IO v5 client (Engine.IO v4, websocket transport only) on the platform WebSocket.
// Timers run on the engine's virtual clock. A lost connection is tried again after a short
// first delay that doubles with each failure, with jitter, up to a cap (`reconnectDelay`, or a
// shorter one a caller sets for a while); an attempt not accepted within `connectTimeout`
// fails. An open connection that has carried nothing for pingInterval + pingTimeout, or for a
// shorter silence limit a caller sets, counts as dead.
// While a silence limit is set (a match runs) the link is watched closely: a connection quiet for
// a moment is sent a WebSocket ping, and one whose peer has answered pings counts as dead after a
// few seconds without a word or a pong, however long the limit (a pong does not stand in for the
// server's words: the limit still holds for them); an attempt without an answer for the outage's
// spacing is joined by a fresh one (a network that came back carries only new connections), and
// the first of them to answer becomes the connection. The spacing is the caller's cap for the
// first 10 s of an outage, 2 s until a minute, then `reconnectDelay`.
// Times are read with the clock's live reading: a word that wakes a sleeping screen counts from
// when it came, not from the last frame.

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/JsonDocument.h"
#include "core/JsonView.h"
#include "core/TextQueue.h"
#include "platform/WebSocket.h"

namespace core {

class SocketIoClient {
public:
    struct Options {
        std::string url;  // ws(s)://host:port/socket.io/?EIO=4&transport=websocket
        double reconnectDelay = 5.0;       // the longest wait between attempts
        double firstReconnectDelay = 0.25;  // the wait after the first failure
        double connectTimeout = 4.0;        // from an attempt's start to the namespace accepted
        // Returns a number in [0, 1): how much of each wait is cut (up to half). Seeded from the
        // system unless a test sets it.
        std::function<double()> random;
        std::function<std::string()> authToken;  // read afresh for every connection attempt
    };

    SocketIoClient(platform::WebSocketFactory& factory, Options options);
    ~SocketIoClient();
    SocketIoClient(const SocketIoClient&) = delete;
    SocketIoClient& operator=(const SocketIoClient&) = delete;

    std::function<void()> onOpen;                        // the namespace connection is accepted
    std::function<void(const std::string&)> onClose;     // an open connection ended
    std::function<void(const std::string&)> onError;     // a failed attempt or a refusal
    // `arg` looks at the packet being handled: what is kept for later is copied (json()).
    std::function<void(std::string_view event, const JsonView& arg)> onEvent;
    // Asked before an event is read: false keeps it waiting, unread, for handleWaitingEvent();
    // while any wait, the ones after them wait behind them. onEventsWaiting runs when the first
    // one starts waiting. Past kMaxWaiting the oldest is handled at once: a flood loses nothing
    // and the queue stays bounded.
    std::function<bool()> admitEvent;
    std::function<void()> onEventsWaiting;
    static constexpr std::size_t kMaxWaiting = 8192;
    // Reads the oldest waiting event and hands it to onEvent; false when none waits.
    bool handleWaitingEvent();
    std::size_t waitingEvents() const { return waiting_.size(); }
    void dropWaitingEvents();

    void connect();
    void close();  // no reconnection after this
    // Drops the connection and connects again at once (e.g. after the token changed).
    void reconnectNow();
    // Emits at once when connected, else keeps it until the next connection. `argJson` is the
    // argument's JSON text, sent as it is so that its key order holds.
    void emit(const std::string& event, const std::string& argJson);

    // A connection silent for `seconds` counts as dead (0: only the ping rule); waits between
    // attempts are at most `reconnectCap` seconds (0: the option's). A running match sets both.
    void setSilenceLimit(double seconds);
    void setReconnectCap(double seconds) { reconnectCap_ = seconds; }
    // The wait before the next attempt after `failures` failed ones in a row (1 for the first).
    double reconnectWait(int failures);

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
    void wait(std::string_view body);
    void transportEnded(const std::string& reason);
    void scheduleReconnect();
    void watchAlive();  // (re)arms the watchdog for the end of the silence allowed
    double silenceAllowed() const;  // without a word from the server
    double lastSign() const { return std::max(lastHeard_, lastPong_); }  // a word or a pong
    void checkAlive();
    void send(const std::string& text);
    bool matchRunning() const { return silenceLimit_ > 0; }
    bool racing() const { return matchRunning() && !answered_; }
    // The longest wait between attempts now: the caller's cap for the first 10 s of a match's
    // outage, 2 s until a minute, then the option's delay.
    double outageSpacing() const;
    double raceAfter() const { return outageSpacing(); }
    void raceAnotherAttempt();
    bool promote(platform::WebSocket* socket);  // an earlier attempt answered first
    void forget(platform::WebSocket* socket);   // an earlier attempt failed
    void closeEarlier();
    void dropExpiredEarlier();
    void probe();

    platform::WebSocketFactory& factory_;
    Options options_;
    std::unique_ptr<platform::WebSocket> ws_;
    State state_ = State::Idle;
    std::string tokenInUse_;
    std::vector<std::string> buffered_;
    JsonDocument packet_;  // the event being handled, its buffers kept for the next
    bool readingPacket_ = false;
    TextQueue waiting_;  // events not read yet, as received
    std::string waitingText_;  // the one being handled, out of the queue
    bool floodLogged_ = false;
    double pingInterval_ = 25.0;
    double pingTimeout_ = 20.0;
    double lastHeard_ = 0;
    int attempts_ = 0;
    int failures_ = 0;  // failed attempts and lost connections since the last accepted one
    double lostAt_ = 0;  // when the first of them happened
    double attemptStarted_ = 0;
    double silenceLimit_ = 0;
    // The connection's peer has answered a ping, and when the last one went out.
    bool pongSeen_ = false;
    double lastProbe_ = 0;
    double lastPong_ = 0;
    bool answered_ = false;  // the newest attempt has heard from the server
    struct Attempt {
        std::unique_ptr<platform::WebSocket> ws;
        double startedAt = 0;
        bool ended = false;
    };
    std::vector<Attempt> earlier_;  // attempts still under way beside the newest (ws_)
    double reconnectCap_ = 0;
    bool reconnectScheduled_ = false;
    // Owner keys of this client's repeating timers on the scheduler.
    char watchdogKey_ = 0;
    char reconnectKey_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace core
