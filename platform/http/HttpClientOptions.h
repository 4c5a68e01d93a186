#pragma once

#include <cstddef>
#include <string>

namespace platform {

struct HttpClientOptions {
    std::string extraCaFile;                      // PEM roots trusted besides the system ones
    std::size_t maxBodyBytes = 16 * 1024 * 1024;  // a larger response body fails the exchange
    double timeoutSeconds = 60;                   // whole exchange: resolve to last body byte
    std::string userAgent = "TablorixLudo/0.1";
};

}  // namespace platform
