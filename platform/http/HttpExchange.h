#pragma once
// One request/response over a fresh connection; Stream is beast::tcp_stream or its ssl_stream.

#include "platform/HttpClient.h"
#include "platform/http/HttpClientOptions.h"
#include "platform/http/Resolve.h"
#include "platform/http/TlsClient.h"
#include "platform/http/Url.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <spdlog/fmt/fmt.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace platform {

// Hides the stream type, so the client can keep TLS and plain exchanges in one list.
class HttpExchangeBase {
public:
    virtual ~HttpExchangeBase() = default;
    virtual void start() = 0;
    // Drops the callback and closes the connection.
    virtual void abandon() = 0;
};

template <class Stream>
class HttpExchange : public HttpExchangeBase, public std::enable_shared_from_this<HttpExchange<Stream>> {
    // Selects the TLS steps at compile time; the plain version contains no ssl_stream calls.
    static constexpr bool kTls = !std::is_same_v<Stream, boost::beast::tcp_stream>;
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    using Parser = boost::beast::http::response_parser<boost::beast::http::string_body>;

public:
    HttpExchange(boost::asio::io_context& io, std::shared_ptr<boost::asio::ssl::context> tls, Url url,
                 Request request, const HttpClientOptions& options, std::shared_ptr<HttpBodyBudget> budget,
                 HttpCallback done)
        : io_(io), tls_(std::move(tls)), resolver_(io), stream_(makeStream(io, tls_.get())), deadline_(io), url_(std::move(url)),
          request_(std::move(request)), options_(options), budget_(std::move(budget)), done_(std::move(done)) {
        newParser();
    }

    ~HttpExchange() override { release(); }

    void start() override {
        auto self = this->shared_from_this();
        deadline_.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(options_.timeoutSeconds)));
        deadline_.async_wait([self](boost::system::error_code ec) { self->onDeadline(ec); });
        resolveHost(io_, resolver_, url_.host, url_.port,
                    [self](boost::system::error_code ec, boost::asio::ip::tcp::resolver::results_type r) {
                        self->onResolve(ec, std::move(r));
                    });
    }

    void abandon() override {
        // Cleared before finish(), which then closes everything but finds no one to call.
        done_ = nullptr;
        finish({});
    }

private:
    // Interim (1xx) answers that may come before the final one.
    static constexpr int kMaxInterimAnswers = 16;

    // A parser reads one answer; an interim one is followed by another.
    void newParser() {
        parser_.emplace();
        parser_->body_limit(options_.maxBodyBytes);
        parser_->header_limit(64 * 1024);
        if (request_.method() == boost::beast::http::verb::head) parser_->skip(true);
    }

    static Stream makeStream(boost::asio::io_context& io, boost::asio::ssl::context* tls) {
        // The stream is constructed directly in the member it initialises.
        if constexpr (kTls) return Stream(io, *tls);
        else return Stream(io);
    }

    void onDeadline(boost::system::error_code ec) {
        // ec is set when finish() cancels the timer. The finished_ test covers a timer that had
        // already expired, with its handler queued, when the exchange ended.
        if (ec || finished_) return;
        fail(fmt::format("timed out after {} s", options_.timeoutSeconds));
    }

    void onResolve(boost::system::error_code ec, boost::asio::ip::tcp::resolver::results_type results) {
        // Cancelling cannot recall a handler that is already queued. Without this test such a
        // handler would start connecting for an exchange that is over.
        if (finished_) return;
        if (ec) return fail("cannot resolve " + url_.host + ": " + ec.message());
        if constexpr (kTls) {
            // Done before connecting, so a setup failure opens no connection.
            if (auto tlsError = tls::prepare(stream_.native_handle(), url_)) {
                return fail("TLS setup failed: " + tlsError.message());
            }
        }
        auto self = this->shared_from_this();
        // Tries the resolved addresses in turn until one accepts. It works on the TCP layer
        // because TLS starts only with the handshake.
        boost::beast::get_lowest_layer(stream_).async_connect(
            results, [self](boost::system::error_code ec, const auto&) { self->onConnect(ec); });
    }

    void onConnect(boost::system::error_code ec) {
        if (finished_) return;
        if (ec) return fail("cannot connect to " + url_.hostHeader() + ": " + ec.message());
        // A request goes out at once instead of waiting for the previous segment's ack.
        boost::system::error_code ignored;
        // An error is ignored because the option affects only speed, not correctness.
        boost::beast::get_lowest_layer(stream_).socket().set_option(boost::asio::ip::tcp::no_delay(true), ignored);
        if constexpr (kTls) {
            auto self = this->shared_from_this();
            stream_.async_handshake(boost::asio::ssl::stream_base::client,
                                    [self](boost::system::error_code ec) { self->onHandshake(ec); });
        } else {
            write();
        }
    }

    // Reached only for TLS streams; plain ones go from onConnect() straight to write().
    void onHandshake(boost::system::error_code ec) {
        if (finished_) return;
        if constexpr (kTls) {
            if (ec) return fail(tls::describeHandshakeError(ec, stream_.native_handle()));
        }
        write();
    }

    void write() {
        auto self = this->shared_from_this();
        // request_ is a member because Beast reads from it until the write completes.
        boost::beast::http::async_write(stream_, request_,
                                        [self](boost::system::error_code ec, std::size_t) { self->onWrite(ec); });
    }

    void onWrite(boost::system::error_code ec) {
        if (finished_) return;
        if (ec) return fail("cannot send request: " + ec.message());
        readHeader();
    }

    void readHeader() {
        auto self = this->shared_from_this();
        boost::beast::http::async_read_header(
            stream_, buffer_, *parser_, [self](boost::system::error_code ec, std::size_t) { self->onHeader(ec); });
    }

    // Beast 1.74 loses the body_limit error for a Content-Length seen with the header, so it is checked here.
    // An interim answer (1xx) is skipped: the final one follows on the same connection. A
    // connection that ends before it has given no answer.
    void onHeader(boost::system::error_code ec) {
        if (finished_) return;
        if (ec) return readFailed(ec);
        int status = static_cast<int>(parser_->get().result_int());
        if (status >= 100 && status < 200) return onInterim(status);
        auto length = parser_->content_length();
        if (length && *length > options_.maxBodyBytes) return readFailed(boost::beast::http::error::body_limit);
        // A body of known length is held whole at once: it is charged before it is read.
        if (length && !charge(static_cast<std::size_t>(*length))) return overBudget();
        readBody();
    }

    void onInterim(int status) {
        if (status == 101) return fail("unexpected 101 Switching Protocols");
        if (++interimAnswers_ > kMaxInterimAnswers) return fail("no final answer after " + std::to_string(kMaxInterimAnswers) + " interim answers");
        newParser();
        readHeader();
    }

    void readBody() {
        if (parser_->is_done()) return onRead({});
        auto self = this->shared_from_this();
        boost::beast::http::async_read_some(stream_, buffer_, *parser_,
                                            [self](boost::system::error_code ec, std::size_t) { self->onBodyPart(ec); });
    }

    void onBodyPart(boost::system::error_code ec) {
        if (finished_) return;
        if (ec) return readFailed(ec);
        if (!charge(parser_->get().body().size())) return overBudget();
        readBody();
    }

    // Takes this exchange's body up to `bytes` in the client's budget; false when it would pass it.
    bool charge(std::size_t bytes) {
        if (bytes <= charged_) return true;
        std::size_t more = bytes - charged_;
        if (budget_->used + more > options_.maxBodyBytesInFlight) return false;
        budget_->used += more;
        charged_ = bytes;
        return true;
    }

    void release() {
        budget_->used -= std::min(budget_->used, charged_);
        charged_ = 0;
    }

    void overBudget() {
        fail("response bodies in flight would exceed " + std::to_string(options_.maxBodyBytesInFlight) + " bytes");
    }

    // Gives the size limit its own message, whether it was found from the header or while reading
    // the body.
    void readFailed(boost::system::error_code ec) {
        if (ec == boost::beast::http::error::body_limit) {
            return fail("response body exceeds " + std::to_string(options_.maxBodyBytes) + " bytes");
        }
        fail("cannot read response: " + ec.message());
    }

    void onRead(boost::system::error_code ec) {
        if (finished_) return;
        if (ec) return readFailed(ec);
        auto message = parser_->release();
        HttpResponse response;
        response.status = static_cast<int>(message.result_int());
        response.ok = response.status < 400;
        response.body = std::move(message.body());
        finish(std::move(response));
    }

    // Only error is filled in; the other fields keep their defaults.
    void fail(std::string error) {
        HttpResponse response;
        response.error = std::move(error);
        finish(std::move(response));
    }

    void finish(HttpResponse response) {
        if (finished_) return;
        finished_ = true;
        release();
        deadline_.cancel();
        resolver_.cancel();
        boost::system::error_code ignored;
        // One exchange per connection (Connection: close), so no TLS close_notify round trip is awaited.
        boost::beast::get_lowest_layer(stream_).socket().close(ignored);
        if (!done_) return;
        auto done = std::move(done_);
        done_ = nullptr;
        done(std::move(response));
    }

    boost::asio::io_context& io_;
    std::shared_ptr<boost::asio::ssl::context> tls_;
    boost::asio::ip::tcp::resolver resolver_;
    Stream stream_;
    boost::asio::steady_timer deadline_;
    Url url_;
    Request request_;
    HttpClientOptions options_;
    std::shared_ptr<HttpBodyBudget> budget_;
    HttpCallback done_;
    boost::beast::flat_buffer buffer_;
    std::optional<Parser> parser_;
    std::size_t charged_ = 0;  // this exchange's part of the budget
    int interimAnswers_ = 0;
    bool finished_ = false;
};

}  // namespace platform
