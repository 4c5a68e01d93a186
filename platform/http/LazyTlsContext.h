#pragma once
// The client TLS context, made on first use and once: reading the system's trust store costs tens
// of milliseconds at start-up, which a run with only plain http/ws addresses never has to pay.
// Copies share one context, so HTTP and WebSocket read the store once between them.

#include <boost/asio/ssl/context.hpp>

#include <memory>
#include <string>

namespace platform::tls {

class LazyTlsContext {
public:
    // Checks the extra CA file at once (a PEM file with at least one certificate); throws
    // std::runtime_error when it cannot be used. The system store is not read here.
    explicit LazyTlsContext(std::string extraCaFile = "");

    // The context with the system roots and the extra CA, made on the first call. Throws
    // std::runtime_error when the extra CA file can no longer be loaded.
    std::shared_ptr<boost::asio::ssl::context> get() const;
    bool made() const { return state_->context != nullptr; }

private:
    struct State {
        std::string extraCaFile;
        std::shared_ptr<boost::asio::ssl::context> context;
    };
    std::shared_ptr<State> state_;
};

}  // namespace platform::tls
