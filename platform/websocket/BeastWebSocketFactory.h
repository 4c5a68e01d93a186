#pragma once
// Makes BeastWebSockets that share one TLS context.

#include "platform/WebSocket.h"
#include "platform/websocket/WebSocketOptions.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>

#include <memory>

namespace platform {

class BeastWebSocketFactory : public WebSocketFactory {
public:
    // Throws std::runtime_error when options.extraCaFile cannot be loaded.
    BeastWebSocketFactory(boost::asio::io_context& io, WebSocketOptions options = {});

    std::unique_ptr<WebSocket> create() override;

private:
    boost::asio::io_context& io_;
    WebSocketOptions options_;
    std::shared_ptr<boost::asio::ssl::context> tls_;
};

}  // namespace platform
