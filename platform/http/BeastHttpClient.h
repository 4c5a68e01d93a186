#pragma once
// HttpClient over Boost.Beast: one connection per exchange, everything async on the given io_context.
// Redirects are not followed; a 3xx response completes with ok=true and its Location header unread.
// Destroying the client aborts exchanges in flight and drops their callbacks.

#include "platform/HttpClient.h"
#include "platform/http/HttpClientOptions.h"
#include "platform/http/LazyTlsContext.h"

#include <boost/asio/io_context.hpp>
#include <memory>
#include <vector>

namespace platform {

class HttpExchangeBase;

class BeastHttpClient : public HttpClient {
public:
    // Throws std::runtime_error when options.extraCaFile cannot be loaded.
    BeastHttpClient(boost::asio::io_context& io, HttpClientOptions options = {});
    // Shares `tls` with other clients; options.extraCaFile is not read (`tls` holds its own).
    BeastHttpClient(boost::asio::io_context& io, HttpClientOptions options, tls::LazyTlsContext tls);
    ~BeastHttpClient() override;
    BeastHttpClient(const BeastHttpClient&) = delete;
    BeastHttpClient& operator=(const BeastHttpClient&) = delete;

    void send(HttpRequest request, HttpCallback done) override;

private:
    void fail(HttpCallback done, std::string error);

    boost::asio::io_context& io_;
    HttpClientOptions options_;
    tls::LazyTlsContext tls_;  // read on the first https address
    std::vector<std::weak_ptr<HttpExchangeBase>> inFlight_;
    std::shared_ptr<HttpBodyBudget> budget_ = std::make_shared<HttpBodyBudget>();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
