#include "core/Socket.h"

#include <algorithm>
#include <cmath>

#include "core/Format.h"
#include "core/GlobalVariables.h"
#include "core/MatchJournal.h"
#include "core/Services.h"
#include "core/SocketIoClient.h"
#include "engine/Scheduler.h"
#include "engine/Stage.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace core {

namespace {
constexpr std::size_t kMaxHeld = 16;
// A reported match's screen starts on the next frame; its events wait for it this long at most.
constexpr std::size_t kMaxHeldEvents = 64;
constexpr double kMaxEventHold = 2.0;  // seconds
// How long a lost link waits at most between attempts while a match runs (its outage's first 10 s).
constexpr double kMatchReconnectCap = 0.5;
// Whatever phase the server names, the watch counts one as at least and at most this long.
constexpr double kShortestPhase = 2;
constexpr double kLongestPhase = 60;
// A request held for the join longer than this is given up and its sender told.
constexpr double kMaxRequestHold = 5;

// The requests the server serves only on a connection that has joined the user.
bool isMatchRequest(SocketEvent e) {
    switch (e) {
        case SocketEvent::GPLS:
        case SocketEvent::GPL:
        case SocketEvent::ROLL_DICE:
        case SocketEvent::TURN:
        case SocketEvent::LEFT_TABLE: return true;
        default: return false;
    }
}

// The game server's words about a running match.
bool isMatchEvent(SocketEvent e) {
    switch (e) {
        case SocketEvent::GTS:
        case SocketEvent::ROLL_DICE:
        case SocketEvent::GTE:
        case SocketEvent::WINNER:
        case SocketEvent::TURN:
        case SocketEvent::DGTS:
        case SocketEvent::DGTE:
        case SocketEvent::MATCH_STATE: return true;
        default: return false;
    }
}
}  // namespace

Socket::Socket() = default;
Socket::~Socket() = default;

void Socket::Awake() {
    // A second channel is made by returning to the first screen.
    duplicate_ = !engine::keepOnlyInstance(Instance, *this);
}

void Socket::Start() {
    if (duplicate_ || replaying) return;
    connected_ = false;
    SocketIoClient::Options o;
    o.url = GlobalVariables::settings().realtimeUrl;
    o.reconnectDelay = 5.0;
    if (jitter) o.random = jitter;
    o.authToken = [] { return prefs().getString("Token"); };
    if (!services().websockets) throw std::logic_error("service not installed: websockets");
    client_ = std::make_unique<SocketIoClient>(*services().websockets, std::move(o));
    client_->onOpen = [this] { OnSocketOpen(); };
    client_->onClose = [this](const std::string& r) { OnSocketClose(r); };
    client_->onError = [this](const std::string& e) { OnSocketError(e); };
    client_->onEvent = [this](std::string_view event, const JsonView& arg) {
        if (event == "res") OnSocketResponse(arg);
    };
    client_->admitEvent = [this] { return spendBudget(); };
    client_->onEventsWaiting = [this] { scheduler().everyFrame(&inboxKey_, [this](float) { drainInbox(); }); };
    client_->connect();
}

void Socket::OnDestroy() {
    scheduler().cancelOwned(&inboxKey_);
    if (Instance == this) Instance = nullptr;
    if (engine::Scheduler::hasCurrent()) engine::Scheduler::current().cancelOwned(&heldKey_);
    client_.reset();
}

namespace {
// The list to change: the same one when no dispatch holds it, else a copy taking its place.
std::vector<SocketHandler>& changeable(std::shared_ptr<std::vector<SocketHandler>>& list) {
    // Adding to or erasing from a vector that dispatch() is walking would invalidate its
    // iterators.
    if (!list) list = std::make_shared<std::vector<SocketHandler>>();
    else if (list.use_count() > 1) list = std::make_shared<std::vector<SocketHandler>>(*list);
    return *list;
}
}  // namespace

void Socket::AddListener(SocketEvent eventname, SocketHandler callback) {
    changeable(listeners_[eventname]).push_back(std::move(callback));
}

void Socket::RemoveListener(SocketEvent eventname, const SocketHandler& callback) {
    auto it = listeners_.find(eventname);
    if (it == listeners_.end() || !it->second) return;
    const auto& current = *it->second;
    // The search runs from the back, so of equal registrations the latest goes first. In [A, B, A]
    // the match for A is 3 away from rend(), which gives index 2. An index is kept because
    // changeable() may put another vector in place of `current`.
    auto r = std::find(current.rbegin(), current.rend(), callback);
    if (r == current.rend()) return;
    auto index = static_cast<std::size_t>(std::distance(r, current.rend())) - 1;
    auto& list = changeable(it->second);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

int Socket::listenerCount(SocketEvent e) const {
    auto it = listeners_.find(e);
    return it == listeners_.end() || !it->second ? 0 : static_cast<int>(it->second->size());
}

// PROFILE_DETAILS without a payload becomes {"en":"PROFILE_DETAILS","data":null}.
nlohmann::ordered_json Socket::envelope(SocketEvent e, const nlohmann::ordered_json& data) {
    nlohmann::ordered_json env;
    env["en"] = std::string(eventName(e));
    // The channel's JSON type writes an empty object as null.
    env["data"] = data.is_object() && data.empty() ? nlohmann::ordered_json() : data;
    return env;
}

void Socket::SendEvent(SocketEvent eventName, const nlohmann::ordered_json& data, double phaseEndsAt) {
    if (replaying && isMatchRequest(eventName)) {
        platform::log::info("req not sent, a recorded match is replayed: {}", core::eventName(eventName));
        return;
    }
    auto env = envelope(eventName, data);
    auto text = env.dump();
    platform::log::info("req -->> {}", logExcerpt(text));
    if (MatchJournal::enabled() && MatchJournal::records(eventName)) MatchJournal::write("sent", {{"event", env}});
    // The connection carries the token it was opened with; a new sign-in needs a new one.
    if (client_ && client_->tokenInUse() != prefs().getString("Token")) {
        renewing_ = true;
        client_->reconnectNow();
    }
    if (!client_) return;
    // The server serves a match request only once the connection has joined the user.
    if (isMatchRequest(eventName) && !joined_) return hold(eventName, std::move(text), phaseEndsAt);
    // Every connection joins the user itself when it opens: one kept for the next would be a second.
    if (eventName == SocketEvent::JOIN_USER && !connected_) return;
    client_->emit("req", text);
    if (eventName != SocketEvent::JOIN_USER || !connected_) return;
    joined_ = true;
    if (!joining_) sendHeldRequests();
    if (userJoined) userJoined();
}

void Socket::hold(SocketEvent e, std::string text, double phaseEndsAt) {
    if (held_.size() >= kMaxHeld) held_.erase(held_.begin());
    held_.push_back({e, std::move(text), phaseEndsAt, engine::Scheduler::current().now()});
    if (held_.size() == 1) armHeldExpiry();
}

void Socket::armHeldExpiry() {
    auto& clock = engine::Scheduler::current();
    clock.cancelOwned(&heldKey_);
    if (held_.empty()) return;
    double in = std::max(0.0, held_.front().heldAt + kMaxRequestHold - clock.now());
    clock.repeat(&heldKey_, in, in, [this] { expireHeld(); });
}

void Socket::expireHeld() {
    double now = engine::Scheduler::current().now();
    std::vector<SocketEvent> given;
    std::erase_if(held_, [&](const HeldRequest& r) {
        if (now - r.heldAt < kMaxRequestHold) return false;
        platform::log::warn("req not sent, no joined connection for {} s: {}", kMaxRequestHold, logExcerpt(r.text));
        MatchJournal::write("dropped", {{"event", parseOrderedJson(r.text)}});
        given.push_back(r.event);
        return true;
    });
    armHeldExpiry();
    for (auto e : given)
        if (requestNotSent) requestNotSent(e);
}

void Socket::watchMatch(double phaseSeconds) {
    if (!client_ || replaying) return;
    // An unreadable phase keeps the watch as it is; one not watched yet starts at the longest phase.
    if (std::isnan(phaseSeconds) || phaseSeconds < 0) {
        if (watchedPhase_ > 0) return;
        phaseSeconds = kLongestPhase;
    }
    if (phaseSeconds > 0 && std::isfinite(phaseSeconds)) phaseSeconds = std::clamp(phaseSeconds, kShortestPhase, kLongestPhase);
    watchedPhase_ = phaseSeconds;
    client_->setSilenceLimit(phaseSeconds > 0 ? 2 * phaseSeconds : 0);
    client_->setReconnectCap(phaseSeconds > 0 ? kMatchReconnectCap : 0);
}

void Socket::SendJoinUser() {
    auto user = prefs().getString("User_ID");
    if (user.empty()) return;
    SendEvent(SocketEvent::JOIN_USER, {{"user_id", user}});
}

void Socket::sendHeldRequests() {
    auto held = std::exchange(held_, {});
    engine::Scheduler::current().cancelOwned(&heldKey_);
    double now = engine::Scheduler::current().now();
    for (auto& r : held) {
        if (r.phaseEndsAt <= now) {
            platform::log::info("req dropped, its phase is over: {}", r.text);
            MatchJournal::write("dropped", {{"event", parseOrderedJson(r.text)}});
            continue;
        }
        client_->emit("req", r.text);
    }
}

void Socket::OnSocketOpen() {
    connected_ = true;
    renewing_ = false;
    opened_ = true;
    platform::log::info("===== Socket Opened =====");
    MatchJournal::write("connected");
    if (menu) menu->hideLoader();
    // The user is joined on every connection, whether or not the server asks (CALL_JOIN_USER):
    // the held requests follow the join.
    if (!prefs().getString("Token").empty()) SendJoinUser();
}

void Socket::OnSocketClose(const std::string&) {
    connected_ = false;
    joined_ = false;
    platform::log::info("===== Socket Closed =====");
    MatchJournal::write("disconnected");
}

void Socket::OnSocketError(const std::string& error) {
    renewing_ = false;  // a failed attempt is a loss like any other
    platform::log::error("Socket Error :: {}", logExcerpt(error));
}

void Socket::OnSocketResponse(const JsonView& envelope) { handle(envelope); }

std::size_t Socket::waitingEnvelopes() const { return client_ ? client_->waitingEvents() : 0; }

// A frame handles envelopes until it has handled kEnvelopesPerFrame of them or spent
// kEnvelopeSecondsPerFrame of real time on them, whichever comes first.
bool Socket::spendBudget() {
    auto& clock = engine::Scheduler::current();
    auto frame = clock.frameCount();
    if (frame != budgetFrame_) {
        budgetFrame_ = frame;
        budgetSpent_ = 0;
        budgetStartedAt_ = clock.liveNow();
    }
    if (budgetSpent_ >= kEnvelopesPerFrame) return false;
    if (budgetSpent_ > 0 && clock.liveNow() - budgetStartedAt_ >= kEnvelopeSecondsPerFrame) return false;
    ++budgetSpent_;
    return true;
}

void Socket::drainInbox() {
    while (client_ && client_->waitingEvents() > 0 && spendBudget()) client_->handleWaitingEvent();
    if (waitingEnvelopes() == 0) scheduler().cancelOwned(&inboxKey_);
}

void Socket::handle(const JsonView& envelope) {
    std::string en(envelope["en"].string());
    if (en == "CALL_JOIN_USER") {
        joining_ = true;
        if (menu) menu->JOinUserToSocket();
        else SendJoinUser();  // e.g. during a match: the server must count the user in again
        SendEvent(SocketEvent::PROFILE_DETAILS);
        joining_ = false;
        if (menu) menu->hideLoader();
        if (client_ && joined_) sendHeldRequests();
    }
    auto e = eventFromName(en);
    if (!e) return;
    if (MatchJournal::enabled() && MatchJournal::records(*e)) MatchJournal::write("received", {{"event", envelope.json()}});
    dispatch(*e, envelope);
}

void Socket::deliver(const nlohmann::json& envelope) {
    if (auto e = eventFromName(jsonText(envelope, "en"))) dispatch(*e, envelope);
}

void Socket::endSession() {
    held_.clear();
    engine::Scheduler::current().cancelOwned(&heldKey_);
    heldEvents_.clear();
    holdingEvents_ = false;
    joined_ = false;
    if (!client_) return;
    client_->dropWaitingEvents();
    scheduler().cancelOwned(&inboxKey_);
    renewing_ = true;
    client_->reconnectNow();
}

void Socket::beginSession() {
    joined_ = false;
    if (!client_) return;
    platform::log::info("realtime: signed in, the link is opened again for the session");
    renewing_ = true;
    client_->reconnectNow();
}

void Socket::holdMatchEvents() {
    holdingEvents_ = true;
    holdingSince_ = engine::Scheduler::current().now();
}

void Socket::releaseMatchEvents() {
    holdingEvents_ = false;
    auto held = std::exchange(heldEvents_, {});
    for (auto& [e, envelope] : held) dispatch(e, envelope);
}

void Socket::dispatch(SocketEvent e, const JsonView& envelope) {
    if (e == SocketEvent::MATCH_STATE) sendsMatchState_ = true;
    if (holdingEvents_ && isMatchEvent(e)) {
        bool waiting = engine::Scheduler::current().now() - holdingSince_ < kMaxEventHold;
        if (waiting && heldEvents_.size() < kMaxHeldEvents) {
            heldEvents_.emplace_back(e, envelope.json());
            return;
        }
        platform::log::warn("the reported match's screen is not up; its events go on");
        releaseMatchEvents();
    }
    auto it = listeners_.find(e);
    if (it == listeners_.end() || !it->second || it->second->empty()) {
        if (isMatchEvent(e) && unheardMatchEvent) {
            try {
                unheardMatchEvent(envelope);
            } catch (const std::exception& err) {
                platform::log::error("the reported {} was not taken: {}", eventName(e), logExcerpt(err.what()));
            }
            // An event that opened its match's screen goes to it once it is up.
            if (e != SocketEvent::MATCH_STATE && e != SocketEvent::WINNER) {
                if (holdingEvents_) heldEvents_.emplace_back(e, envelope.json());
                else if (listenerCount(e) > 0) dispatch(e, envelope);
            }
        }
        return;
    }
    auto held = it->second;  // handlers may add or remove listeners: they change a copy
    for (const auto& handler : *held) {
        try {
            handler(envelope);
        } catch (const std::exception& err) {
            platform::log::error("handler of {} stopped: {}", eventName(e), logExcerpt(err.what()));
        }
    }
}

}  // namespace core
