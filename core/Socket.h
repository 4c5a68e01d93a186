#pragma once
// The client's one realtime channel: every request goes out as {"en", "data"} on "req",
// every response comes in on "res" and is routed to the handlers registered for its name.

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/JsonView.h"
#include "core/SocketEvent.h"
#include "engine/Component.h"

namespace core {

class SocketIoClient;

// A listener: a method bound to an object, equal to any other binding of the same method
// and object, so a freshly made one removes the registered one. It is handed a view of the
// envelope being handled: what it keeps, it copies.
class SocketHandler {
public:
    using Fn = std::function<void(const JsonView&)>;

    template <auto Method, typename T>
    static SocketHandler bind(T* object) {
        return SocketHandler(object, &tagOf<Method>, [object](const JsonView& j) { (object->*Method)(j); });
    }
    // A free function, identified by `identity` (the same key removes it).
    static SocketHandler of(const void* identity, Fn fn) { return SocketHandler(identity, nullptr, std::move(fn)); }

    void operator()(const JsonView& j) const { fn_(j); }
    bool operator==(const SocketHandler& o) const { return object_ == o.object_ && method_ == o.method_; }

private:
    template <auto Method>
    static inline const char tagOf = 0;
    SocketHandler(const void* object, const void* method, Fn fn) : object_(object), method_(method), fn_(std::move(fn)) {}
    const void* object_;
    const void* method_;
    Fn fn_;
};

// What the channel asks of the main menu, which registers itself while it exists.
class MenuHooks {
public:
    virtual ~MenuHooks() = default;
    virtual void JOinUserToSocket() = 0;
    virtual void hideLoader() = 0;  // the menu's loading overlay `loader`
};

class Socket : public engine::Component {
public:
    static inline Socket* Instance = nullptr;
    static inline MenuHooks* menu = nullptr;
    // The jitter of the waits between attempts (see SocketIoClient::Options::random); tests set it.
    static inline std::function<double()> jitter;
    // Called with a match event that no screen listens to: the server reports a match of this
    // user (MATCH_STATE, WINNER), or a match of this user goes on, while another screen shows.
    // When it starts holding the match's events, the event itself is held first.
    static inline std::function<void(const JsonView&)> unheardMatchEvent;
    // Called once the user is joined again on a new connection.
    static inline std::function<void()> userJoined;
    // Called with a match request given up after waiting 5 s for a joined connection.
    static inline std::function<void(SocketEvent)> requestNotSent;

    // A recorded match is being replayed on the match screen: the channel does not connect (when
    // it has not yet), sends no match request and leaves the link's watch alone.
    static inline bool replaying = false;

    Socket();
    ~Socket() override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    bool Connected() const { return connected_; }
    // Opened at least once and down now: the client is reconnecting.
    // Lost and not back yet; a reconnect for a new sign-in's token is no loss.
    bool Reconnecting() const { return opened_ && !connected_ && !renewing_; }
    // The backend has shown that it reports a re-joined match (a MATCH_STATE has arrived).
    bool sendsMatchState() const { return sendsMatchState_; }
    void AddListener(SocketEvent eventname, SocketHandler callback);
    void RemoveListener(SocketEvent eventname, const SocketHandler& callback);
    // The payload's keys go on the wire in the order they were added. A request of a match
    // phase (ROLL_DICE, TURN) made while disconnected waits for the re-join and is dropped
    // when its phase is over by then: `phaseEndsAt` is that time on the engine's clock.
    void SendEvent(SocketEvent eventName, const nlohmann::ordered_json& data = nlohmann::ordered_json::object(),
                   double phaseEndsAt = std::numeric_limits<double>::infinity());
    // JOIN_USER for the stored user (none without one). Made while the link is down it goes
    // nowhere: every connection joins the stored user when it opens.
    void SendJoinUser();
    // While a match runs, a phase of `phaseSeconds`: a link silent for two phases, or one whose
    // peer answers pings and has given neither word nor pong for 7.5 s, counts as dead, and a lost
    // one is tried again within half a second (SocketIoClient::setSilenceLimit). A phase counts as
    // 2 s at least and 60 s at most; an unreadable one (NaN, negative) changes nothing. An endless
    // phase (a search) leaves only the pings' rule and the server's own; 0 ends the watch.
    void watchMatch(double phaseSeconds);
    // The user was joined on the current connection (match requests wait for it).
    bool joined() const { return joined_; }
    // From a reported match until its screen has applied the report, the match's events wait:
    // one that came right behind the report would reach no listener, or one on a board not set yet.
    void holdMatchEvents();
    // Hands the waiting events to their listeners, in their order.
    void releaseMatchEvents();
    // The signed-in session ended (log-out): what waits is dropped and the link opened again with
    // the token stored now, so that nothing more of the old session arrives.
    void endSession();
    // A sign-in completed: the link is opened again, so that its connection carries a session the
    // server now accepts (a token becomes valid only once its OTP is verified, and a connection
    // opened with it before then stays unjoined).
    void beginSession();

    // An envelope of a recorded match to its listeners, as if received; it is not journalled again.
    void deliver(const nlohmann::json& envelope);

    // The channel's own handlers on the Socket.IO client.
    void OnSocketOpen();
    void OnSocketClose(const std::string& reason);
    void OnSocketError(const std::string& error);
    void OnSocketResponse(const JsonView& envelope);
    // Envelopes handled in one frame at most; a burst's rest waits in order, unread, for the next
    // frames, so no burst holds a frame for long.
    static constexpr int kEnvelopesPerFrame = 256;
    static constexpr double kEnvelopeSecondsPerFrame = 0.02;
    // Envelopes waiting for a frame's budget.
    std::size_t waitingEnvelopes() const;

    // The envelope exactly as it goes on the wire.
    static nlohmann::ordered_json envelope(SocketEvent e, const nlohmann::ordered_json& data);
    SocketIoClient* client() const { return client_.get(); }
    int listenerCount(SocketEvent e) const;

private:
    struct HeldRequest {
        SocketEvent event;
        std::string text;
        double phaseEndsAt;
        double heldAt;
    };
    void dispatch(SocketEvent e, const JsonView& envelope);
    void handle(const JsonView& envelope);
    bool spendBudget();
    void drainInbox();
    void sendHeldRequests();
    void hold(SocketEvent e, std::string text, double phaseEndsAt);
    void armHeldExpiry();  // a timer for the oldest held request's 5 s
    void expireHeld();
    char heldKey_ = 0;
    double watchedPhase_ = 0;
    bool duplicate_ = false;
    bool joined_ = false;
    bool joining_ = false;  // CALL_JOIN_USER is being handled: the held requests go after it
    std::vector<HeldRequest> held_;
    bool holdingEvents_ = false;
    double holdingSince_ = 0;
    std::vector<std::pair<SocketEvent, nlohmann::json>> heldEvents_;
    char inboxKey_ = 0;  // owner of the frame callback that hands on waiting envelopes
    std::uint64_t budgetFrame_ = UINT64_MAX;
    int budgetSpent_ = 0;
    double budgetStartedAt_ = 0;
    bool connected_ = false;
    bool opened_ = false;
    bool renewing_ = false;  // reconnecting with a new token
    bool sendsMatchState_ = false;
    std::unique_ptr<SocketIoClient> client_;
    // A dispatch holds the list it walks; a change made meanwhile goes to a copy.
    std::map<SocketEvent, std::shared_ptr<std::vector<SocketHandler>>> listeners_;
};

}  // namespace core
