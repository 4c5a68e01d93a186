/*
 * Models one connection as a small state machine: connecting, open after accept(), then ended for
 * good by either side. Frames and pings count only while it is open, and server actions on an
 * ended socket do nothing. The factory hands ownership to the client but keeps raw pointers, with
 * a parallel record of which are still alive.
 */
#include "support/FakeWebSocket.h"

#include <algorithm>

namespace testsupport {

FakeWebSocket::~FakeWebSocket() {
    // Marks the factory's entry dead, so the factory must outlive its sockets. A socket made
    // without a factory has no record to update.
    if (alive_) (*alive_)[index_] = false;
}

void FakeWebSocket::connect(const std::string& u, platform::WebSocketHandlers handlers) {
    url = u;
    handlers_ = std::move(handlers);
}

void FakeWebSocket::send(const std::string& text) {
    if (open && !ended_) sentFrames.push_back(text);
}

void FakeWebSocket::ping() {
    if (open && !ended_) ++pings;
}

void FakeWebSocket::pong() {
    if (ended_ || !open) return;
    if (handlers_.onPong) handlers_.onPong();
}

// Ends the connection without calling onClose; only drop() and refuse() report an end to the
// client.
void FakeWebSocket::close() {
    closedByClient = true;
    ended_ = true;
    open = false;
}

void FakeWebSocket::accept() {
    if (ended_) return;
    // Set before the handler runs, so frames the client sends from onOpen are recorded.
    open = true;
    if (handlers_.onOpen) handlers_.onOpen();
}

void FakeWebSocket::deliver(const std::string& text) {
    if (ended_ || !open) return;
    if (handlers_.onMessage) handlers_.onMessage(text);
}

void FakeWebSocket::drop(const std::string& reason) {
    if (ended_) return;
    ended_ = true;
    open = false;
    if (handlers_.onClose) handlers_.onClose(reason);
}

void FakeWebSocket::refuse(const std::string& reason) { drop(reason); }

std::unique_ptr<platform::WebSocket> FakeWebSocketFactory::create() {
    auto ws = std::make_unique<FakeWebSocket>();
    ws->alive_ = &alive;
    // The index is the size before the push, which keeps `made` and `alive` in step.
    ws->index_ = made.size();
    made.push_back(ws.get());
    alive.push_back(true);
    return ws;
}

namespace sio {
std::string open(int pingIntervalMs, int pingTimeoutMs) {
    return "0{\"sid\":\"s1\",\"upgrades\":[],\"pingInterval\":" + std::to_string(pingIntervalMs) +
           ",\"pingTimeout\":" + std::to_string(pingTimeoutMs) + ",\"maxPayload\":1000000}";
}
std::string connectAck() { return "40{\"sid\":\"n1\"}"; }
// `jsonArg` is inserted as it stands and must already be valid JSON: event("hi", "{}") gives
// 42["hi",{}], and a string needs its own quotes.
std::string event(const std::string& name, const std::string& jsonArg) {
    return "42[\"" + name + "\"," + jsonArg + "]";
}
}  // namespace sio

}  // namespace testsupport
