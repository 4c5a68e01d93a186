#pragma once

#include <cstddef>
#include <string>

namespace platform {

struct HttpClientOptions {
    std::string extraCaFile;                      // PEM roots trusted besides the system ones
    std::size_t maxBodyBytes = 16 * 1024 * 1024;  // a larger response body fails the exchange
    // What the bodies of a client's exchanges in flight may hold together; the exchange whose
    // body would pass it fails, so a few endless answers cannot take the memory of many.
    std::size_t maxBodyBytesInFlight = 32 * 1024 * 1024;
    double timeoutSeconds = 60;                   // whole exchange: resolve to last body byte
    std::string userAgent = "TablorixLudo/0.1";
};

// The body bytes a client's exchanges hold between them (one io_context thread uses it).
struct HttpBodyBudget {
    std::size_t used = 0;
};

}  // namespace platform
