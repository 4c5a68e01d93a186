#pragma once
// Makes BeastWebSockets that share one TLS context, made when the first wss address is used.

#include "platform/WebSocket.h"
#include "platform/http/LazyTlsContext.h"
#include "platform/websocket/WebSocketOptions.h"

#include <boost/asio/io_context.hpp>

#include <memory>

namespace platform {

class BeastWebSocketFactory : public WebSocketFactory {
public:
    // Throws std::runtime_error when options.extraCaFile cannot be loaded.
    BeastWebSocketFactory(boost::asio::io_context& io, WebSocketOptions options = {});
    // Shares `tls` with other clients; options.extraCaFile is not read (`tls` holds its own).
    BeastWebSocketFactory(boost::asio::io_context& io, WebSocketOptions options, tls::LazyTlsContext tls);

    std::unique_ptr<WebSocket> create() override;

private:
    boost::asio::io_context& io_;
    WebSocketOptions options_;
    tls::LazyTlsContext tls_;
};

}  // namespace platform
