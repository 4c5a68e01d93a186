#pragma once
// WebSocket interface: text frames, completion on the main io_context.

#include <functional>
#include <memory>
#include <string>

namespace platform {

struct WebSocketHandlers {
    std::function<void()> onOpen;
    std::function<void(const std::string& text)> onMessage;
    // Runs once when an open connection ends or an attempt fails; no callback follows it.
    std::function<void(const std::string& reason)> onClose;
    std::function<void()> onPong;  // the peer answered a ping()
};

class WebSocket {
public:
    virtual ~WebSocket() = default;
    // ws:// or wss:// URL. Handlers run on the main thread; none runs after close() or destruction.
    virtual void connect(const std::string& url, WebSocketHandlers handlers) = 0;
    virtual void send(const std::string& text) = 0;  // queued in order; dropped when not open
    // A ping frame, which every WebSocket peer answers with a pong (onPong); dropped when not open.
    virtual void ping() = 0;
    virtual void close() = 0;
};

class WebSocketFactory {
public:
    virtual ~WebSocketFactory() = default;
    virtual std::unique_ptr<WebSocket> create() = 0;
};

}  // namespace platform
