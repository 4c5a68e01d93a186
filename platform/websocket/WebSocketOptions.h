#pragma once

#include <cstddef>
#include <string>

namespace platform {

struct WebSocketOptions {
    std::string extraCaFile;                         // PEM roots trusted besides the system ones
    std::size_t maxMessageBytes = 16 * 1024 * 1024;  // a larger incoming message ends the connection
    double connectTimeoutSeconds = 30;               // resolve, TCP connect and TLS handshake
    std::string userAgent = "TablorixLudo/0.1";
    // A link whose peer stops answering is dropped by the kernel: written data unacknowledged
    // for `unackedSeconds` (TCP_USER_TIMEOUT), or, while idle, keep-alive probes after
    // `keepAliveIdleSeconds`, every `keepAliveIntervalSeconds`, `keepAliveProbes` of them.
    int unackedSeconds = 8;
    int keepAliveIdleSeconds = 4;
    int keepAliveIntervalSeconds = 2;
    int keepAliveProbes = 2;
};

// Sets the options above on a connected TCP socket; false when the system refused one.
bool applyLiveness(int fd, const WebSocketOptions& options);

}  // namespace platform
