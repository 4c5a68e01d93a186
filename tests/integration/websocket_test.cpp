/*
 * Runs BeastWebSocket on a local io_context against a Node fixture server and checks what its
 * callbacks report and what the server saw. A test opens a socket with handlers that record into
 * Events, sends a command word the fixture acts on, and drives the loop through IoLoop until the
 * expected record appears. The server's side is checked through the lines it prints. Two TLS
 * servers and their certificates are shared by the suite, while a plain server is started for each
 * test.
 */
#include "platform/websocket/BeastWebSocket.h"
#include "platform/websocket/BeastWebSocketFactory.h"
#include "support/ChildProcess.h"
#include "support/IoLoop.h"
#include "support/TestCa.h"
#include "support/TestPaths.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::BeastWebSocket;
using platform::WebSocketHandlers;
using platform::WebSocketOptions;
using testsupport::ChildProcess;
using testsupport::IoLoop;

// A running fixture and the port it printed. The process lives no longer than this object, because
// ChildProcess kills a running child when destroyed.
struct Server {
    ChildProcess process;
    int port;
};

// Waits up to 30 s for the fixture's "listening" line and takes the port from behind the space:
// "listening 40123" gives 40123. Returns nullopt when the line does not come, which SetUp() turns
// into a failed test.
std::optional<Server> startServer(std::vector<std::string> extraArgs = {}) {
    std::vector<std::string> argv{"node", testsupport::sourceDir() + "/tests/fixtures/ws_server.js"};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    auto process = ChildProcess::start(argv);
    auto line = process.readLineMatching(std::regex("^listening [0-9]+$"), 30);
    if (!line) return std::nullopt;
    return Server{std::move(process), std::stoi(line->substr(line->find(' ') + 1))};
}

// What a connection reported, in order.
struct Events {
    int opens = 0;
    int pongs = 0;
    std::vector<std::string> messages;
    std::vector<std::string> closes;
    // Taken when the object is built, so check() demands that callbacks run on the thread of the
    // test that created it.
    std::thread::id thread = std::this_thread::get_id();

    // The lambdas keep `this`, so the object must stay in place and alive for as long as the loop
    // can still run a callback. Each runs check() before recording anything, which lets the first
    // close pass and makes a second one fail.
    WebSocketHandlers handlers() {
        return {[this] { check(), ++opens; },
                [this](const std::string& text) { check(), messages.push_back(text); },
                [this](const std::string& reason) { check(), closes.push_back(reason); },
                [this] { check(), ++pongs; }};
    }
    void check() const {
        EXPECT_EQ(std::this_thread::get_id(), thread);
        EXPECT_TRUE(closes.empty()) << "callback after onClose";
    }
};

class WebSocketTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/tablorix-ws-XXXXXX";
        // mkdtemp() replaces the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        dir_ = new std::filesystem::path(mkdtemp(pattern));
        ca_ = new testsupport::TestCa(testsupport::TestCa::create(*dir_));
        // The optional is kept even when empty: a server that failed to start is reported by
        // SetUp() instead of being dereferenced here.
        tls_ = new std::optional<Server>(startServer({"--cert", ca_->serverCertFile, "--key", ca_->serverKeyFile}));
        wrongName_ = new std::optional<Server>(
            startServer({"--cert", ca_->wrongNameCertFile, "--key", ca_->wrongNameKeyFile}));
    }

    // The servers go first, which kills their processes; the directory with their certificate and
    // key files is removed after that.
    static void TearDownTestSuite() {
        delete tls_;
        delete wrongName_;
        delete ca_;
        std::filesystem::remove_all(*dir_);
        delete dir_;
    }

    // gtest builds a new fixture object for each test, so the plain server's output holds only
    // lines caused by the current test.
    void SetUp() override {
        plain_ = startServer();
        ASSERT_TRUE(plain_ && *tls_ && *wrongName_) << "fixture servers did not start";
    }

    std::string plainUrl(const std::string& target) const {
        return "ws://127.0.0.1:" + std::to_string(plain_->port) + target;
    }

    // Reads the plain server's stdout up to a line matching `pattern`.
    bool serverSaid(const std::string& pattern) {
        // Reading consumes every line up to the match, so a test must ask for lines in the order
        // the server prints them. Asking for "close" before "pong" would throw the pong away.
        return plain_->process.readLineMatching(std::regex(pattern), 20).has_value();
    }

    ::testing::AssertionResult open(BeastWebSocket& socket, Events& events, const std::string& url) {
        socket.connect(url, events.handlers());
        // Also true when the attempt ended in onClose, so a refusal shows at once and not as a
        // timeout. Look at `opens` to tell the two apart.
        return IoLoop::runUntil(io_, [&] { return events.opens == 1 || !events.closes.empty(); });
    }

    // Handlers run only while a test drives this context, so nothing can be reported between two
    // statements of a test.
    boost::asio::io_context io_;
    std::optional<Server> plain_;

    static inline std::filesystem::path* dir_;
    static inline testsupport::TestCa* ca_;
    static inline std::optional<Server>* tls_;
    static inline std::optional<Server>* wrongName_;
};

TEST_F(WebSocketTest, EchoesTextAndSendsUserAgent) {
    BeastWebSocket socket(io_);
    Events events;
    ASSERT_TRUE(open(socket, events, plainUrl("/game?room=7")));
    ASSERT_EQ(events.opens, 1) << (events.closes.empty() ? "" : events.closes[0]);
    // The last three bytes are one UTF-8 character, which shows that text outside ASCII makes the
    // round trip unchanged.
    socket.send("hello \xE2\x82\xB9");
    socket.send("headers");
    ASSERT_TRUE(IoLoop::runUntil(io_, [&] { return events.messages.size() == 2; }));
    EXPECT_EQ(events.messages[0], "hello \xE2\x82\xB9");
    auto upgrade = nlohmann::json::parse(events.messages[1], nullptr, false);
    EXPECT_EQ(upgrade["url"], "/game?room=7");
    EXPECT_EQ(upgrade["headers"]["user-agent"], WebSocketOptions{}.userAgent);
    EXPECT_EQ(upgrade["headers"]["host"], "127.0.0.1:" + std::to_string(plain_->port));
    EXPECT_TRUE(events.closes.empty());
}

TEST_F(WebSocketTest, SendQueueKeepsOrder) {
    BeastWebSocket socket(io_);
    Events events;
    ASSERT_TRUE(open(socket, events, plainUrl("/")));
    // Six of the 300 messages are large (i = 7, 57, 107, 157, 207, 257). Their letters differ, h,
    // f, d, b, z and x, so two large frames that changed places would show in the comparison.
    std::vector<std::string> sent;
    for (int i = 0; i < 300; ++i) {
        // Large frames in between keep earlier writes in flight while later ones queue.
        sent.push_back(i % 50 == 7 ? std::string(300000, static_cast<char>('a' + i % 26)) : "m" + std::to_string(i));
        socket.send(sent.back());
    }
    // The loop has not run since the first send(), so all 300 messages were handed over before any
    // completion handler could run.
    ASSERT_TRUE(IoLoop::runUntil(io_, [&] { return events.messages.size() == sent.size(); }));
    EXPECT_EQ(events.messages, sent);
}

TEST_F(WebSocketTest, ServerCloseReportsOnceWithReason) {
    BeastWebSocket socket(io_);
    Events events;
    ASSERT_TRUE(open(socket, events, plainUrl("/")));
    socket.send("close:4001:bye now");
    ASSERT_TRUE(IoLoop::runUntil(io_, [&] { return !events.closes.empty(); }));
    // Sending on a socket that has reported its close must do nothing. The drain() after it gives
    // a wrong second callback the chance to appear before the counts are checked.
    socket.send("ignored after close");
    ASSERT_TRUE(IoLoop::drain(io_));
    ASSERT_EQ(events.closes.size(), 1u);
    EXPECT_EQ(events.closes[0], "closed by peer: 4001 bye now");
    EXPECT_TRUE(events.messages.empty());
}

TEST_F(WebSocketTest, DroppedConnectionReportsOnce) {
    BeastWebSocket socket(io_);
    Events events;
    ASSERT_TRUE(open(socket, events, plainUrl("/")));
    socket.send("drop");
    ASSERT_TRUE(IoLoop::runUntil(io_, [&] { return !events.closes.empty(); }));
    ASSERT_TRUE(IoLoop::drain(io_));
    ASSERT_EQ(events.closes.size(), 1u);
    // rfind() with position 0 is a starts-with test; the rest of the reason is left open and
    // printed on failure.
    EXPECT_EQ(events.closes[0].rfind("connection lost", 0), 0u) << events.closes[0];
}

// The liveness probe of a quiet link: the peer's pong comes back through the handlers.
TEST_F(WebSocketTest, APingIsAnsweredByThePeersPong) {
    BeastWebSocket socket(io_);
    Events events;
    ASSERT_TRUE(open(socket, events, plainUrl("/")));
    socket.ping();
    // Sent without running the loop in between. Beast allows one outstanding ping at a time, so
    // the second has to wait for the first and still go out.
    socket.ping();
    ASSERT_TRUE(IoLoop::runUntil(io_, [&] { return events.pongs == 2; }));
    EXPECT_TRUE(events.messages.empty());
    socket.close();
    ASSERT_TRUE(IoLoop::drain(io_));
    socket.ping();  // closed: dropped
    ASSERT_TRUE(IoLoop::drain(io_));
    EXPECT_EQ(events.pongs, 2);
}

// The limit is inclusive: with 1000 allowed, the 1000-byte message is delivered and the 1001-byte
// one ends the connection without being delivered, not even in part.
TEST_F(WebSocketTest, IncomingMessageLimit) {
    WebSocketOptions options;
    options.maxMessageBytes = 1000;
    BeastWebSocket socket(io_, options);
    Events events;
    ASSERT_TRUE(open(socket, events, plainUrl("/")));
    socket.send("big:1000");
    socket.send("big:1001");
    ASSERT_TRUE(IoLoop::runUntil(io_, [&] { return !events.closes.empty(); }));
    ASSERT_EQ(events.messages.size(), 1u);
    EXPECT_EQ(events.messages[0].size(), 1000u);
    EXPECT_EQ(events.closes[0], "incoming message exceeds 1000 bytes");
}

TEST_F(WebSocketTest, BinaryMessagesAreSkipped) {
    BeastWebSocket socket(io_);
    Events events;
    ASSERT_TRUE(open(socket, events, plainUrl("/")));
    socket.send("binary");
    // The text that follows the binary message serves as the marker: once it is here, the binary
    // one has been passed over, and finding it alone proves that nothing was reported for the
    // other.
    ASSERT_TRUE(IoLoop::runUntil(io_, [&] { return !events.messages.empty(); }));
    EXPECT_EQ(events.messages, std::vector<std::string>{"after-binary"});
}

// Both commands end with a fragmented message and "end", hence the + 2: "burst:500" must give b0
// to b499 and those two, 502 in all, and "slow" gives 5. The fragments must arrive joined as one
// message, although a ping comes between them.
TEST_F(WebSocketTest, FramesAreReadHoweverTheServerWritesThem) {
    struct Case {
        std::string command;
        int texts;
    };
    for (const Case& c : {Case{"burst:500", 500}, Case{"slow", 3}}) {
        SCOPED_TRACE(c.command);
        BeastWebSocket socket(io_);
        Events events;
        ASSERT_TRUE(open(socket, events, plainUrl("/")));
        socket.send(c.command);
        ASSERT_TRUE(IoLoop::runUntil(io_, [&] { return events.messages.size() == static_cast<std::size_t>(c.texts) + 2; }));
        std::vector<std::string> expected;
        for (int i = 0; i < c.texts; ++i) expected.push_back("b" + std::to_string(i));
        expected.push_back("fragmented");
        expected.push_back("end");
        EXPECT_EQ(events.messages, expected);
        EXPECT_TRUE(serverSaid("^pong hi$")) << "the ping between the fragments is answered";
        EXPECT_TRUE(events.closes.empty());
        socket.close();
        ASSERT_TRUE(IoLoop::drain(io_));
        // Code 1000 is a normal closure. Reading up to this line also uses up the output of this
        // connection, so the next case, on the same server, cannot match a line left over from it.
        EXPECT_TRUE(serverSaid("^close 1000$"));
    }
}

// In the WebSocket protocol only clients mask their frames. A masked one from the server must
// therefore give no message, one onClose, and a close frame with code 1002, protocol error, back
// to the server.
TEST_F(WebSocketTest, MaskedServerFrameEndsTheConnectionWithProtocolError) {
    BeastWebSocket socket(io_);
    Events events;
    ASSERT_TRUE(open(socket, events, plainUrl("/")));
    socket.send("masked");
    ASSERT_TRUE(IoLoop::runUntil(io_, [&] { return !events.closes.empty(); }));
    ASSERT_TRUE(IoLoop::drain(io_));
    EXPECT_TRUE(events.messages.empty());
    ASSERT_EQ(events.closes.size(), 1u);
    EXPECT_EQ(events.closes[0], "protocol error: masked frame from the server");
    EXPECT_TRUE(serverSaid("^close 1002$"));
}

TEST_F(WebSocketTest, CloseFlushesQueueAndSilencesCallbacks) {
    BeastWebSocket socket(io_);
    Events events;
    ASSERT_TRUE(open(socket, events, plainUrl("/")));
    socket.send("first");
    socket.send("last words");
    // Both messages are still waiting here, as the loop has not run since they were sent. They
    // must go out ahead of the close frame, while the send() after close() is dropped. A close
    // asked for by the caller is not reported through onClose, and echoes arriving after it are
    // not delivered either.
    socket.close();
    socket.send("after close");
    ASSERT_TRUE(IoLoop::drain(io_));
    EXPECT_TRUE(serverSaid("^message first$"));
    EXPECT_TRUE(serverSaid("^message last words$"));
    EXPECT_TRUE(serverSaid("^close 1000$"));
    EXPECT_TRUE(events.messages.empty());
    EXPECT_TRUE(events.closes.empty());
}

TEST_F(WebSocketTest, DestroyInsideMessageHandlerIsSafe) {
    auto socket = std::make_unique<BeastWebSocket>(io_);
    Events events;
    ASSERT_TRUE(open(*socket, events, plainUrl("/")));
    int messages = 0;
    // connect() on an open socket drops the first connection and its handlers without a callback,
    // so `events` must stay at one open and no close. The new message handler destroys the socket
    // while its own callback is running. Two messages are sent so that a second echo may be on its
    // way at that moment; `messages` staying at 1 shows it was not delivered.
    socket->connect(plainUrl("/again"), {[&] { socket->send("one"), socket->send("two"); },
                                         [&](const std::string&) { ++messages, socket.reset(); },
                                         [&](const std::string&) { ADD_FAILURE() << "onClose after destruction"; }});
    ASSERT_TRUE(IoLoop::runUntil(io_, [&] { return socket == nullptr; }));
    ASSERT_TRUE(IoLoop::drain(io_));
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(events.opens, 1);
    EXPECT_TRUE(events.closes.empty()) << "reconnect must close the first connection silently";
    EXPECT_TRUE(serverSaid("^open /again$"));
}

TEST_F(WebSocketTest, FailedAttemptsCloseOnce) {
    // Binding to port 0 finds a free port, and closing the acceptor leaves that port without a
    // listener, so connecting to it is refused.
    boost::asio::ip::tcp::acceptor probe(io_, {boost::asio::ip::make_address("127.0.0.1"), 0});
    std::string freePort = std::to_string(probe.local_endpoint().port());
    probe.close();
    struct Case {
        std::string url;
        std::string reasonPart;
    };
    std::vector<Case> cases{{"ws://127.0.0.1:" + freePort + "/", "refused"},
                            {plainUrl("/reject"), "WebSocket upgrade refused: HTTP 403"},
                            {"http://127.0.0.1:" + freePort + "/", "invalid URL"},
                            {"ws://", "invalid URL"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        BeastWebSocket socket(io_);
        Events events;
        socket.connect(c.url, events.handlers());
        // Even an invalid URL, which needs no network to detect, is reported from the loop. A
        // caller can thus finish its own setup after connect() before onClose arrives.
        EXPECT_TRUE(events.closes.empty()) << "onClose ran inside connect()";
        ASSERT_TRUE(IoLoop::drain(io_));
        EXPECT_EQ(events.opens, 0);
        ASSERT_EQ(events.closes.size(), 1u);
        EXPECT_NE(events.closes[0].find(c.reasonPart), std::string::npos) << events.closes[0];
    }
}

TEST_F(WebSocketTest, CloseDuringConnectSilencesCallbacks) {
    BeastWebSocket socket(io_);
    Events events;
    socket.connect("wss://localhost:" + std::to_string((*tls_)->port) + "/", events.handlers());
    // poll() runs only handlers that are ready and does not wait for the network, so close() meets
    // the attempt part-way.
    io_.poll();
    socket.close();
    ASSERT_TRUE(IoLoop::drain(io_));
    EXPECT_EQ(events.opens, 0);
    EXPECT_TRUE(events.closes.empty());
}

// Each refused case changes one thing against the trusted one: "untrusted root" keeps the server
// and swaps the CA, "wrong host name" keeps the CA and swaps the server. The expected reason then
// shows which check failed. "trusted by IP" needs the certificate to cover the address as well as
// the name.
TEST_F(WebSocketTest, SecureConnectionsVerifyTrustAndName) {
    struct Case {
        std::string name;
        std::string host;
        bool wrongNameServer;
        std::string extraCa;
        std::string reasonPart;  // empty: must open and echo
    };
    std::vector<Case> cases{
        {"trusted", "localhost", false, ca_->caFile, ""},
        {"trusted by IP", "127.0.0.1", false, ca_->caFile, ""},
        {"untrusted root", "localhost", false, ca_->otherCaFile, "certificate verify failed"},
        {"wrong host name", "localhost", true, ca_->caFile, "hostname mismatch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebSocketOptions options;
        options.extraCaFile = c.extraCa;
        platform::BeastWebSocketFactory factory(io_, options);
        auto socket = factory.create();
        Events events;
        int port = c.wrongNameServer ? (*wrongName_)->port : (*tls_)->port;
        socket->connect("wss://" + c.host + ":" + std::to_string(port) + "/secure", events.handlers());
        ASSERT_TRUE(IoLoop::runUntil(io_, [&] { return events.opens == 1 || !events.closes.empty(); }));
        if (!c.reasonPart.empty()) {
            EXPECT_EQ(events.opens, 0);
            ASSERT_EQ(events.closes.size(), 1u);
            EXPECT_NE(events.closes[0].find(c.reasonPart), std::string::npos) << events.closes[0];
            continue;
        }
        // gtest builds the message only on failure. The wait above has then ended without an open,
        // so `closes` has an entry to print.
        ASSERT_EQ(events.opens, 1) << events.closes[0];
        socket->send("secret handshake");
        ASSERT_TRUE(IoLoop::runUntil(io_, [&] { return !events.messages.empty(); }));
        EXPECT_EQ(events.messages[0], "secret handshake");
        // Destroying the socket and draining the loop lets cancelled operations finish while
        // `events`, which the handlers point to, still exists.
        socket.reset();
        ASSERT_TRUE(IoLoop::drain(io_));
    }
}

}  // namespace

namespace {

TEST_F(WebSocketTest, SharedTrustStoreIsReadOnFirstSecureAddress) {
    platform::tls::LazyTlsContext tls(ca_->caFile);
    platform::BeastWebSocketFactory factory(io_, {}, tls);
    auto plain = factory.create();
    Events plainEvents;
    plain->connect(plainUrl("/"), plainEvents.handlers());
    ASSERT_TRUE(IoLoop::runUntil(io_, [&] { return plainEvents.opens == 1 || !plainEvents.closes.empty(); }));
    EXPECT_EQ(plainEvents.opens, 1);
    EXPECT_FALSE(tls.made()) << "a plain address read the trust store";

    auto secure = factory.create();
    Events events;
    secure->connect("wss://localhost:" + std::to_string((*tls_)->port) + "/secure", events.handlers());
    ASSERT_TRUE(IoLoop::runUntil(io_, [&] { return events.opens == 1 || !events.closes.empty(); }));
    EXPECT_EQ(events.opens, 1) << (events.closes.empty() ? "" : events.closes[0]);
    EXPECT_TRUE(tls.made());
    plain.reset();
    secure.reset();
    ASSERT_TRUE(IoLoop::drain(io_));
}

}  // namespace
