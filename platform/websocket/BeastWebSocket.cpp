/*
 * Owns at most one session at a time and passes calls on to it: connect replaces the session,
 * choosing a TLS or plain stream by scheme, send does nothing when there is none, and close lets
 * go of it.
 */
#include "platform/websocket/BeastWebSocket.h"

#include "platform/http/TlsClient.h"
#include "platform/http/Url.h"
#include "platform/websocket/TypedWebSocketSession.h"

namespace platform {
namespace beast = boost::beast;

// options is copied into the delegate, not moved, because another argument of the same call reads
// extraCaFile.
BeastWebSocket::BeastWebSocket(boost::asio::io_context& io, WebSocketOptions options)
    : BeastWebSocket(io, options, tls::makeClientContext(options.extraCaFile)) {}

BeastWebSocket::BeastWebSocket(boost::asio::io_context& io, WebSocketOptions options,
                               std::shared_ptr<boost::asio::ssl::context> tls)
    : io_(io), options_(std::move(options)), tls_(std::move(tls)) {}

BeastWebSocket::~BeastWebSocket() { close(); }

void BeastWebSocket::connect(const std::string& url, WebSocketHandlers handlers) {
    close();
    auto parsed = Url::parse(url);
    bool tls = parsed && parsed->scheme == "wss";
    if (tls) session_ = std::make_shared<TypedWebSocketSession<beast::ssl_stream<beast::tcp_stream>>>(io_, tls_, options_);
    else session_ = std::make_shared<TypedWebSocketSession<beast::tcp_stream>>(io_, tls_, options_);
    // Url::parse also accepts http and https, so the scheme is checked again. The session already
    // exists so that failLater can be given the handlers.
    if (!parsed || (parsed->scheme != "ws" && parsed->scheme != "wss")) {
        return session_->failLater("invalid URL", std::move(handlers));
    }
    session_->start(*parsed, std::move(handlers));
}

void BeastWebSocket::send(const std::string& text) {
    if (session_) session_->send(text);
}

void BeastWebSocket::close() {
    if (!session_) return;
    session_->close();
    session_.reset();
}

}  // namespace platform
