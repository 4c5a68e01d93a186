#pragma once
// WebSocket over Boost.Beast: ws:// and wss:// (peer and host name verified), text frames, ordered send queue.
// close() and destruction send the queued frames and a normal close frame without any further callback.

#include "platform/WebSocket.h"
#include "platform/http/LazyTlsContext.h"
#include "platform/websocket/WebSocketOptions.h"

#include <boost/asio/io_context.hpp>

#include <memory>

namespace platform {

class WebSocketSession;

class BeastWebSocket : public WebSocket {
public:
    // Throws std::runtime_error when options.extraCaFile cannot be loaded.
    BeastWebSocket(boost::asio::io_context& io, WebSocketOptions options = {});
    // Shares `tls` with other sockets; options.extraCaFile is not read (`tls` holds its own).
    BeastWebSocket(boost::asio::io_context& io, WebSocketOptions options, tls::LazyTlsContext tls);
    ~BeastWebSocket() override;
    BeastWebSocket(const BeastWebSocket&) = delete;
    BeastWebSocket& operator=(const BeastWebSocket&) = delete;

    // A second connect() closes the current connection silently first.
    void connect(const std::string& url, WebSocketHandlers handlers) override;
    void send(const std::string& text) override;
    void ping() override;
    void close() override;

private:
    boost::asio::io_context& io_;
    WebSocketOptions options_;
    tls::LazyTlsContext tls_;  // read on the first wss address
    std::shared_ptr<WebSocketSession> session_;
};

}  // namespace platform
