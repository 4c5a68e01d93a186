// The realtime channel against a fake server: envelopes, listeners, dispatch, connection.

#include <gtest/gtest.h>

#include "core/Socket.h"
#include "core/SocketIoClient.h"
#include "support/Harness.h"
#include "support/LogCapture.h"

using namespace core;
using testsupport::Harness;
using testsupport::LogCapture;
namespace sio = testsupport::sio;
using nlohmann::json;

namespace {

// A screen whose one component is the channel; showing it a second time brings up a second Socket.
json channelScreen() {
    return {{"root", {{"name", "Canvas"}, {"children", {{{"name", "Channel"}, {"components", {{{"type", "Socket"}}}}}}}}}};
}

// Records what the channel asks of the menu. order must be set before the first event arrives, as
// the join hook writes to it. That hook also sends its request from inside the call, so the
// request's place among the sent frames shows when the hook ran.
struct Menu : MenuHooks {
    std::vector<std::string>* order;
    int loaderHidden = 0;
    void JOinUserToSocket() override {
        order->push_back("join");
        Socket::Instance->SendEvent(SocketEvent::JOIN_USER, {{"user_id", "u1"}});
    }
    void hideLoader() override { ++loaderHidden; }
};

struct Receiver {
    std::vector<std::string>* log;
    std::string tag;
    void OnEvent(const core::JsonView& j) { log->push_back(tag + ":" + std::string(j["en"].string())); }
};

struct Channel : ::testing::Test {
    Harness h;
    std::vector<std::string> log;

    void SetUp() override {
        Socket::jitter = [] { return 0.0; };  // every wait in full
        h.showDocument(channelScreen());
        h.frame();  // Start creates the client, which connects at once
    }
    void TearDown() override {
        Socket::menu = nullptr;
        Socket::jitter = nullptr;
    }
    Socket& socket() { return *Socket::Instance; }
    testsupport::FakeWebSocket& ws() { return *h.sockets.last(); }
    void serverAccepts(int pingMs = 25000, int timeoutMs = 20000) {
        ws().accept();
        ws().deliver(sio::open(pingMs, timeoutMs));
        ws().deliver(sio::connectAck());
    }
    void push(const std::string& envelope) { ws().deliver(sio::event("res", envelope)); }
    // A match at 3 s phases loses its connection; the first attempt to reopen it is under way.
    void loseTheLinkInAMatch() {
        serverAccepts();
        socket().watchMatch(3);
        ws().drop("network switched");
        h.advance(0.26);
    }
    // The user is joined on this connection (match requests wait for it); the frames so far are forgotten.
    void joinUser() {
        socket().SendEvent(SocketEvent::JOIN_USER, {{"user_id", "u1"}});
        ws().sentFrames.clear();
    }
    std::vector<std::string> emitted() {
        std::vector<std::string> out;
        for (auto& f : ws().sentFrames)
            if (f.starts_with("42")) out.push_back(f);
        return out;
    }
    std::vector<std::string> emittedNames() {
        std::vector<std::string> out;
        for (auto& f : emitted()) out.push_back(json::parse(f.substr(2))[1]["en"]);
        return out;
    }
};

TEST_F(Channel, ConnectsToTheSettingsEndpointWithTheTokenInTheConnectAuth) {
    EXPECT_EQ(ws().url, "ws://realtime.test/socket.io/?EIO=4&transport=websocket");
    // The first attempt was already made in SetUp, before this token was stored.
    h.prefs.setString("Token", "tok-9");
    h.sockets.last()->drop("restart");  // the next attempt reads the token afresh
    h.advance(5.0);
    ws().accept();
    ws().deliver(sio::open());
    ASSERT_FALSE(ws().sentFrames.empty());
    EXPECT_EQ(ws().sentFrames[0], R"(40{"token":"tok-9"})");
    // The transport is open and the connect packet is out, but the server has not yet acknowledged
    // it.
    EXPECT_FALSE(socket().Connected());
    ws().deliver(sio::connectAck());
    EXPECT_TRUE(socket().Connected());
}

TEST_F(Channel, EmptyPayloadGoesOutAsNullAndIsLogged) {
    LogCapture capture;
    serverAccepts();
    joinUser();
    socket().SendEvent(SocketEvent::ROLL_DICE, json::object());
    socket().SendEvent(SocketEvent::GPL, {{"type", "time"}, {"amount", 10}});  // keys keep their order
    EXPECT_EQ(emitted(), (std::vector<std::string>{R"(42["req",{"en":"ROLL_DICE","data":null}])",
                                                   R"(42["req",{"en":"GPL","data":{"type":"time","amount":10}}])"}));
    EXPECT_TRUE(capture.contains(R"(req -->> {"en":"ROLL_DICE","data":null})"));
}

TEST_F(Channel, ListenersRunInRegistrationOrderAndRemoveTakesTheLastEqualOne) {
    serverAccepts();
    Receiver a{&log, "a"}, b{&log, "b"};
    socket().AddListener(SocketEvent::GTS, SocketHandler::bind<&Receiver::OnEvent>(&a));
    socket().AddListener(SocketEvent::GTS, SocketHandler::bind<&Receiver::OnEvent>(&b));
    socket().AddListener(SocketEvent::GTS, SocketHandler::bind<&Receiver::OnEvent>(&a));
    push(R"({"en":"GTS","data":{}})");
    EXPECT_EQ(log, (std::vector<std::string>{"a:GTS", "b:GTS", "a:GTS"}));
    log.clear();
    // Bindings compare by function and object, not by identity. Taking the last match turns a, b,
    // a into a, b; taking the first would leave b, a.
    socket().RemoveListener(SocketEvent::GTS, SocketHandler::bind<&Receiver::OnEvent>(&a));  // a fresh binding
    push(R"({"en":"GTS","data":{}})");
    EXPECT_EQ(log, (std::vector<std::string>{"a:GTS", "b:GTS"}));
}

// A burst waits for later frames in order; past the queue's bound the oldest are handled at once,
// so a flood loses nothing and the queue stays bounded.
struct Numbers {
    std::vector<int> seen;
    void OnEvent(const core::JsonView& j) { seen.push_back(j.json()["data"].value("n", -1)); }
};

TEST_F(Channel, ABurstIsHandledInOrderOverFramesAndAFloodLosesNothing) {
    serverAccepts();
    Numbers numbers;
    socket().AddListener(SocketEvent::GTS, SocketHandler::bind<&Numbers::OnEvent>(&numbers));
    const int burst = 10000;
    for (int i = 0; i < burst; ++i) push(R"({"en":"GTS","data":{"n":)" + std::to_string(i) + "}}");
    EXPECT_LT(numbers.seen.size(), static_cast<std::size_t>(burst)) << "not all in the frame they came in";
    EXPECT_LE(socket().waitingEnvelopes(), 8192u);
    for (int frames = 0; socket().waitingEnvelopes() > 0 && frames < burst; ++frames) h.frame();
    ASSERT_EQ(numbers.seen.size(), static_cast<std::size_t>(burst));
    for (int i = 0; i < burst; ++i) ASSERT_EQ(numbers.seen[i], i) << "in the order they came";
}

// A handler that makes the channel read another envelope at once (a peer on the same thread)
// still finds its own envelope as it was afterwards.
struct Nesting {
    std::function<void()> pushInner;
    std::vector<std::string> seen;
    void OnEvent(const core::JsonView& j) {
        bool first = seen.empty();
        if (first) seen.push_back("begun");
        if (first) pushInner();
        seen.push_back(std::string(j["data"]["n"].string()));
    }
};

TEST_F(Channel, EnvelopesWaitingWhenTheSessionEndsAreDropped) {
    serverAccepts();
    Numbers numbers;
    socket().AddListener(SocketEvent::GTS, SocketHandler::bind<&Numbers::OnEvent>(&numbers));
    for (int i = 0; i < 1000; ++i) push(R"({"en":"GTS","data":{"n":)" + std::to_string(i) + "}}");
    auto handled = numbers.seen.size();
    ASSERT_LT(handled, 1000u) << "a burst waits for later frames";
    socket().endSession();
    for (int frames = 0; frames < 10; ++frames) h.frame();
    EXPECT_EQ(numbers.seen.size(), handled) << "nothing of the old session after its end";
    EXPECT_EQ(socket().waitingEnvelopes(), 0u);
}

TEST_F(Channel, AnEnvelopeReadDuringAHandlerLeavesTheHandlersOwnAsItWas) {
    serverAccepts();
    Nesting nesting{[this] { push(R"({"en":"GTS","data":{"n":"inner, longer than the outer one"}})"); }, {}};
    socket().AddListener(SocketEvent::GTS, SocketHandler::bind<&Nesting::OnEvent>(&nesting));
    push(R"({"en":"GTS","data":{"n":"outer"}})");
    EXPECT_EQ(nesting.seen, (std::vector<std::string>{"begun", "inner, longer than the outer one", "outer"}));
}

TEST_F(Channel, RemovingWhatWasNeverAddedChangesNothing) {
    serverAccepts();
    Receiver a{&log, "a"}, b{&log, "b"};
    socket().RemoveListener(SocketEvent::TURN, SocketHandler::bind<&Receiver::OnEvent>(&a));
    socket().AddListener(SocketEvent::TURN, SocketHandler::bind<&Receiver::OnEvent>(&a));
    // b has the same function as the registered listener but is another object, so a must stay.
    socket().RemoveListener(SocketEvent::TURN, SocketHandler::bind<&Receiver::OnEvent>(&b));
    push(R"({"en":"TURN"})");
    EXPECT_EQ(log, std::vector<std::string>{"a:TURN"});
}

TEST_F(Channel, NamesMatchExactlyAndUnknownOrMalformedMessagesAreDropped) {
    serverAccepts();
    Receiver a{&log, "a"};
    socket().AddListener(SocketEvent::ROLL_DICE, SocketHandler::bind<&Receiver::OnEvent>(&a));
    socket().AddListener(SocketEvent::online, SocketHandler::bind<&Receiver::OnEvent>(&a));
    // In turn: wrong case twice, an unknown name, no name, an envelope that is not an object, and
    // two packets that are not events. The valid event at the end proves that the channel still
    // works after them.
    push(R"({"en":"roll_dice"})");
    push(R"({"en":"ONLINE"})");
    push(R"({"en":"NOPE"})");
    push(R"({"data":{}})");
    push(R"("just text")");
    ws().deliver("42not json");
    ws().deliver("42[5]");
    EXPECT_TRUE(log.empty());
    push(R"({"en":"online","data":{"count":3}})");
    EXPECT_EQ(log, std::vector<std::string>{"a:online"});
}

TEST_F(Channel, MalformedOrTooDeepPacketsAreDroppedWithALogLine) {
    LogCapture capture;
    serverAccepts();
    Receiver a{&log, "a"};
    socket().AddListener(SocketEvent::GTS, SocketHandler::bind<&Receiver::OnEvent>(&a));
    // The packet's array and the envelope are two levels; the data brings the rest.
    auto withData = [](int depth) {
        return R"({"en":"GTS","data":)" + std::string(static_cast<std::size_t>(depth), '[') +
               std::string(static_cast<std::size_t>(depth), ']') + "}";
    };
    // The last three are an array left open, text after the end, and a byte that cannot occur in
    // UTF-8. In that last one a valid event name comes first, and it must not be dispatched
    // either.
    for (std::string packet : {"42not json", "42[5]", "42[\"res\",{\"en\":\"GTS\"}", "42[\"res\",{\"en\":\"GTS\"}]x",
                               "42[\"res\",{\"en\":\"GTS\",\"en\":\"\xff\"}]"}) {
        ws().deliver(packet);
        // The logged size leaves out the two characters of the prefix: "42[5]" is reported as 3
        // bytes.
        EXPECT_TRUE(capture.contains("realtime: malformed event packet dropped (" + std::to_string(packet.size() - 2) + " bytes)"))
            << packet;
    }
    // 63 levels of data and the two around them make 65, which is too deep; 62 make 64, which
    // still passes.
    push(withData(63));
    EXPECT_TRUE(log.empty());
    push(withData(62));
    EXPECT_EQ(log, std::vector<std::string>{"a:GTS"});
}

TEST_F(Channel, ListenersChangedDuringADispatchTakeEffectFromTheNextOne) {
    serverAccepts();
    Receiver b{&log, "b"}, c{&log, "c"};
    auto self = [&] {
        return SocketHandler::of(&log, [&](const core::JsonView&) {
            log.push_back("self");
            socket().RemoveListener(SocketEvent::PTS, SocketHandler::of(&log, nullptr));  // itself, while it runs
            socket().RemoveListener(SocketEvent::PTS, SocketHandler::bind<&Receiver::OnEvent>(&b));
            socket().AddListener(SocketEvent::PTS, SocketHandler::bind<&Receiver::OnEvent>(&c));
        });
    };
    socket().AddListener(SocketEvent::PTS, self());
    socket().AddListener(SocketEvent::PTS, SocketHandler::bind<&Receiver::OnEvent>(&b));
    push(R"({"en":"PTS"})");
    EXPECT_EQ(log, (std::vector<std::string>{"self", "b:PTS"})) << "every listener of the dispatch's start runs once";
    EXPECT_EQ(socket().listenerCount(SocketEvent::PTS), 1);
    log.clear();
    push(R"({"en":"PTS"})");
    EXPECT_EQ(log, std::vector<std::string>{"c:PTS"});
}

// CALL_JOIN_USER with the menu up joins, then asks for the profile and hides the menu's loader;
// without a menu it still asks for the profile.
struct CallJoinUser {
    const char* name;
    bool withMenu;
    const char* envelope;
    std::vector<std::string> emitted;
};

struct ChannelCallJoinUser : Channel, ::testing::WithParamInterface<CallJoinUser> {};

TEST_P(ChannelCallJoinUser, SendsWhatTheScreenNeeds) {
    auto& c = GetParam();
    serverAccepts();
    Menu menu;
    menu.order = &log;
    if (c.withMenu) Socket::menu = &menu;
    push(c.envelope);
    EXPECT_EQ(emitted(), c.emitted);
    if (c.withMenu) {
        EXPECT_EQ(menu.loaderHidden, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelCallJoinUser,
    ::testing::Values(CallJoinUser{"WithTheMenu", true, R"({"en":"CALL_JOIN_USER","data":{}})",
                                   {R"(42["req",{"en":"JOIN_USER","data":{"user_id":"u1"}}])",
                                    R"(42["req",{"en":"PROFILE_DETAILS","data":null}])"}},
                      CallJoinUser{"WithoutAMenu", false, R"({"en":"CALL_JOIN_USER"})",
                                   {R"(42["req",{"en":"PROFILE_DETAILS","data":null}])"}}),
    [](auto& info) { return std::string(info.param.name); });

TEST_F(Channel, AHandlerThatFailsDoesNotStopTheOthers) {
    LogCapture capture;
    serverAccepts();
    socket().AddListener(SocketEvent::WINNER, SocketHandler::of(&log, [](const core::JsonView& j) { (void)j.json().at("data").at("x").get<int>(); }));
    Receiver b{&log, "b"};
    socket().AddListener(SocketEvent::WINNER, SocketHandler::bind<&Receiver::OnEvent>(&b));
    push(R"({"en":"WINNER","data":{}})");
    EXPECT_EQ(log, std::vector<std::string>{"b:WINNER"});
    EXPECT_TRUE(capture.contains("handler of WINNER stopped"));
}

TEST_F(Channel, ServerGoingAwayClosesAndTheClientReconnectsAfterAQuarterSecond) {
    LogCapture capture;
    serverAccepts();
    Receiver a{&log, "a"};
    socket().AddListener(SocketEvent::GTE, SocketHandler::bind<&Receiver::OnEvent>(&a));
    auto* first = &ws();
    first->drop("server restarted");
    EXPECT_FALSE(socket().Connected());
    EXPECT_TRUE(capture.contains("===== Socket Closed ====="));
    h.advance(0.2);
    EXPECT_EQ(h.sockets.made.size(), 1u);
    h.advance(0.1);
    ASSERT_EQ(h.sockets.made.size(), 2u);
    serverAccepts();
    EXPECT_TRUE(socket().Connected());
    push(R"({"en":"GTE"})");
    EXPECT_EQ(log, std::vector<std::string>{"a:GTE"});  // the registry survived, no double registration
}

// Waits of 0.25, 0.5, 1, 2, 4 s, then the settings' 5 s at most; an accepted connection starts
// again at 0.25 s.
TEST_F(Channel, RefusedAttemptsAreLoggedAsErrorsAndRetriedAfterWaitsThatDoubleUpToFiveSeconds) {
    LogCapture capture;
    auto refusedAfter = [&](double wait) {
        ws().refuse("connection refused");
        std::size_t made = h.sockets.made.size();
        h.advance(wait - 0.01);
        EXPECT_EQ(h.sockets.made.size(), made) << "too early for the wait of " << wait;
        h.advance(0.02);
        EXPECT_EQ(h.sockets.made.size(), made + 1) << "the wait of " << wait;
    };
    for (double wait : {0.25, 0.5, 1.0, 2.0, 4.0, 5.0, 5.0}) refusedAfter(wait);
    EXPECT_TRUE(capture.contains("Socket Error :: connection refused"));
    serverAccepts();
    ws().drop("gone again");
    h.advance(0.26);
    EXPECT_EQ(h.sockets.made.size(), 9u);
}

TEST_F(Channel, TheJitterCutsEachWaitByUpToHalf) {
    struct Case { double random; double first; };
    for (auto c : {Case{0.0, 0.25}, Case{0.5, 0.1875}, Case{0.999, 0.125}}) {
        SocketIoClient::Options o;
        o.random = [c] { return c.random; };
        testsupport::FakeWebSocketFactory factory;
        SocketIoClient client(factory, o);
        EXPECT_NEAR(client.reconnectWait(1), c.first, 0.001) << c.random;
        EXPECT_NEAR(client.reconnectWait(30), 5.0 * (1 - c.random / 2), 0.001) << c.random;
    }
}

// A running match with a peer that never answers pings: a link that has carried nothing for two
// phases is dead, a lost one is tried again within half a second.
TEST_F(Channel, DuringAMatchASilentLinkIsDeadAfterTwoPhasesAndIsReopenedAtOnce) {
    serverAccepts();
    socket().watchMatch(3);
    h.advance(5.9);
    EXPECT_TRUE(socket().Connected());
    EXPECT_GE(ws().pings, 3) << "a quiet link is probed";
    ws().deliver("2");  // anything heard resets the watch
    h.advance(5.9);
    EXPECT_TRUE(socket().Connected());
    h.advance(0.2);
    EXPECT_FALSE(socket().Connected()) << "6 s of silence at 3 s phases";
    EXPECT_TRUE(socket().Reconnecting());
    h.advance(0.26);
    ASSERT_EQ(h.sockets.made.size(), 2u);
    for (int i = 0; i < 6; ++i) {  // the waits double but stay within the match's half second
        std::size_t made = h.sockets.made.size();
        ws().refuse("no route");
        h.advance(0.51);
        EXPECT_EQ(h.sockets.made.size(), made + 1) << "failure " << i + 1;
    }
    serverAccepts();
    socket().watchMatch(0);  // the match is over: only the ping rule, and no probes
    int pings = ws().pings;
    h.advance(30);
    EXPECT_TRUE(socket().Connected());
    EXPECT_EQ(ws().pings, pings);
}

// With a peer that answers pings, a quiet match keeps its link while the pongs come back, and a
// link gone silent is dead after 7.5 s however long the phases are; pongs alone do not keep a
// server that says nothing for two phases.
TEST_F(Channel, DuringAMatchAPeerThatAnswersPingsIsDeadSevenAndAHalfSecondsAfterItsLastSign) {
    serverAccepts();
    socket().watchMatch(10);
    EXPECT_EQ(ws().pings, 1) << "the first probe goes out when the match starts";
    ws().pong();
    for (int i = 0; i < 7; ++i) {  // 18 s in which the server says nothing but pong
        int pings = ws().pings;
        h.advance(2.45);
        ASSERT_EQ(ws().pings, pings) << "not before 2.5 s of silence, at " << i;
        h.advance(0.1);
        ASSERT_EQ(ws().pings, pings + 1) << "a ping after each 2.5 s of silence, at " << i;
        ws().pong();
    }
    EXPECT_TRUE(socket().Connected());
    h.advance(2.3);
    ws().pong();
    EXPECT_FALSE(socket().Connected()) << "20 s without a word: two phases, pongs or not";
    h.advance(0.26);
    ASSERT_EQ(h.sockets.made.size(), 2u);
    serverAccepts();
    EXPECT_EQ(ws().pings, 1) << "a new connection must show again that its peer answers pings";
    h.advance(7.6);
    EXPECT_TRUE(socket().Connected()) << "no pong yet on this connection: only the two phases' rule";
    ws().pong();
    for (int i = 0; i < 10; ++i) {  // words and pongs
        h.advance(2.0);
        ws().deliver("2");
    }
    h.advance(7.4);  // then nothing at all
    EXPECT_TRUE(socket().Connected());
    EXPECT_FALSE(socket().Reconnecting());
    h.advance(0.2);
    EXPECT_FALSE(socket().Connected()) << "7.6 s without a word or a pong";
}

// During a match an attempt without an answer is joined by another after each half second; each
// keeps its own 4 s; the first to answer is the connection and the others are closed.
TEST_F(Channel, DuringAMatchUnansweredAttemptsOverlapAndTheFirstToAnswerWins) {
    auto& made = h.sockets;
    loseTheLinkInAMatch();
    ASSERT_EQ(made.made.size(), 2u);
    made.made[1]->accept();  // the transport opens, the server says nothing
    h.advance(0.49);
    EXPECT_EQ(made.made.size(), 2u);
    h.advance(0.02);
    ASSERT_EQ(made.made.size(), 3u) << "a second attempt after half a second without an answer";
    EXPECT_FALSE(made.closedByClient(1)) << "the first attempt goes on beside it";
    h.advance(3.1);
    ASSERT_EQ(made.made.size(), 9u);
    EXPECT_FALSE(made.closedByClient(1)) << "eight attempts under way";
    h.advance(0.5);
    EXPECT_EQ(made.made.size(), 10u);
    EXPECT_TRUE(made.closedByClient(1)) << "the first one's 4 s are over";
    EXPECT_FALSE(made.closedByClient(2));
    // The second-newest answers first.
    ASSERT_TRUE(made.exists(8) && made.exists(9));
    auto* winner = made.made[8];
    winner->accept();
    winner->deliver(sio::open());
    EXPECT_TRUE(made.closedByClient(9));
    EXPECT_TRUE(made.closedByClient(2));
    winner->deliver(sio::connectAck());
    EXPECT_TRUE(socket().Connected());
    h.advance(5);
    EXPECT_EQ(made.made.size(), 10u);
    EXPECT_FALSE(made.closedByClient(8));
}

// The newest attempt refused while an earlier one is under way: the earlier one answering is
// the connection, and the retry that was due does not replace it.
TEST_F(Channel, DuringAMatchAnEarlierAttemptStillCountsAfterTheNewestIsRefused) {
    auto& made = h.sockets;
    loseTheLinkInAMatch();
    h.advance(0.55);
    ASSERT_EQ(made.made.size(), 3u);
    made.made[2]->refuse("no route");
    ASSERT_TRUE(made.exists(1));
    auto* earlier = made.made[1];
    earlier->accept();
    earlier->deliver(sio::open());
    earlier->deliver(sio::connectAck());
    EXPECT_TRUE(socket().Connected());
    h.advance(2);
    EXPECT_EQ(made.made.size(), 3u);
    EXPECT_TRUE(socket().Connected());
}

TEST_F(Channel, OutsideAMatchAnAttemptWithoutAnAnswerIsGivenUpAfterFourSeconds) {
    ws().accept();
    h.advance(3.9);
    EXPECT_EQ(h.sockets.made.size(), 1u) << "one attempt at a time";
    h.advance(0.2);
    EXPECT_TRUE(ws().closedByClient);
    h.advance(0.26);
    EXPECT_EQ(h.sockets.made.size(), 2u);
}

TEST_F(Channel, PingsAreAnsweredAndSilenceBeyondIntervalPlusTimeoutIsADeadConnection) {
    serverAccepts(1000, 500);
    ws().deliver("2");
    EXPECT_EQ(ws().sentFrames.back(), "3");
    h.advance(1.4);
    EXPECT_TRUE(socket().Connected());
    ws().deliver("2");  // a ping resets the watch
    h.advance(1.4);
    EXPECT_TRUE(socket().Connected());
    h.advance(0.2);  // 1.6 s of silence > 1.5 s
    EXPECT_FALSE(socket().Connected());
    h.advance(0.3);
    EXPECT_EQ(h.sockets.made.size(), 2u);
}

TEST_F(Channel, MessagesSentWhileDownGoOutOnTheNextConnection) {
    socket().SendEvent(SocketEvent::PROFILE_DETAILS);
    serverAccepts();
    EXPECT_EQ(emitted(), std::vector<std::string>{R"(42["req",{"en":"PROFILE_DETAILS","data":null}])"});
}

// The server ignores a match request on a connection that has not joined the user: every one
// made while down (or before the join) goes out after the JOIN_USER of the next connection.
TEST_F(Channel, MatchRequestsWaitForTheJoinOfTheNextConnection) {
    h.prefs.setString("User_ID", "u1");
    serverAccepts();
    joinUser();
    ws().drop("network gone");
    for (auto e : {SocketEvent::GPLS, SocketEvent::GPL, SocketEvent::LEFT_TABLE}) socket().SendEvent(e);
    h.advance(0.3);
    serverAccepts();
    EXPECT_TRUE(emitted().empty()) << "nothing before the join";
    push(R"({"en":"CALL_JOIN_USER","data":{}})");
    std::vector<std::string> order;
    for (auto& f : emitted()) order.push_back(json::parse(f.substr(2))[1]["en"]);
    EXPECT_EQ(order, (std::vector<std::string>{"JOIN_USER", "PROFILE_DETAILS", "GPLS", "GPL", "LEFT_TABLE"}));
}

// A server that never asks (no CALL_JOIN_USER) still has the user joined on every connection,
// before any request that waited; when it does ask, the documented answer follows.
TEST_F(Channel, EveryConnectionOfASignedInUserJoinsItBeforeTheHeldRequests) {
    h.prefs.setString("Token", "tok-1");
    h.prefs.setString("User_ID", "u1");
    ws().drop("restart");  // the next connection carries the token
    socket().SendEvent(SocketEvent::GPLS);
    socket().SendEvent(SocketEvent::JOIN_USER, {{"user_id", "u1"}});  // made while down: not kept
    h.advance(0.3);
    serverAccepts();
    EXPECT_EQ(emittedNames(), (std::vector<std::string>{"JOIN_USER", "GPLS"}));
    EXPECT_EQ(emitted()[0], R"(42["req",{"en":"JOIN_USER","data":{"user_id":"u1"}}])");
    EXPECT_TRUE(socket().joined());
    ws().sentFrames.clear();
    push(R"({"en":"CALL_JOIN_USER","data":{}})");
    EXPECT_EQ(emittedNames(), (std::vector<std::string>{"JOIN_USER", "PROFILE_DETAILS"}));
    ws().drop("network switched");
    h.advance(0.3);
    serverAccepts();
    EXPECT_EQ(emittedNames(), std::vector<std::string>{"JOIN_USER"}) << "and again on the next connection";
}

TEST_F(Channel, WithoutAUserNothingJoinsAndMatchRequestsWait) {
    h.prefs.setString("Token", "tok-1");
    ws().drop("restart");
    h.advance(0.3);
    serverAccepts();
    socket().SendEvent(SocketEvent::GPL);
    EXPECT_TRUE(emitted().empty());
    EXPECT_FALSE(socket().joined());
}

// A request that waits 5 s for a joined connection is given up and its sender told, once.
TEST_F(Channel, ARequestHeldForFiveSecondsIsGivenUpAndItsSenderTold) {
    std::vector<SocketEvent> told;
    Socket::requestNotSent = [&](SocketEvent e) { told.push_back(e); };
    h.prefs.setString("Token", "tok-1");
    h.prefs.setString("User_ID", "u1");
    ws().refuse("no route");
    socket().SendEvent(SocketEvent::GPLS);
    h.advance(1);
    socket().SendEvent(SocketEvent::GPL);
    h.advance(3.95);
    EXPECT_TRUE(told.empty());
    h.advance(0.1);
    EXPECT_EQ(told, std::vector<SocketEvent>{SocketEvent::GPLS});
    h.advance(1);
    EXPECT_EQ(told, (std::vector<SocketEvent>{SocketEvent::GPLS, SocketEvent::GPL}));
    h.advance(2);
    serverAccepts();
    EXPECT_EQ(emittedNames(), std::vector<std::string>{"JOIN_USER"}) << "what was given up does not go out later";
    EXPECT_EQ(told.size(), 2u);
    Socket::requestNotSent = nullptr;
}

// Whatever phase the server names, the watch counts one as 2 s at least and 60 s at most; an
// unreadable one leaves the watch as it was. The peer neither pings nor answers pings.
struct PhaseBound {
    const char* name;
    std::vector<double> phases;  // given to the watch in turn
    double deadAfter;            // seconds of silence
};

struct ChannelPhaseBound : Channel, ::testing::WithParamInterface<PhaseBound> {};

TEST_P(ChannelPhaseBound, SilenceAllowedIsTwoBoundedPhases) {
    auto& c = GetParam();
    serverAccepts(200000, 200000);
    for (double p : c.phases) socket().watchMatch(p);
    h.advance(c.deadAfter - 0.1);
    EXPECT_TRUE(socket().Connected());
    h.advance(0.2);
    EXPECT_FALSE(socket().Connected());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelPhaseBound,
    ::testing::Values(PhaseBound{"Tiny", {0.0005}, 4}, PhaseBound{"Short", {1}, 4}, PhaseBound{"Plain", {5}, 10},
                      PhaseBound{"Huge", {1000}, 120}, PhaseBound{"UnreadableKeepsThePhase", {5, std::nan("")}, 10},
                      PhaseBound{"NegativeKeepsThePhase", {5, -3}, 10},
                      PhaseBound{"UnreadableFirstIsTheLongest", {std::nan("")}, 120},
                      PhaseBound{"NegativeFirstIsTheLongest", {-1}, 120}),
    [](auto& info) { return std::string(info.param.name); });

// The main loop sleeps while the menu is still: the engine's clock stands until the next frame
// while the server's pings come in. Pings heard while it sleeps keep the link.
TEST_F(Channel, OnASleepingScreenTheServersPingsKeepTheLinkAlive) {
    engine::Scheduler::Nanos real = 0;
    auto& clock = h.engine.scheduler;
    clock.setRealClock([&real] { return real; });
    serverAccepts(25000, 20000);
    auto nanos = [](double s) { return engine::Scheduler::toNanos(s); };
    // Sleeps until `at` seconds on the clock, waking for each timer that falls due meanwhile; the
    // real clock runs on, the engine's stands until the next frame.
    auto sleepUntil = [&](double at) {
        for (double due = std::max(0.001, clock.nextDueIn()); clock.now() + due < at; due = std::max(0.001, clock.nextDueIn())) {
            real += nanos(due);
            h.engine.frame(due);
        }
        real += nanos(at - clock.now());
    };
    double start = clock.now();
    for (int i = 1; i <= 8; ++i) {  // 200 s of pings every 25 s
        double at = start + 25.0 * i;
        sleepUntil(at);
        ws().deliver("2");  // its handler runs while the engine's clock reads the last frame's time
        h.engine.frame(at - clock.now());
        ASSERT_TRUE(socket().Connected()) << "after the ping at " << 25 * i << " s";
    }
    EXPECT_EQ(h.sockets.made.size(), 1u);
    EXPECT_FALSE(ws().closedByClient);
    sleepUntil(start + 200 + 45.1);  // and the server's silence still tells
    h.engine.frame(0);
    EXPECT_FALSE(socket().Connected());
    clock.setRealClock(nullptr);
}

// A match's outage: attempts every half second for its first 10 s, one every 2 s until a minute,
// then one every 5 s (the settings' delay); the first attempt after the server is back connects.
TEST_F(Channel, DuringAMatchALongOutageSpacesItsAttemptsOutToTheSettingsDelay) {
    serverAccepts();
    socket().watchMatch(3);
    ws().drop("server down");
    double lost = h.engine.scheduler.now();
    std::size_t refused = 1;  // the first connection
    auto attemptsUntil = [&](double at) {
        std::size_t before = h.sockets.made.size();
        while (h.engine.scheduler.now() - lost < at) {
            h.advance(0.05);
            for (; refused < h.sockets.made.size(); ++refused) h.sockets.made[refused]->refuse("connection refused");
        }
        return h.sockets.made.size() - before;
    };
    EXPECT_GE(attemptsUntil(10), 18u);
    auto mid = attemptsUntil(60);
    EXPECT_GE(mid, 24u);
    EXPECT_LE(mid, 26u);
    auto late = attemptsUntil(120);
    EXPECT_GE(late, 11u);
    EXPECT_LE(late, 13u);
    std::size_t made = h.sockets.made.size();
    double waited = 0;
    for (; h.sockets.made.size() == made && waited < 5.01; waited += 0.01) h.advance(0.01);
    ASSERT_EQ(h.sockets.made.size(), made + 1) << "the server is back: an attempt within 5 s";
    serverAccepts();
    EXPECT_TRUE(socket().Connected());
    ws().drop("server down again");
    h.advance(0.26);
    EXPECT_EQ(h.sockets.made.size(), made + 2) << "a new outage starts close again";
}

// The player is told of no lost connection: the old one was closed on purpose.
TEST_F(Channel, ANewSignInReconnectsWithTheNewTokenBeforeSending) {
    serverAccepts();
    h.prefs.setString("Token", "fresh");
    h.prefs.setString("User_ID", "u1");
    socket().SendEvent(SocketEvent::JOIN_USER, {{"user_id", "u1"}});
    ASSERT_EQ(h.sockets.made.size(), 2u);
    EXPECT_FALSE(socket().Connected());
    EXPECT_FALSE(socket().Reconnecting());
    ws().accept();
    ws().deliver(sio::open());
    EXPECT_EQ(ws().sentFrames[0], R"(40{"token":"fresh"})");
    ws().deliver(sio::connectAck());
    EXPECT_EQ(emitted(), std::vector<std::string>{R"(42["req",{"en":"JOIN_USER","data":{"user_id":"u1"}}])"});
    ws().drop("reset");  // a loss after that is told as one
    EXPECT_TRUE(socket().Reconnecting());
}

TEST_F(Channel, ASecondChannelDestroysItselfAndTheFirstKeepsItsRegistry) {
    serverAccepts();
    Receiver a{&log, "a"};
    Socket* first = &socket();
    first->AddListener(SocketEvent::DGTS, SocketHandler::bind<&Receiver::OnEvent>(&a));
    // The first channel must survive this change of screen, since the pointer to it is used
    // afterwards.
    h.showDocument(channelScreen(), "again");  // back on the first screen
    h.frame();
    EXPECT_EQ(Socket::Instance, first);
    // The second channel must give way before it opens a connection of its own.
    EXPECT_EQ(h.sockets.made.size(), 1u);
    EXPECT_TRUE(first->Connected());
    push(R"({"en":"DGTS"})");
    EXPECT_EQ(log, std::vector<std::string>{"a:DGTS"});
}

TEST_F(Channel, ServerDisconnectAndConnectErrorEndTheConnection) {
    LogCapture capture;
    serverAccepts();
    // 41 is the server's disconnect packet: it ends the connection although the transport was not
    // dropped.
    ws().deliver("41");
    EXPECT_FALSE(socket().Connected());
    h.advance(5.01);
    ws().accept();
    ws().deliver(sio::open());
    // 44 refuses the connect request. The transport is open by now, yet the channel must not count
    // as connected.
    ws().deliver(R"(44{"message":"bad token"})");
    EXPECT_TRUE(capture.contains("Socket Error :: connect refused"));
    EXPECT_FALSE(socket().Connected());
}

}  // namespace
