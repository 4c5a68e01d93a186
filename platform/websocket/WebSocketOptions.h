#pragma once

#include <cstddef>
#include <string>

namespace platform {

struct WebSocketOptions {
    std::string extraCaFile;                         // PEM roots trusted besides the system ones
    std::size_t maxMessageBytes = 16 * 1024 * 1024;  // a larger incoming message ends the connection
    double connectTimeoutSeconds = 30;               // resolve, TCP connect and TLS handshake
    std::string userAgent = "TablorixLudo/0.1";
};

}  // namespace platform
