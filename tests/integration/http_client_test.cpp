/*
 * Runs BeastHttpClient against real Node servers on loopback and checks both what reaches the
 * server and what the callback gets back. The suite starts three servers once: plain HTTP, TLS
 * with a certificate that fits the host, and TLS with one that names another host. Single requests
 * go through exchange and exchangeWith, which turn the test's io_context until the answer is in
 * and check the callback rules on the way. Tests of concurrency, the shared body cap and
 * destruction call send themselves and drive the loop. An HTTP error keeps its status with an
 * empty error text; a refused connection, failed TLS check or timeout gives status 0 and a text.
 */
#include "platform/http/BeastHttpClient.h"
#include "support/ChildProcess.h"
#include "support/IoLoop.h"
#include "support/TestCa.h"
#include "support/TestPaths.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <thread>

namespace {

using platform::BeastHttpClient;
using platform::HttpClientOptions;
using platform::HttpRequest;
using platform::HttpResponse;
using testsupport::ChildProcess;
using testsupport::IoLoop;

// A running fixture together with the port it reported, kept as a pair because the port means
// something only while that process listens.
struct Server {
    ChildProcess process;
    int port;
};

// Starts the fixture and waits for its port line, so a returned server already accepts
// connections. With --cert and --key it speaks TLS, otherwise plain HTTP. A fixture that reports
// no port gives nullopt, which SetUp turns into a test failure.
std::optional<Server> startServer(std::vector<std::string> extraArgs = {}) {
    std::vector<std::string> argv{"node", testsupport::sourceDir() + "/tests/fixtures/http_server.js"};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    auto process = ChildProcess::start(argv);
    auto line = process.readLineMatching(std::regex("^listening [0-9]+$"), 30);
    if (!line) return std::nullopt;
    // For "listening 4312" the space is at index 9, so the number is read from index 10. The regex
    // has already made sure that only digits follow.
    int port = std::stoi(line->substr(line->find(' ') + 1));
    return Server{std::move(process), port};
}

// Lower-case hex SHA-256, to compare with the digest the server took of the bytes it received.
std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    // High half of the byte first: 0xAF gives 'a' (10) and then 'f' (15). The digest bytes are
    // unsigned, so the shift cannot bring in a sign and the index stays within 0 to 15.
    for (unsigned int i = 0; i < size; ++i) out += {hex[digest[i] >> 4], hex[digest[i] & 15]};
    return out;
}

class HttpClientTest : public ::testing::Test {
protected:
    // The order matters: the directory holds the CA's files, and both TLS servers are given
    // certificate and key paths that the CA has to have written first.
    static void SetUpTestSuite() {
        // A writable array, since mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/tablorix-http-XXXXXX";
        dir_ = new std::filesystem::path(mkdtemp(pattern));
        ca_ = new testsupport::TestCa(testsupport::TestCa::create(*dir_));
        plain_ = new std::optional<Server>(startServer());
        tls_ = new std::optional<Server>(startServer({"--cert", ca_->serverCertFile, "--key", ca_->serverKeyFile}));
        wrongName_ = new std::optional<Server>(
            startServer({"--cert", ca_->wrongNameCertFile, "--key", ca_->wrongNameKeyFile}));
    }

    // The servers go before the directory their certificates lie in, and dir_ itself is deleted
    // last because remove_all still reads the path through it.
    static void TearDownTestSuite() {
        delete plain_;
        delete tls_;
        delete wrongName_;
        delete ca_;
        std::filesystem::remove_all(*dir_);
        delete dir_;
    }

    // A fatal failure here keeps googletest from running the test body, which is why the tests and
    // plainUrl dereference the optionals without a check.
    void SetUp() override {
        ASSERT_TRUE(*plain_ && *tls_ && *wrongName_) << "fixture servers did not start";
    }

    static std::string plainUrl(const std::string& target) {
        return "http://127.0.0.1:" + std::to_string((*plain_)->port) + target;
    }

    // One client for one request. It may die on return because exchangeWith has by then waited for
    // the callback and drained the loop.
    HttpResponse exchange(HttpRequest request, HttpClientOptions options = {}) {
        BeastHttpClient client(io_, std::move(options));
        return exchangeWith(client, std::move(request));
    }

    // Sends one request and waits for its answer, holding the client to its callback contract: not
    // from inside send, on the thread that runs the loop, and exactly once. Since each test that
    // uses it gets these checks, failures such as an invalid URL are covered by them too.
    HttpResponse exchangeWith(BeastHttpClient& client, HttpRequest request) {
        std::optional<HttpResponse> response;
        int calls = 0;
        client.send(std::move(request), [&](HttpResponse r) {
            ++calls;
            EXPECT_EQ(std::this_thread::get_id(), testThread_);
            response = std::move(r);
        });
        // Nothing has run the loop yet, so a call counted here can only have come from send
        // itself.
        EXPECT_EQ(calls, 0) << "callback ran inside send()";
        EXPECT_TRUE(IoLoop::runUntil(io_, [&] { return response.has_value(); }));
        // Running on after the answer gives a second callback the chance to show up in the count
        // below.
        EXPECT_TRUE(IoLoop::drain(io_));
        EXPECT_EQ(calls, 1);
        // The checks above do not stop the test, so a missing answer becomes a default response
        // rather than a read of an empty optional.
        return response.value_or(HttpResponse{});
    }

    // The server's description of the request it received. Parsing is set not to throw: a body
    // that is not JSON gives a discarded value, which the callers catch with is_object.
    static nlohmann::json echoOf(const HttpResponse& response) {
        EXPECT_TRUE(response.ok) << response.error;
        return nlohmann::json::parse(response.body, nullptr, false);
    }

    boost::asio::io_context io_;
    // googletest builds a new fixture object for each test on the thread that runs it, so this is
    // the thread that later turns io_.
    std::thread::id testThread_ = std::this_thread::get_id();

    // Shared by the whole suite: set in SetUpTestSuite and valid until TearDownTestSuite, while
    // io_ is new for each test.
    static inline std::filesystem::path* dir_;
    static inline testsupport::TestCa* ca_;
    static inline std::optional<Server>* plain_;
    static inline std::optional<Server>* tls_;
    static inline std::optional<Server>* wrongName_;
};

// A request and what the server should report of it.
struct EchoCase {
    std::string name;
    HttpRequest request;
    std::string method;
    std::string contentType;  // empty: no Content-Type header expected
    std::string body;
};

TEST_F(HttpClientTest, RequestFormsArriveAsBuilt) {
    // The %20 has to arrive as written; a client that decoded or re-encoded the target would
    // change the query.
    std::string url = plainUrl("/echo?x=1&y=%20");
    // The form case covers the three kinds of escaping: a space becomes '+', the rupee sign
    // becomes its three UTF-8 bytes %E2%82%B9, and '&' becomes %26 so that it does not start a new
    // field. The literal is split after \xB9 because a hex escape would otherwise take the
    // following 5 as one more digit.
    std::vector<EchoCase> cases{
        {"get", HttpRequest::get(url), "GET", "", ""},
        {"form", HttpRequest::form(url, {{"name", "Asha K"}, {"amount", "\xE2\x82\xB9" "5&6"}}), "POST",
         "application/x-www-form-urlencoded", "name=Asha+K&amount=%E2%82%B95%266"},
        {"raw put", HttpRequest::raw("PUT", url, "application/json", "{\"seat\":2}"), "PUT", "application/json",
         "{\"seat\":2}"},
        {"raw delete", HttpRequest::raw("DELETE", url, "", ""), "DELETE", "", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.request.header("X-Trace", "t-" + c.name);
        auto echo = echoOf(exchange(c.request));
        ASSERT_TRUE(echo.is_object());
        EXPECT_EQ(echo["method"], c.method);
        EXPECT_EQ(echo["path"], "/echo");
        EXPECT_EQ(echo["query"], "?x=1&y=%20");
        EXPECT_EQ(echo["body"], c.body);
        EXPECT_EQ(echo["bodyLength"], c.body.size());
        const auto& headers = echo["headers"];
        EXPECT_EQ(headers["x-trace"], "t-" + c.name);
        EXPECT_EQ(headers["host"], "127.0.0.1:" + std::to_string((*plain_)->port));
        EXPECT_EQ(headers["user-agent"], HttpClientOptions{}.userAgent);
        if (c.contentType.empty()) EXPECT_FALSE(headers.contains("content-type"));
        else EXPECT_EQ(headers["content-type"], c.contentType);
    }
}

TEST_F(HttpClientTest, MultipartUploadCarriesOneIntactPart) {
    std::string bytes;
    // 7 and 256 share no factor, so the low byte runs through all 256 values every 256 steps. The
    // upload therefore holds NUL, CR and LF, which text handling would cut or alter.
    for (int i = 0; i < 70000; ++i) bytes += static_cast<char>(i * 7);
    // A line shaped like a multipart delimiter, which must stay content. It brings the upload to
    // 70022 bytes.
    bytes += "\r\n--not-the-boundary\r\n";
    auto response = exchange(HttpRequest::multipart(plainUrl("/multipart"), "avatar", "me.png", "image/png", bytes));
    auto part = echoOf(response);
    ASSERT_TRUE(part.is_object()) << response.body;
    EXPECT_EQ(part["fieldName"], "avatar");
    EXPECT_EQ(part["fileName"], "me.png");
    EXPECT_EQ(part["contentType"], "image/png");
    EXPECT_EQ(part["length"], bytes.size());
    EXPECT_EQ(part["sha256"], sha256Hex(bytes));
}

// A completed exchange with a 4xx or 5xx status is not ok, yet its error text stays empty; that is
// how a caller tells it from a transport failure.
TEST_F(HttpClientTest, ErrorStatusKeepsStatusAndBody) {
    for (int status : {400, 401, 404, 500, 503}) {
        SCOPED_TRACE(status);
        auto response = exchange(HttpRequest::get(plainUrl("/status/" + std::to_string(status))));
        EXPECT_FALSE(response.ok);
        EXPECT_EQ(response.status, status);
        EXPECT_EQ(response.body, "status " + std::to_string(status));
        EXPECT_EQ(response.error, "");
    }
}

// ok is true for a 302 as well, so a caller that needs a 2xx answer has to look at the status.
TEST_F(HttpClientTest, RedirectIsReturnedNotFollowed) {
    auto response = exchange(HttpRequest::get(plainUrl("/redirect")));
    EXPECT_TRUE(response.ok);
    EXPECT_EQ(response.status, 302);
    EXPECT_EQ(response.body, "moved");
}

TEST_F(HttpClientTest, RefusedConnectionReportsTransportError) {
    // Binding to port 0 lets the system pick an unused port; once the acceptor is closed nothing
    // listens there and the connection is refused.
    boost::asio::ip::tcp::acceptor probe(io_, {boost::asio::ip::make_address("127.0.0.1"), 0});
    int freePort = probe.local_endpoint().port();
    probe.close();
    auto response = exchange(HttpRequest::get("http://127.0.0.1:" + std::to_string(freePort) + "/"));
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.status, 0);
    EXPECT_NE(response.error.find("refused"), std::string::npos) << response.error;
}

TEST_F(HttpClientTest, InvalidUrlFailsAsynchronously) {
    // No scheme, a scheme other than http or https, and a port above 65535.
    for (std::string url : {"not a url", "ftp://127.0.0.1/", "http://127.0.0.1:99999/"}) {
        SCOPED_TRACE(url);
        auto response = exchange(HttpRequest::get(url));
        EXPECT_FALSE(response.ok);
        EXPECT_EQ(response.status, 0);
        EXPECT_EQ(response.error, "invalid URL");
    }
}

TEST_F(HttpClientTest, HeaderWithLineBreakIsRefused) {
    auto request = HttpRequest::get(plainUrl("/echo"));
    // Written out as it is, the CR LF would end this header line and make X-Injected a header of
    // its own. The refusal comes through the callback, not from header().
    request.header("X-Evil", "a\r\nX-Injected: 1");
    auto response = exchange(request);
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.error, "invalid request header");
}

TEST_F(HttpClientTest, BodyLimitIsEnforced) {
    struct Case {
        std::string target;
        bool ok;
    };
    HttpClientOptions options;
    // The limit is inclusive: 100000 bytes pass and 100001 fail. A chunked body announces no total
    // length, so there the limit has to hold against the bytes that actually arrive.
    options.maxBodyBytes = 100000;
    for (const auto& c : {Case{"/bytes?n=100000", true}, Case{"/bytes?n=100001", false},
                          Case{"/bytes?n=100000&chunked=1", true}, Case{"/bytes?n=3000000&chunked=1", false}}) {
        SCOPED_TRACE(c.target);
        auto response = exchange(HttpRequest::get(plainUrl(c.target)), options);
        EXPECT_EQ(response.ok, c.ok) << response.error;
        if (c.ok) EXPECT_EQ(response.body.size(), 100000u);
        else EXPECT_NE(response.error.find("exceeds 100000 bytes"), std::string::npos) << response.error;
    }
}

TEST_F(HttpClientTest, TimeoutEndsTheExchange) {
    HttpClientOptions options;
    // Far below the 30000 ms the server is asked to wait, so only the client's own timeout can end
    // this exchange.
    options.timeoutSeconds = 0.2;
    auto response = exchange(HttpRequest::get(plainUrl("/slow?ms=30000")), options);
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.status, 0);
    EXPECT_NE(response.error.find("timed out"), std::string::npos) << response.error;
}

TEST_F(HttpClientTest, TlsTrustAndNameChecks) {
    struct Case {
        std::string name;
        std::string host;
        bool wrongNameServer;
        std::string extraCa;
        bool ok;
        std::string errorPart;
    };
    // The two mismatch cases trust the right root and fail on the name alone; the two verify cases
    // use the right name and fail on the root alone. Each check is thus seen to work without the
    // other.
    std::vector<Case> cases{
        {"trusted by name", "localhost", false, ca_->caFile, true, ""},
        {"trusted by IP", "127.0.0.1", false, ca_->caFile, true, ""},
        {"system roots only", "localhost", false, "", false, "certificate verify failed"},
        {"unrelated root", "localhost", false, ca_->otherCaFile, false, "certificate verify failed"},
        {"name mismatch", "localhost", true, ca_->caFile, false, "mismatch"},
        {"IP not in certificate", "127.0.0.1", true, ca_->caFile, false, "mismatch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int port = c.wrongNameServer ? (*wrongName_)->port : (*tls_)->port;
        HttpClientOptions options;
        // Left empty, it adds no root, and the test CA is unknown to the system's own.
        options.extraCaFile = c.extraCa;
        auto response =
            exchange(HttpRequest::raw("POST", "https://" + c.host + ":" + std::to_string(port) + "/echo",
                                      "text/plain", "over tls"),
                     options);
        EXPECT_EQ(response.ok, c.ok) << response.error;
        if (c.ok) {
            auto echo = nlohmann::json::parse(response.body, nullptr, false);
            EXPECT_EQ(echo["body"], "over tls");
            EXPECT_EQ(echo["headers"]["host"], c.host + ":" + std::to_string(port));
        } else {
            // The handshake fails before any HTTP is exchanged, so there is no status to report.
            EXPECT_EQ(response.status, 0);
            EXPECT_NE(response.error.find(c.errorPart), std::string::npos) << response.error;
        }
    }
}

// Clients that share one context also share its trust store, which is loaded at the first https
// address and not when a client is built. Sharing must not loosen the name check, nor carry trust
// over to a client with another context.
TEST_F(HttpClientTest, SharedTrustStoreIsReadOnFirstTlsAddressAndStillChecksPeers) {
    platform::tls::LazyTlsContext tls(ca_->caFile);
    BeastHttpClient client(io_, {}, tls);
    BeastHttpClient other(io_, {}, tls);
    auto tlsUrl = [](const std::string& host, const std::optional<Server>& server) {
        return "https://" + host + ":" + std::to_string(server->port) + "/echo";
    };
    EXPECT_TRUE(exchangeWith(client, HttpRequest::get(plainUrl("/echo"))).ok);
    EXPECT_FALSE(tls.made()) << "a plain address read the trust store";

    auto trusted = exchangeWith(client, HttpRequest::get(tlsUrl("localhost", *tls_)));
    EXPECT_TRUE(trusted.ok) << trusted.error;
    ASSERT_TRUE(tls.made());
    // Kept to compare after the second client's handshake: the same context means that the store
    // was not loaded again.
    auto context = tls.get();
    auto wrongName = exchangeWith(other, HttpRequest::get(tlsUrl("localhost", *wrongName_)));
    EXPECT_FALSE(wrongName.ok);
    EXPECT_NE(wrongName.error.find("mismatch"), std::string::npos) << wrongName.error;
    EXPECT_EQ(tls.get(), context) << "the store was read twice";

    platform::tls::LazyTlsContext unrelated(ca_->otherCaFile);
    BeastHttpClient stranger(io_, {}, unrelated);
    auto unknownRoot = exchangeWith(stranger, HttpRequest::get(tlsUrl("localhost", *tls_)));
    EXPECT_FALSE(unknownRoot.ok);
    EXPECT_NE(unknownRoot.error.find("certificate verify failed"), std::string::npos) << unknownRoot.error;
}

// The second connection to a server resumes the first one's session, from any client sharing the
// context; a connection to another server makes its own full handshake, with its own checks.
TEST_F(HttpClientTest, ConnectionsToOneServerResumeTheFirstSession) {
    // A context of its own, so no session from another test can make the first connection look
    // resumed.
    platform::tls::LazyTlsContext tls(ca_->caFile);
    BeastHttpClient rest(io_, {}, tls);
    BeastHttpClient other(io_, {}, tls);
    auto url = "https://localhost:" + std::to_string((*tls_)->port) + "/echo";
    EXPECT_EQ(echoOf(exchangeWith(rest, HttpRequest::get(url)))["sessionReused"], false);
    EXPECT_EQ(echoOf(exchangeWith(rest, HttpRequest::get(url)))["sessionReused"], true);
    EXPECT_EQ(echoOf(exchangeWith(other, HttpRequest::get(url)))["sessionReused"], true);

    // Same host name, different port: a session remembered by host name alone would be offered to
    // the wrong server here.
    auto wrongName = exchangeWith(other, HttpRequest::get("https://localhost:" + std::to_string((*wrongName_)->port) + "/echo"));
    EXPECT_FALSE(wrongName.ok);
    EXPECT_NE(wrongName.error.find("mismatch"), std::string::npos) << wrongName.error;
}

// With the CA file given in the options, a missing file shows when the client is built, not at the
// first request.
TEST_F(HttpClientTest, MissingCaFileThrows) {
    HttpClientOptions options;
    options.extraCaFile = (*dir_ / "absent.pem").string();
    EXPECT_THROW(BeastHttpClient(io_, options), std::runtime_error);
}

TEST_F(HttpClientTest, ExchangesRunConcurrently) {
    BeastHttpClient client(io_);
    constexpr int kCount = 5;
    std::vector<std::string> completed;
    // The server answers none until all of them are open at once: serial exchanges would get
    // a 504 from the first after its wait.
    for (int i = 0; i < kCount; ++i) {
        std::string tag = std::to_string(i);
        client.send(HttpRequest::get(plainUrl("/barrier?group=concurrent&n=" + std::to_string(kCount) + "&tag=" + tag)),
                    [&completed, tag](HttpResponse r) {
                        EXPECT_EQ(r.status, 200) << r.error << r.body;
                        auto body = nlohmann::json::parse(r.body, nullptr, false);
                        // The server's tag, then the tag this callback was made for, then how many
                        // requests were open together. "33 5" is right; "34 5" would mean that an
                        // answer reached the wrong callback.
                        completed.push_back(body.value("tag", "?") + tag + " " + std::to_string(body.value("together", 0)));
                    });
    }
    ASSERT_TRUE(IoLoop::runUntil(io_, [&] { return completed.size() == kCount; }));
    // The order in which the answers come is left open.
    std::sort(completed.begin(), completed.end());
    EXPECT_EQ(completed, (std::vector<std::string>{"00 5", "11 5", "22 5", "33 5", "44 5"}));
}

TEST_F(HttpClientTest, DestroyingClientDropsPendingCallbacks) {
    // The TLS exchange may fail inside poll() already when the client is slow beside the server
    // (under an emulator): that answer is due. None may come after it: not from a send, not
    // from the destructor, not once the client is gone.
    bool polled = false;
    // Declared outside the block, as is the lambda, so that a callback arriving after the client
    // is gone could still be counted.
    int late = 0;
    auto count = [&](HttpResponse) { late += polled ? 1 : 0; };
    {
        BeastHttpClient client(io_);
        client.send(HttpRequest::get(plainUrl("/slow?ms=30000")), count);
        client.send(HttpRequest::get("https://localhost:" + std::to_string((*tls_)->port) + "/echo"), count);
        // Runs what is ready without waiting, so that the client is destroyed with exchanges under
        // way and not merely queued.
        io_.poll();
        polled = true;
        // This failure is reported through the loop, which does not run again before the block
        // ends, so the client dies with the answer still due.
        client.send(HttpRequest::get("bad url"), count);
    }
    // Runs the handlers left in io_ now that the client is gone; a callback among them would raise
    // late.
    EXPECT_TRUE(IoLoop::drain(io_, 10));
    EXPECT_EQ(late, 0);
}

}  // namespace

namespace {

// Interim answers (1xx) come before the final one on the same connection; only the final one
// is the answer, and a connection that gives none has failed.
TEST_F(HttpClientTest, InterimAnswersAreSkippedAndNoFinalAnswerIsAFailure) {
    struct Case {
        std::string target;
        bool ok;
        int status;
    };
    HttpClientOptions options;
    // Ends the silence case, where the server sends 100 and then nothing more.
    options.timeoutSeconds = 2;
    // 101 is the exception among the 1xx codes: it switches protocols, which this request never
    // asked for, so it counts as a failure even with a final answer behind it.
    for (const auto& c : {Case{"/interim?codes=100&then=final", true, 200}, Case{"/interim?codes=100,102,103&then=final", true, 200},
                          Case{"/interim?codes=100&then=close", false, 0}, Case{"/interim?codes=100&then=silence", false, 0},
                          Case{"/interim?codes=101&then=final", false, 0}}) {
        SCOPED_TRACE(c.target);
        auto response = exchange(HttpRequest::get(plainUrl(c.target)), options);
        EXPECT_EQ(response.ok, c.ok) << response.error;
        EXPECT_EQ(response.status, c.status);
        // The expected number of interim answers is the commas in the target plus one:
        // "100,102,103" has two commas and gives 3.
        if (c.ok) EXPECT_EQ(nlohmann::json::parse(response.body, nullptr, false).value("interim", 0),
                            std::count(c.target.begin(), c.target.end(), ',') + 1);
        else EXPECT_FALSE(response.error.empty());
    }
}

// Three endless bodies of 150 000 bytes under a cap of 400 000 together: one of them is refused,
// the two others go on, and what they held is free again once they end.
TEST_F(HttpClientTest, BodiesInFlightShareOneCap) {
    HttpClientOptions options;
    // Two bodies come to 300000 bytes and fit; the third would make 450000.
    options.maxBodyBytesInFlight = 400000;
    BeastHttpClient client(io_, options);
    std::vector<HttpResponse> done;
    for (int i = 0; i < 3; ++i)
        client.send(HttpRequest::get(plainUrl("/held?n=150000&tag=cap")), [&](HttpResponse r) { done.push_back(std::move(r)); });
    // The server holds the bodies open until the release request, so the first exchange to end
    // must be the refused one.
    ASSERT_TRUE(IoLoop::runUntil(io_, [&] { return !done.empty(); }));
    ASSERT_EQ(done.size(), 1u);
    EXPECT_FALSE(done[0].ok);
    EXPECT_NE(done[0].error.find("in flight would exceed 400000 bytes"), std::string::npos) << done[0].error;
    client.send(HttpRequest::get(plainUrl("/release?tag=cap")), [&](HttpResponse r) { done.push_back(std::move(r)); });
    // Four in all: the refusal, the answer to the release request and the two held bodies. The
    // last three may come in any order, so the checks below do not tie an index to a request.
    ASSERT_TRUE(IoLoop::runUntil(io_, [&] { return done.size() == 4; }));
    for (std::size_t i = 1; i < done.size(); ++i) EXPECT_TRUE(done[i].ok) << done[i].error;
    std::size_t full = 0;
    // Counts the bodies that arrived whole; each comparison adds 0 or 1.
    for (auto& r : done) full += r.body.size() == 150000;
    EXPECT_EQ(full, 2u);
    // A body that fits only once the held ones are gone.
    auto response = exchangeWith(client, HttpRequest::get(plainUrl("/bytes?n=390000")));
    EXPECT_TRUE(response.ok) << response.error;
    EXPECT_EQ(response.body.size(), 390000u);
}

}  // namespace
