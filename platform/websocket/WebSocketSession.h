#pragma once
// One connection attempt and its life; owned by shared_ptr so pending operations outlive the WebSocket.

#include "platform/WebSocket.h"

#include <string>

namespace platform {

struct Url;

class WebSocketSession {
public:
    virtual ~WebSocketSession() = default;
    virtual void start(const Url& url, WebSocketHandlers handlers) = 0;
    // Ends the session with onClose(reason), posted: used for failures found before any I/O.
    virtual void failLater(std::string reason, WebSocketHandlers handlers) = 0;
    virtual void send(std::string text) = 0;
    virtual void ping() = 0;
    // Flushes the send queue, then the close handshake; no handler runs from here on.
    virtual void close() = 0;
};

}  // namespace platform
