/*
 * Gives each connection its own session object and forwards calls to the current one. connect()
 * closes the old session, picks a TLS or plain TCP stream from the URL scheme, and starts it;
 * send(), ping() and close() do nothing while there is no session.
 */
#include "platform/websocket/BeastWebSocket.h"

#include "platform/http/Url.h"
#include "platform/websocket/TypedWebSocketSession.h"

#include <stdexcept>

namespace platform {
namespace beast = boost::beast;

// options is copied here because extraCaFile is still read for the next argument.
BeastWebSocket::BeastWebSocket(boost::asio::io_context& io, WebSocketOptions options)
    : BeastWebSocket(io, options, tls::LazyTlsContext(options.extraCaFile)) {}

BeastWebSocket::BeastWebSocket(boost::asio::io_context& io, WebSocketOptions options, tls::LazyTlsContext tls)
    : io_(io), options_(std::move(options)), tls_(std::move(tls)) {}

BeastWebSocket::~BeastWebSocket() { close(); }

void BeastWebSocket::connect(const std::string& url, WebSocketHandlers handlers) {
    close();
    auto parsed = Url::parse(url);
    std::shared_ptr<boost::asio::ssl::context> context;
    std::string error;
    if (parsed && parsed->scheme == "wss") {
        try {
            context = tls_.get();
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
    }
    // A failed wss context or a bad URL leaves context null, so a plain session is made just to
    // deliver the error through failLater().
    if (context) session_ = std::make_shared<TypedWebSocketSession<beast::ssl_stream<beast::tcp_stream>>>(io_, context, options_);
    else session_ = std::make_shared<TypedWebSocketSession<beast::tcp_stream>>(io_, nullptr, options_);
    if (!parsed || (parsed->scheme != "ws" && parsed->scheme != "wss")) error = "invalid URL";
    if (!error.empty()) return session_->failLater(error, std::move(handlers));
    session_->start(*parsed, std::move(handlers));
}

void BeastWebSocket::send(const std::string& text) {
    if (session_) session_->send(text);
}

void BeastWebSocket::ping() {
    if (session_) session_->ping();
}

void BeastWebSocket::close() {
    if (!session_) return;
    session_->close();
    session_.reset();
}

}  // namespace platform
