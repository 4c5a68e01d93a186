#pragma once
// WebSocketSession over a concrete next layer: beast::tcp_stream or beast::ssl_stream<beast::tcp_stream>.

#include "platform/Log.h"
#include "platform/http/TlsClient.h"
#include "platform/http/Url.h"
#include "platform/websocket/WebSocketOptions.h"
#include "platform/websocket/WebSocketSession.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace platform {

template <class NextLayer>
class TypedWebSocketSession : public WebSocketSession,
                              public std::enable_shared_from_this<TypedWebSocketSession<NextLayer>> {
    static constexpr bool kTls = !std::is_same_v<NextLayer, boost::beast::tcp_stream>;
    using ErrorCode = boost::system::error_code;
    using Handlers = std::shared_ptr<const WebSocketHandlers>;
    enum class State { Idle, Connecting, Open, Closing, Closed };

public:
    TypedWebSocketSession(boost::asio::io_context& io, std::shared_ptr<boost::asio::ssl::context> tls,
                          const WebSocketOptions& options)
        : io_(io), tls_(std::move(tls)), resolver_(io), options_(options) {
        if constexpr (kTls) ws_.emplace(io, *tls_);
        else ws_.emplace(io);
    }

    void start(const Url& url, WebSocketHandlers handlers) override {
        url_ = url;
        handlers_ = std::make_shared<const WebSocketHandlers>(std::move(handlers));
        state_ = State::Connecting;
        auto self = this->shared_from_this();
        boost::beast::get_lowest_layer(*ws_).expires_after(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(options_.connectTimeoutSeconds)));
        resolver_.async_resolve(url_.host, url_.port,
                                [self](ErrorCode ec, boost::asio::ip::tcp::resolver::results_type results) {
                                    self->onResolve(ec, std::move(results));
                                });
    }

    void failLater(std::string reason, WebSocketHandlers handlers) override {
        handlers_ = std::make_shared<const WebSocketHandlers>(std::move(handlers));
        state_ = State::Connecting;
        boost::asio::post(io_, [self = this->shared_from_this(), reason = std::move(reason)] { self->end(reason); });
    }

    void send(std::string text) override {
        if (state_ != State::Open) return;
        queue_.push_back(std::move(text));
        if (!writing_) writeFront();
    }

    void close() override {
        handlers_.reset();
        if (state_ == State::Open) {
            state_ = State::Closing;
            if (!writing_) startCloseHandshake();
            return;
        }
        if (state_ == State::Connecting) abort();
    }

private:
    bool stopped() const { return state_ == State::Closed || state_ == State::Closing; }

    void onResolve(ErrorCode ec, boost::asio::ip::tcp::resolver::results_type results) {
        if (stopped()) return;
        if (ec) return end("cannot resolve " + url_.host + ": " + ec.message());
        if constexpr (kTls) {
            if (auto tlsError = tls::prepare(ws_->next_layer().native_handle(), url_)) {
                return end("TLS setup failed: " + tlsError.message());
            }
        }
        auto self = this->shared_from_this();
        boost::beast::get_lowest_layer(*ws_).async_connect(
            results, [self](ErrorCode ec, const auto&) { self->onConnect(ec); });
    }

    void onConnect(ErrorCode ec) {
        if (stopped()) return;
        if (ec) return end("cannot connect to " + url_.hostHeader() + ": " + ec.message());
        // Each frame goes out at once instead of waiting for the previous segment's ack.
        ErrorCode ignored;
        boost::beast::get_lowest_layer(*ws_).socket().set_option(boost::asio::ip::tcp::no_delay(true), ignored);
        if constexpr (kTls) {
            auto self = this->shared_from_this();
            ws_->next_layer().async_handshake(boost::asio::ssl::stream_base::client,
                                             [self](ErrorCode ec) { self->onTlsHandshake(ec); });
        } else {
            upgrade();
        }
    }

    void onTlsHandshake(ErrorCode ec) {
        if (stopped()) return;
        if constexpr (kTls) {
            if (ec) return end(tls::describeHandshakeError(ec, ws_->next_layer().native_handle()));
        }
        upgrade();
    }

    void upgrade() {
        namespace websocket = boost::beast::websocket;
        // The websocket stream keeps its own timers from here on.
        boost::beast::get_lowest_layer(*ws_).expires_never();
        ws_->set_option(websocket::stream_base::timeout::suggested(boost::beast::role_type::client));
        ws_->set_option(websocket::stream_base::decorator(
            [agent = options_.userAgent](websocket::request_type& request) {
                request.set(boost::beast::http::field::user_agent, agent);
            }));
        ws_->read_message_max(options_.maxMessageBytes);
        ws_->text(true);
        auto self = this->shared_from_this();
        ws_->async_handshake(upgradeResponse_, url_.hostHeader(), url_.target,
                            [self](ErrorCode ec) { self->onUpgrade(ec); });
    }

    void onUpgrade(ErrorCode ec) {
        if (stopped()) return;
        if (ec == boost::beast::websocket::error::upgrade_declined) {
            return end("WebSocket upgrade refused: HTTP " + std::to_string(upgradeResponse_.result_int()));
        }
        if (ec) return end("WebSocket handshake failed: " + ec.message());
        state_ = State::Open;
        log::info("websocket open: {}://{}{}", url_.scheme, url_.hostHeader(),
                  url_.target.substr(0, url_.target.find('?')));
        readNext();
        if (auto handlers = handlers_; handlers && handlers->onOpen) handlers->onOpen();
    }

    void readNext() {
        auto self = this->shared_from_this();
        ws_->async_read(buffer_, [self](ErrorCode ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(ErrorCode ec) {
        if (state_ == State::Closed) return;
        if (ec) return readFailed(ec);
        std::string text = boost::beast::buffers_to_string(buffer_.data());
        buffer_.consume(buffer_.size());
        bool textFrame = ws_->got_text();
        readNext();
        if (!textFrame) return log::warn("websocket: binary message of {} bytes ignored", text.size());
        if (auto handlers = handlers_; handlers && handlers->onMessage) handlers->onMessage(text);
    }

    void readFailed(ErrorCode ec) {
        namespace websocket = boost::beast::websocket;
        if (state_ == State::Closing) return end("closed");
        if (ec == websocket::error::closed) {
            const auto& reason = ws_->reason();
            return end("closed by peer: " + std::to_string(reason.code) +
                       (reason.reason.empty() ? "" : " " + std::string(reason.reason.c_str())));
        }
        if (ec == websocket::error::message_too_big) {
            return end("incoming message exceeds " + std::to_string(options_.maxMessageBytes) + " bytes");
        }
        end("connection lost: " + ec.message());
    }

    void writeFront() {
        writing_ = true;
        auto self = this->shared_from_this();
        ws_->async_write(boost::asio::buffer(queue_.front()), [self](ErrorCode ec, std::size_t) { self->onWrite(ec); });
    }

    void onWrite(ErrorCode ec) {
        writing_ = false;
        if (state_ == State::Closed) return;
        if (ec) return state_ == State::Closing ? end("closed") : end("send failed: " + ec.message());
        queue_.pop_front();
        if (!queue_.empty()) return writeFront();
        if (state_ == State::Closing) startCloseHandshake();
    }

    void startCloseHandshake() {
        auto self = this->shared_from_this();
        ws_->async_close(boost::beast::websocket::close_code::normal, [self](ErrorCode) { self->end("closed"); });
    }

    void abort() {
        state_ = State::Closed;
        resolver_.cancel();
        ErrorCode ignored;
        boost::beast::get_lowest_layer(*ws_).socket().close(ignored);
        boost::asio::post(io_, [self = this->shared_from_this()] { self->ws_.reset(); });
    }

    void end(const std::string& reason) {
        if (state_ == State::Closed) return;
        bool wasOpen = state_ == State::Open;
        abort();
        queue_.clear();
        auto handlers = std::move(handlers_);
        handlers_.reset();
        if (!handlers) return;
        log::info("websocket {}: {}", wasOpen ? "closed" : "failed", reason);
        if (handlers->onClose) handlers->onClose(reason);
    }

    boost::asio::io_context& io_;
    std::shared_ptr<boost::asio::ssl::context> tls_;
    boost::asio::ip::tcp::resolver resolver_;
    // Reset once ended: Beast 1.74 leaves the handshake timer running after a declined upgrade.
    std::optional<boost::beast::websocket::stream<NextLayer>> ws_;
    WebSocketOptions options_;
    Url url_;
    Handlers handlers_;
    State state_ = State::Idle;
    boost::beast::flat_buffer buffer_;
    boost::beast::websocket::response_type upgradeResponse_;
    std::deque<std::string> queue_;
    bool writing_ = false;
};

}  // namespace platform
