/*
 * Builds sockets that get copies of the same options and TLS holder and run on one io_context,
 * which must outlive them because it is held by reference.
 */
#include "platform/websocket/BeastWebSocketFactory.h"

#include "platform/websocket/BeastWebSocket.h"

namespace platform {

BeastWebSocketFactory::BeastWebSocketFactory(boost::asio::io_context& io, WebSocketOptions options)
    : BeastWebSocketFactory(io, options, tls::LazyTlsContext(options.extraCaFile)) {}

BeastWebSocketFactory::BeastWebSocketFactory(boost::asio::io_context& io, WebSocketOptions options,
                                             tls::LazyTlsContext tls)
    : io_(io), options_(std::move(options)), tls_(std::move(tls)) {}

std::unique_ptr<WebSocket> BeastWebSocketFactory::create() {
    return std::make_unique<BeastWebSocket>(io_, options_, tls_);
}

}  // namespace platform
