#pragma once
// A TCP proxy on loopback for tests of bad networks: every chunk is held for a random delay
// (order kept) in each direction, cut() drops every connection and refuses new ones for a
// while, and stall() makes the network go silent without closing anything. It runs its own
// io_context on its own thread.

#include <cstdint>
#include <memory>
#include <string>

namespace testsupport {

class TcpProxy {
public:
    struct Options {
        double minDelaySeconds = 0;
        double maxDelaySeconds = 0;
        unsigned seed = 1;
    };
    TcpProxy(const std::string& targetHost, std::uint16_t targetPort, Options options);
    ~TcpProxy();
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    std::uint16_t port() const;
    // "ws://127.0.0.1:PORT/": the proxy in place of a URL's host and port.
    std::string wsUrl() const;
    // Closes every connection now and refuses new ones for `seconds`.
    void cut(double seconds);
    // A silent drop (a network switch, a dead route): every open connection stays open on both
    // ends but carries nothing, ever again, and its ends are not passed on; connections made
    // within `seconds` get the same; later ones pass as usual.
    void stall(double seconds);
    // On connections accepted from now on, the server's WebSocket text frames whose payload holds
    // `pattern` are dropped (an answer lost on the way); everything else passes.
    void dropFromServer(const std::string& pattern);
    int framesDropped() const;
    // Connections accepted from now on go to `targetPort` (a server restarted elsewhere).
    void retarget(std::uint16_t targetPort);
    int accepted() const;  // connections passed through so far

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace testsupport
