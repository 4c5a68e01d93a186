#pragma once
// WebSocket fake: the test plays the server. Each connection the client makes is one
// FakeWebSocket, reachable through the factory.

#include <memory>
#include <string>
#include <vector>

#include "platform/WebSocket.h"

namespace testsupport {

class FakeWebSocket : public platform::WebSocket {
public:
    void connect(const std::string& url, platform::WebSocketHandlers handlers) override;
    void send(const std::string& text) override;
    void close() override;

    // Server side.
    void accept();                           // transport open
    void deliver(const std::string& text);   // a frame from the server
    void drop(const std::string& reason);    // the server goes away
    void refuse(const std::string& reason);  // the attempt fails

    std::string url;
    std::vector<std::string> sentFrames;
    bool closedByClient = false;
    bool open = false;

private:
    platform::WebSocketHandlers handlers_;
    bool ended_ = false;
};

class FakeWebSocketFactory : public platform::WebSocketFactory {
public:
    std::unique_ptr<platform::WebSocket> create() override;
    // The newest connection (the client owns it; valid until it makes the next one).
    FakeWebSocket* last() const { return made.empty() ? nullptr : made.back(); }
    std::vector<FakeWebSocket*> made;
};

// Engine.IO / Socket.IO server frames for tests.
namespace sio {
std::string open(int pingIntervalMs = 25000, int pingTimeoutMs = 20000);
std::string connectAck();
std::string event(const std::string& name, const std::string& jsonArg);
}  // namespace sio

}  // namespace testsupport
