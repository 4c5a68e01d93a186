/*
 * Loads the TLS context once and hands the same one to each socket it creates.
 */
#include "platform/websocket/BeastWebSocketFactory.h"

#include "platform/http/TlsClient.h"
#include "platform/websocket/BeastWebSocket.h"

namespace platform {

// tls_ reads options_, not the moved-from parameter, so options_ must stay declared before it.
BeastWebSocketFactory::BeastWebSocketFactory(boost::asio::io_context& io, WebSocketOptions options)
    : io_(io), options_(std::move(options)), tls_(tls::makeClientContext(options_.extraCaFile)) {}

std::unique_ptr<WebSocket> BeastWebSocketFactory::create() {
    return std::make_unique<BeastWebSocket>(io_, options_, tls_);
}

}  // namespace platform
