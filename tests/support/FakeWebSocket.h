#pragma once
// WebSocket fake: the test plays the server. Each connection the client makes is one
// FakeWebSocket, reachable through the factory.

#include <memory>
#include <string>
#include <vector>

#include "platform/WebSocket.h"

namespace testsupport {

class FakeWebSocketFactory;

class FakeWebSocket : public platform::WebSocket {
public:
    ~FakeWebSocket() override;
    void connect(const std::string& url, platform::WebSocketHandlers handlers) override;
    void send(const std::string& text) override;
    void close() override;
    void ping() override;

    // Server side.
    void accept();                           // transport open
    void deliver(const std::string& text);   // a frame from the server
    void drop(const std::string& reason);    // the server goes away
    void refuse(const std::string& reason);  // the attempt fails
    void pong();                             // the answer to a ping

    std::string url;
    std::vector<std::string> sentFrames;
    bool closedByClient = false;
    bool open = false;
    int pings = 0;  // pings sent while open

private:
    friend class FakeWebSocketFactory;
    platform::WebSocketHandlers handlers_;
    bool ended_ = false;
    std::vector<bool>* alive_ = nullptr;  // the factory's record of which connections still exist
    std::size_t index_ = 0;
};

class FakeWebSocketFactory : public platform::WebSocketFactory {
public:
    std::unique_ptr<platform::WebSocket> create() override;
    // The newest connection (the client owns it; valid until it makes the next one).
    FakeWebSocket* last() const { return made.empty() ? nullptr : made.back(); }
    // Whether the i-th connection made is still there (its pointer in `made` may be used) and
    // whether the client has closed or destroyed it.
    bool exists(std::size_t i) const { return alive[i]; }
    bool closedByClient(std::size_t i) const { return !alive[i] || made[i]->closedByClient; }
    std::vector<FakeWebSocket*> made;
    std::vector<bool> alive;
};

// Engine.IO / Socket.IO server frames for tests.
namespace sio {
std::string open(int pingIntervalMs = 25000, int pingTimeoutMs = 20000);
std::string connectAck();
std::string event(const std::string& name, const std::string& jsonArg);
}  // namespace sio

}  // namespace testsupport
