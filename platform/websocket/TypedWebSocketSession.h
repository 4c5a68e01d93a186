/*
 * Carries one client connection from name lookup to close, as a chain of asynchronous steps on the
 * io_context. start() leads through resolve, connect, an optional TLS handshake and the HTTP
 * upgrade; then readNext(), onRead() and deliver() loop, with FrameReader calling back into the
 * sink methods. Outgoing frames pass through queueFrame(), flush() and onWrite(). Completion
 * handlers hold a shared pointer to the session and check state_ before using the stream. Nothing
 * is locked, so calls must not run concurrently with the io_context's handlers.
 */
#pragma once
// WebSocketSession over a concrete stream: beast::tcp_stream or beast::ssl_stream<beast::tcp_stream>.
// Beast does the HTTP upgrade; the frames are read and written here, a whole read buffer at a time.

#include "platform/Log.h"
#include "platform/http/TlsClient.h"
#include "platform/http/Resolve.h"
#include "platform/http/Url.h"
#include "platform/websocket/FrameCodec.h"
#include "platform/websocket/WebSocketOptions.h"
#include "platform/websocket/WebSocketSession.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace platform {

// Must be owned by a shared_ptr, because start(), failLater() and the steps after them call
// shared_from_this(). An object serves a single connection, since reader_ and the close flags are
// not reset.
template <class NextLayer>
class TypedWebSocketSession : public WebSocketSession,
                              private websocket::FrameSink,
                              public std::enable_shared_from_this<TypedWebSocketSession<NextLayer>> {
    static constexpr bool kTls = !std::is_same_v<NextLayer, boost::beast::tcp_stream>;
    using ErrorCode = boost::system::error_code;
    using Handlers = std::shared_ptr<const WebSocketHandlers>;
    // Connecting lasts from start() until the 101 is accepted. Closing still reads and writes, to
    // finish the close exchange; Closed is set only by abort().
    enum class State { Idle, Connecting, Open, Closing, Closed };

public:
    TypedWebSocketSession(boost::asio::io_context& io, std::shared_ptr<boost::asio::ssl::context> tls,
                          const WebSocketOptions& options)
        : io_(io), tls_(std::move(tls)), resolver_(io), closeTimer_(io), options_(options),
          reader_(options.maxMessageBytes) {
        // The TLS variant dereferences tls, so it must not be null there; the plain one ignores
        // it.
        if constexpr (kTls) stream_.emplace(io, *tls_);
        else stream_.emplace(io);
    }

    void start(const Url& url, WebSocketHandlers handlers) override {
        url_ = url;
        handlers_ = std::make_shared<const WebSocketHandlers>(std::move(handlers));
        state_ = State::Connecting;
        auto self = this->shared_from_this();
        // The deadline counts from here, so time spent on the lookup comes off what the TCP
        // connect and TLS handshake have left.
        boost::beast::get_lowest_layer(*stream_).expires_after(timeout());
        resolveHost(io_, resolver_, url_.host, url_.port,
                    [self](ErrorCode ec, boost::asio::ip::tcp::resolver::results_type results) {
                        self->onResolve(ec, std::move(results));
                    });
    }

    // Posted so that onClose does not run inside the caller's connect(). A close() before then
    // sets Closed, and end() returns at once.
    void failLater(std::string reason, WebSocketHandlers handlers) override {
        handlers_ = std::make_shared<const WebSocketHandlers>(std::move(handlers));
        state_ = State::Connecting;
        boost::asio::post(io_, [self = this->shared_from_this(), reason = std::move(reason)] { self->end(reason); });
    }

    void send(std::string text) override {
        if (state_ != State::Open) return;
        queueFrame(websocket::Opcode::Text, text);
    }

    void ping() override {
        if (state_ == State::Open && !closeSent_) queueFrame(websocket::Opcode::Ping, {});
    }

    // Dropping the handlers first is what makes the shutdown silent. An open session goes through
    // the close handshake, a connecting one is cut off at once, and one already closing just
    // finishes.
    void close() override {
        handlers_.reset();
        if (state_ == State::Open) {
            state_ = State::Closing;
            startCloseHandshake();
            return;
        }
        if (state_ == State::Connecting) abort();
    }

private:
    // Cancelled steps still have their handlers run, by which time stream_ may be empty; the
    // connection steps check this before using it.
    bool stopped() const { return state_ == State::Closed || state_ == State::Closing; }

    void onResolve(ErrorCode ec, boost::asio::ip::tcp::resolver::results_type results) {
        if (stopped()) return;
        if (ec) return end("cannot resolve " + url_.host + ": " + ec.message());
        if constexpr (kTls) {
            if (auto tlsError = tls::prepare(stream_->native_handle(), url_)) {
                return end("TLS setup failed: " + tlsError.message());
            }
        }
        auto self = this->shared_from_this();
        boost::beast::get_lowest_layer(*stream_).async_connect(
            results, [self](ErrorCode ec, const auto&) { self->onConnect(ec); });
    }

    void onConnect(ErrorCode ec) {
        if (stopped()) return;
        if (ec) return end("cannot connect to " + url_.hostHeader() + ": " + ec.message());
        // Each frame goes out at once instead of waiting for the previous segment's ack.
        ErrorCode ignored;
        boost::beast::get_lowest_layer(*stream_).socket().set_option(boost::asio::ip::tcp::no_delay(true), ignored);
        applyLiveness(boost::beast::get_lowest_layer(*stream_).socket().native_handle(), options_);
        if constexpr (kTls) {
            auto self = this->shared_from_this();
            stream_->async_handshake(boost::asio::ssl::stream_base::client,
                                             [self](ErrorCode ec) { self->onTlsHandshake(ec); });
        } else {
            upgrade();
        }
    }

    void onTlsHandshake(ErrorCode ec) {
        if (stopped()) return;
        if constexpr (kTls) {
            if (ec) return end(tls::describeHandshakeError(ec, stream_->native_handle()));
        }
        upgrade();
    }

    // The HTTP upgrade is ours so that frames arriving right behind the 101 stay in our buffer.
    void upgrade() {
        namespace http = boost::beast::http;
        // A fresh deadline that covers both sending the request and reading the response.
        boost::beast::get_lowest_layer(*stream_).expires_after(timeout());
        key_ = websocket::makeHandshakeKey();
        request_ = {};
        request_.method(http::verb::get);
        request_.target(url_.target);
        request_.version(11);
        request_.set(http::field::host, url_.hostHeader());
        request_.set(http::field::upgrade, "websocket");
        request_.set(http::field::connection, "Upgrade");
        request_.set(http::field::sec_websocket_key, key_);
        request_.set(http::field::sec_websocket_version, "13");
        request_.set(http::field::user_agent, options_.userAgent);
        auto self = this->shared_from_this();
        http::async_write(*stream_, request_, [self](ErrorCode ec, std::size_t) { self->onUpgradeSent(ec); });
    }

    void onUpgradeSent(ErrorCode ec) {
        if (stopped()) return;
        if (ec) return end("WebSocket handshake failed: " + ec.message());
        // A parser handles a single message, so a new one is built. The limits bound what a server
        // can make us hold before the upgrade is accepted.
        upgradeResponse_.emplace();
        upgradeResponse_->header_limit(16 * 1024);
        upgradeResponse_->body_limit(64 * 1024);
        auto self = this->shared_from_this();
        boost::beast::http::async_read(*stream_, handshakeBuffer_, *upgradeResponse_,
                                       [self](ErrorCode ec, std::size_t) { self->onUpgrade(ec); });
    }

    void onUpgrade(ErrorCode ec) {
        namespace http = boost::beast::http;
        if (stopped()) return;
        if (ec) return end("WebSocket handshake failed: " + ec.message());
        const auto& response = upgradeResponse_->get();
        if (response.result() != http::status::switching_protocols) {
            return end("WebSocket upgrade refused: HTTP " + std::to_string(response.result_int()));
        }
        if (!boost::beast::iequals(response[http::field::upgrade], "websocket") ||
            !http::token_list(response[http::field::connection]).exists("upgrade")) {
            return end("WebSocket handshake failed: not an upgrade response");
        }
        if (response[http::field::sec_websocket_accept] != websocket::handshakeAccept(key_)) {
            return end("WebSocket handshake failed: wrong Sec-WebSocket-Accept");
        }
        if (!response[http::field::sec_websocket_extensions].empty() ||
            !response[http::field::sec_websocket_protocol].empty()) {
            return end("WebSocket handshake failed: the server chose an extension or protocol we did not offer");
        }
        // An open socket may stay idle for long, so the handshake deadline must not remain armed;
        // closeTimer_ bounds the closing phase instead.
        boost::beast::get_lowest_layer(*stream_).expires_never();
        upgradeResponse_.reset();
        state_ = State::Open;
        log::info("websocket open: {}://{}{}", url_.scheme, url_.hostHeader(),
                  url_.target.substr(0, url_.target.find('?')));
        readBuffer_.reset(new char[kReadBufferBytes]);
        // The local copy keeps the callbacks alive if onOpen calls close(), which resets
        // handlers_. The state is then Closing, and reading goes on for the peer's close frame.
        if (auto handlers = handlers_; handlers && handlers->onOpen) handlers->onOpen();
        if (state_ == State::Closed) return;
        // Frames that came with the upgrade response.
        auto leftover = handshakeBuffer_.data();
        std::string early(static_cast<const char*>(leftover.data()), leftover.size());
        handshakeBuffer_ = {};
        // Called even with no early bytes, because deliver() arms the first read.
        deliver(early.data(), early.size());
    }

    // Every complete frame of one read is handled before the next read is armed.
    void readNext() {
        auto self = this->shared_from_this();
        stream_->async_read_some(boost::asio::buffer(readBuffer_.get(), kReadBufferBytes),
                                 [self](ErrorCode ec, std::size_t n) { self->onRead(ec, n); });
    }

    void onRead(ErrorCode ec, std::size_t n) {
        if (state_ == State::Closed) return;
        if (ec) return readFailed(ec);
        deliver(readBuffer_.get(), n);
    }

    void deliver(const char* bytes, std::size_t n) {
        auto handlers = handlers_;  // a handler may close or destroy the socket
        reader_.feed(bytes, n, *this);
        // While closing, reading goes on until the peer's close frame or a fault; after either,
        // the session waits only for its writes or the timer.
        if (state_ == State::Open || (state_ == State::Closing && !reader_.done())) readNext();
    }

    bool onText(const std::string& text) override {
        if (state_ == State::Closed) return false;
        if (handlers_ && handlers_->onMessage) handlers_->onMessage(text);
        // Closing still returns true, so frames after this one, including the peer's close, are
        // processed even if the handler called close().
        return state_ != State::Closed;
    }

    bool onBinary(std::size_t bytes) override {
        log::warn("websocket: binary message of {} bytes ignored", bytes);
        return true;
    }

    bool onPing(std::string_view payload) override {
        if (!closeSent_) queueFrame(websocket::Opcode::Pong, payload);
        return true;
    }

    bool onPong() override {
        if (state_ == State::Open && handlers_ && handlers_->onPong) handlers_->onPong();
        return state_ != State::Closed;
    }

    bool onClose(std::uint16_t code, std::string_view reason) override {
        peerClosed_ = true;
        // If the peer closes first, its code is echoed without the reason: 1000 with "bye" is
        // reported as "closed by peer: 1000 bye" and answered with 03 E8. A frame without a code
        // is answered with an empty one, since 1005 must not be sent.
        if (state_ == State::Open) {
            std::string text = "closed by peer: " + std::to_string(code) + (reason.empty() ? "" : " " + std::string(reason));
            sendClose(code == websocket::closecode::NoStatus ? std::string() : websocket::closePayload(code, {}));
            finishAfterFlush(std::move(text));
        } else if (!writing_) {
            // Our close frame is already out; with a write still in flight, onWrite() sees
            // peerClosed_ and ends the session instead.
            end(pendingEnd_.value_or("closed"));
        }
        return false;
    }

    void onFault(std::uint16_t code, const std::string& what) override {
        if (state_ != State::Open) return end(pendingEnd_.value_or("closed"));
        sendClose(websocket::closePayload(code, {}));
        finishAfterFlush(code == websocket::closecode::TooBig ? what : "protocol error: " + what);
    }

    void readFailed(ErrorCode ec) {
        if (state_ == State::Closing) return end(pendingEnd_.value_or("closed"));
        end("connection lost: " + ec.message());
    }

    void queueFrame(websocket::Opcode opcode, std::string_view payload) {
        // Frames go into pending_ in call order; while a write is in flight they collect there and
        // leave together in the next one.
        websocket::appendClientFrame(pending_, opcode, payload, masks_.next());
        if (!writing_) flush();
    }

    void sendClose(const std::string& payload) {
        if (closeSent_) return;
        closeSent_ = true;
        queueFrame(websocket::Opcode::Close, payload);
    }

    // Closing: the queued frames and the close frame go out, then the session ends with `reason`;
    // a peer that never completes the exchange is cut off after the timeout.
    void finishAfterFlush(std::string reason) {
        state_ = State::Closing;
        pendingEnd_ = std::move(reason);
        armCloseTimer();
        if (!writing_) end(*pendingEnd_);
    }

    void armCloseTimer() {
        closeTimer_.expires_after(timeout());
        closeTimer_.async_wait([self = this->shared_from_this()](ErrorCode ec) {
            if (!ec) self->end(self->pendingEnd_.value_or("closed"));
        });
    }

    void flush() {
        // async_write reads outgoing_ until it completes, so new frames must go to pending_; the
        // swap also reuses both buffers' storage.
        outgoing_.swap(pending_);
        pending_.clear();
        writing_ = true;
        auto self = this->shared_from_this();
        boost::asio::async_write(*stream_, boost::asio::buffer(outgoing_),
                                 [self](ErrorCode ec, std::size_t) { self->onWrite(ec); });
    }

    void onWrite(ErrorCode ec) {
        writing_ = false;
        if (state_ == State::Closed) return;
        if (ec) return state_ == State::Closing ? end(pendingEnd_.value_or("closed")) : end("send failed: " + ec.message());
        outgoing_.clear();
        if (!pending_.empty()) return flush();
        // After a local close() neither condition holds until the peer answers, so the session
        // waits for its close frame or the timer.
        if (state_ == State::Closing && (peerClosed_ || pendingEnd_)) end(pendingEnd_.value_or("closed"));
    }

    void startCloseHandshake() {
        sendClose(websocket::closePayload(websocket::closecode::Normal, {}));
        armCloseTimer();
    }

    std::chrono::steady_clock::duration timeout() const {
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(options_.connectTimeoutSeconds));
    }

    void abort() {
        // Set before cancelling, so the cancelled handlers find Closed.
        state_ = State::Closed;
        resolver_.cancel();
        closeTimer_.cancel();
        ErrorCode ignored;
        boost::beast::get_lowest_layer(*stream_).socket().close(ignored);
        // The caller may still be inside a stream handler, so the stream's destruction is posted;
        // self keeps the session alive until then.
        boost::asio::post(io_, [self = this->shared_from_this()] { self->stream_.reset(); });
    }

    void end(const std::string& reason) {
        if (state_ == State::Closed) return;
        // Read before abort() overwrites state_. pendingEnd_ is set only on leaving Open, so it
        // marks a closing session as one that was open.
        bool wasOpen = state_ == State::Open || pendingEnd_;
        abort();
        pending_.clear();
        // Moved out so that the callback may close or destroy the socket, and so that it runs at
        // most once. reason may refer to pendingEnd_, which is therefore left alone.
        auto handlers = std::move(handlers_);
        handlers_.reset();
        if (!handlers) return;
        log::info("websocket {}: {}", wasOpen ? "closed" : "failed", reason);
        if (handlers->onClose) handlers->onClose(reason);
    }

    static constexpr std::size_t kReadBufferBytes = 64 * 1024;

    boost::asio::io_context& io_;
    std::shared_ptr<boost::asio::ssl::context> tls_;
    boost::asio::ip::tcp::resolver resolver_;
    std::optional<NextLayer> stream_;  // reset once ended
    boost::asio::steady_timer closeTimer_;
    WebSocketOptions options_;
    Url url_;
    // Null once close() or end() has run, which silences the callbacks.
    Handlers handlers_;
    State state_ = State::Idle;
    std::string key_;
    boost::beast::http::request<boost::beast::http::empty_body> request_;
    std::optional<boost::beast::http::response_parser<boost::beast::http::string_body>> upgradeResponse_;
    boost::beast::flat_buffer handshakeBuffer_;
    std::unique_ptr<char[]> readBuffer_;
    websocket::FrameReader reader_;
    websocket::MaskSource masks_;
    std::string pending_;   // framed, waiting for the write in flight
    std::string outgoing_;  // framed, being written
    // At most one write is in flight; flush() is entered only while this is false.
    bool writing_ = false;
    bool closeSent_ = false;
    bool peerClosed_ = false;
    // Reason to report after flushing; empty when the close was ours.
    std::optional<std::string> pendingEnd_;
};

}  // namespace platform
