// The realtime channel against the real socket.io server on loopback.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "core/Socket.h"
#include "core/SocketIoClient.h"
#include "support/ChildProcess.h"
#include "support/LogCapture.h"
#include "support/RealClient.h"
#include "support/TestCa.h"
#include "support/TestPaths.h"
#include "support/TcpProxy.h"

using namespace core;
using testsupport::ChildProcess;
using testsupport::RealClient;
using nlohmann::json;

namespace {

// Owns the fixture process: when a Server goes out of scope, the ChildProcess destructor kills the
// child.
struct Server {
    ChildProcess process;
    int port;
};

// Starts the fixture and returns once it has printed its port, so a client can connect straight
// away. Extra arguments are passed on unchanged.
Server startServer(std::vector<std::string> extra = {}) {
    std::vector<std::string> argv{"node", testsupport::sourceDir() + "/tests/fixtures/socketio_server.js"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    auto p = ChildProcess::start(argv);
    auto line = p.readLineMatching(std::regex("^listening \\d+"), 20);
    if (!line) throw std::runtime_error("socket.io fixture did not start: " + p.transcript());
    // "listening " is 10 characters long, so "listening 41234" leaves "41234".
    int port = std::stoi(line->substr(10));
    // A ChildProcess can be moved but not copied. Lines it has buffered but not handed out move
    // along and are still there for later reads.
    return {std::move(p), port};
}

struct Recorder {
    std::vector<json> got;
    void OnEvent(const core::JsonView& j) { got.push_back(j.json()); }
};

// Stands in for the menu. Its join hook sends a real JOIN_USER request through the channel, and
// hidden counts how often the loader was told to go away.
struct Menu : MenuHooks {
    void JOinUserToSocket() override { Socket::Instance->SendEvent(SocketEvent::JOIN_USER, {{"user_id", "u-42"}}); }
    void hideLoader() override { ++hidden; }
    int hidden = 0;
};

struct RealChannel : ::testing::Test {
    // The hook pointer is static and may point to a Menu local to the test body, so it is cleared
    // before the next test can use it.
    void TearDown() override { Socket::menu = nullptr; }
    static std::string wsUrl(int port) { return "ws://127.0.0.1:" + std::to_string(port) + "/"; }
    // Instance is tested first, since this is also polled when there may be no channel yet.
    static bool connected() { return Socket::Instance && Socket::Instance->Connected(); }
    // The next request the server saw, other than the profile request every connection makes;
    // the client keeps running meanwhile so its queued writes go out.
    static std::optional<std::string> nextRequest(Server& s, RealClient& c, bool skipProfile = true) {
        // A quiet round takes about 20 ms, 10 for the read and 10 for the client, so 1000 rounds
        // give up after roughly 20 seconds. Skipped lines use up a round too.
        for (int i = 0; i < 1000; ++i) {
            auto line = s.process.readLine(0.01);
            if (!line) {
                // The condition is never true, so this simply gives the client 10 ms to run.
                c.runUntil([] { return false; }, 0.01);
                continue;
            }
            // The server prints other lines as well, such as "connect tok-1", and those are passed
            // over.
            if (!line->starts_with("req ")) continue;
            if (skipProfile && *line == R"(req {"en":"PROFILE_DETAILS","data":null})") continue;
            // The text after "req " is returned unparsed, so callers compare key order and spacing
            // as well as values.
            return line->substr(4);
        }
        // An empty optional equals no string, so a request that never came fails the comparison in
        // the test.
        return std::nullopt;
    }
};

TEST_F(RealChannel, EnvelopesTravelExactlyAsOnTheWire) {
    auto server = startServer();
    RealClient client(wsUrl(server.port));
    client.prefs.setString("Token", "tok-1");
    client.prefs.setString("User_ID", "u-1");  // match requests go out once the user is joined
    client.showChannel();
    ASSERT_TRUE(client.runUntil(connected, 20));
    EXPECT_TRUE(server.process.readLineMatching(std::regex("^connect tok-1$"), 10)) << server.process.transcript();
    // Joined when the connection opened, and again in answer to the fixture's CALL_JOIN_USER.
    EXPECT_EQ(nextRequest(server, client), R"({"en":"JOIN_USER","data":{"user_id":"u-1"}})");
    EXPECT_EQ(nextRequest(server, client), R"({"en":"JOIN_USER","data":{"user_id":"u-1"}})");

    Recorder rec;
    Socket::Instance->AddListener(SocketEvent::ROLL_DICE, SocketHandler::bind<&Recorder::OnEvent>(&rec));
    Socket::Instance->SendEvent(SocketEvent::ROLL_DICE);
    EXPECT_EQ(nextRequest(server, client), R"({"en":"ROLL_DICE","data":null})");
    ASSERT_TRUE(client.runUntil([&] { return !rec.got.empty(); }, 10));
    EXPECT_EQ(rec.got[0]["data"]["received"].dump(), R"({"data":null,"en":"ROLL_DICE"})");  // the handler gets the whole envelope

    Socket::Instance->SendEvent(SocketEvent::GPL, {{"amount", "10"}, {"type", "time2"}});
    EXPECT_EQ(nextRequest(server, client), R"({"en":"GPL","data":{"amount":"10","type":"time2"}})");
}

TEST_F(RealChannel, CallJoinUserOnConnectSendsJoinThenProfile) {
    auto server = startServer();
    // Declared before the client, so it is destroyed after it and the hook pointer stays valid for
    // the client's whole life.
    Menu menu;
    Socket::menu = &menu;
    RealClient client(wsUrl(server.port));
    client.showChannel();
    ASSERT_TRUE(client.runUntil(connected, 20));
    // The profile request is not skipped here, because the order of the two requests is what is
    // being tested.
    EXPECT_EQ(nextRequest(server, client, false), R"({"en":"JOIN_USER","data":{"user_id":"u-42"}})");
    EXPECT_EQ(nextRequest(server, client, false), R"({"en":"PROFILE_DETAILS","data":null})");
    ASSERT_TRUE(client.runUntil([&] { return menu.hidden >= 2; }, 10));  // on open and after the join
}

TEST_F(RealChannel, OnlyExactlySpelledNamesReachHandlers) {
    auto server = startServer();
    RealClient client(wsUrl(server.port));
    client.prefs.setString("User_ID", "u-1");
    client.showChannel();
    ASSERT_TRUE(client.runUntil([] { return Socket::Instance && Socket::Instance->joined(); }, 20));
    Recorder rec;
    Socket::Instance->AddListener(SocketEvent::ROLL_DICE, SocketHandler::bind<&Recorder::OnEvent>(&rec));
    Socket::Instance->AddListener(SocketEvent::online, SocketHandler::bind<&Recorder::OnEvent>(&rec));
    json push = json::array({{{"en", "roll_dice"}}, {{"en", "NOPE"}}, {{"en", "ONLINE"}}, {{"data", 1}},
                             {{"en", "online"}, {"data", {{"count", 7}}}}});
    Socket::Instance->SendEvent(SocketEvent::GPLS, {{"push", push}});
    ASSERT_TRUE(client.runUntil([&] { return !rec.got.empty(); }, 10));
    ASSERT_EQ(rec.got.size(), 1u);  // the four before it arrived first and were dropped
    EXPECT_EQ(rec.got[0]["data"]["count"], 7);
}

TEST_F(RealChannel, ServerGoingAwayAndComingBackReconnectsWithListenersIntact) {
    testsupport::LogCapture capture;
    auto server = startServer({"--ping-interval", "500", "--ping-timeout", "500"});
    // The client's address stays; the restarted server takes a fresh port behind it (the old
    // port may be taken by anything else once it is free).
    testsupport::TcpProxy front("127.0.0.1", static_cast<std::uint16_t>(server.port), {0, 0, 1});
    RealClient client(front.wsUrl());
    client.showChannel();
    ASSERT_TRUE(client.runUntil(connected, 20));
    Recorder rec;
    Socket::Instance->AddListener(SocketEvent::GTS, SocketHandler::bind<&Recorder::OnEvent>(&rec));

    server.process.kill9();
    ASSERT_TRUE(client.runUntil([] { return !connected(); }, 10));
    auto again = startServer({"--ping-interval", "500", "--ping-timeout", "500"});
    front.retarget(static_cast<std::uint16_t>(again.port));
    // One reconnect delay plus one ping, with room for a slow machine.
    ASSERT_TRUE(client.runUntil(connected, 5 + 1 + 10));
    EXPECT_TRUE(capture.contains("===== Socket Closed ====="));

    Socket::Instance->SendEvent(SocketEvent::GTS);
    ASSERT_TRUE(client.runUntil([&] { return !rec.got.empty(); }, 10));
    Socket::Instance->SendEvent(SocketEvent::GTS);
    ASSERT_TRUE(client.runUntil([&] { return rec.got.size() >= 2; }, 10));
    EXPECT_EQ(rec.got.size(), 2u);  // each answer handled once: no listener was added twice
}

TEST_F(RealChannel, ACutConnectionIsNoticedAtOnceAndComesBackAfterTheCut) {
    auto server = startServer();
    testsupport::TcpProxy proxy("127.0.0.1", static_cast<std::uint16_t>(server.port), {0.2, 0.3, 7});
    RealClient client(proxy.wsUrl());
    client.showChannel();
    ASSERT_TRUE(client.runUntil(connected, 20));
    // A process started now must not hold the proxy's end of the connection open.
    auto bystander = ChildProcess::start({"sleep", "30"});
    Socket::Instance->SendEvent(SocketEvent::GTS);
    client.runFor(0.02);  // the request is inside the proxy when the cut comes
    proxy.cut(1);
    // Far inside the ping timeout: the closed connection itself says it is gone.
    ASSERT_TRUE(client.runUntil([] { return !connected(); }, 2));
    ASSERT_TRUE(client.runUntil(connected, 5 + 5));
}

TEST_F(RealChannel, ASilentNetworkIsNoticedByItsSilenceDuringAMatchAndTheChannelComesBackAfterIt) {
    testsupport::LogCapture capture;
    auto server = startServer();
    testsupport::TcpProxy proxy("127.0.0.1", static_cast<std::uint16_t>(server.port), {0, 0.05, 3});
    RealClient client(proxy.wsUrl());
    client.showChannel();
    ASSERT_TRUE(client.runUntil(connected, 20));
    Socket::Instance->watchMatch(1);  // a phase counts as 2 s at least: silent for 4 s, dead
    proxy.stall(5);
    // Nothing closes: only the silence tells, long before the pings would.
    ASSERT_TRUE(client.runUntil([] { return !connected(); }, 15));
    EXPECT_TRUE(capture.contains("nothing heard for 4 s")) << "the connection ended for another reason";
    ASSERT_TRUE(client.runUntil(connected, 5 + 5 + 10));
}

TEST_F(RealChannel, AServerThatChecksTheTokenRefusesAWrongOne) {
    testsupport::LogCapture capture;
    auto server = startServer({"--token", "right"});
    RealClient client(wsUrl(server.port));
    client.prefs.setString("Token", "wrong");
    client.showChannel();
    // Being unconnected proves nothing, since that is also the state before the first attempt. The
    // log line shows that the server really refused.
    ASSERT_TRUE(client.runUntil([&] { return capture.contains("Socket Error :: connect refused"); }, 20));
    EXPECT_FALSE(connected());
    client.prefs.setString("Token", "right");  // read afresh on the next attempt
    ASSERT_TRUE(client.runUntil(connected, 5 + 10));
}

// Adds one test certificate authority for the whole suite. Its files lie in dir_, so the directory
// is made before it and removed after it.
struct SecureChannel : RealChannel {
    static void SetUpTestSuite() {
        dir_ = testsupport::makeTempDir("sio-tls");
        ca_ = new testsupport::TestCa(testsupport::TestCa::create(dir_));
    }
    static void TearDownTestSuite() {
        delete ca_;
        std::filesystem::remove_all(dir_);
    }
    static inline std::string dir_;
    static inline testsupport::TestCa* ca_ = nullptr;
};

TEST_F(SecureChannel, WssConnectsOnlyWithATrustedCertificateForTheHost) {
    testsupport::LogCapture capture;
    auto good = startServer({"--cert", ca_->serverCertFile, "--key", ca_->serverKeyFile});
    {
        // Socket::Instance is static, so each client gets its own block and is gone before the
        // next one asks connected().
        RealClient client("wss://localhost:" + std::to_string(good.port) + "/", ca_->caFile);
        client.showChannel();
        EXPECT_TRUE(client.runUntil(connected, 20)) << "trusted CA";
    }
    {
        RealClient client("wss://localhost:" + std::to_string(good.port) + "/", ca_->otherCaFile);
        client.showChannel();
        EXPECT_TRUE(client.runUntil([&] { return capture.contains("Socket Error"); }, 20));
        EXPECT_FALSE(connected()) << "untrusted CA";
    }
    // The client below trusts the same CA file as the first one, which leaves the name in the
    // certificate as the reason to refuse.
    auto wrongName = startServer({"--cert", ca_->wrongNameCertFile, "--key", ca_->wrongNameKeyFile});
    {
        // The outer capture already holds a "Socket Error" from the block before. A new one is
        // needed to wait for this client's own failure.
        testsupport::LogCapture fresh;
        RealClient client("wss://localhost:" + std::to_string(wrongName.port) + "/", ca_->caFile);
        client.showChannel();
        EXPECT_TRUE(client.runUntil([&] { return fresh.contains("Socket Error"); }, 20));
        EXPECT_FALSE(connected()) << "certificate for another host";
    }
}

}  // namespace
