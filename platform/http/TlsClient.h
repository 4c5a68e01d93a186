#pragma once
// Client TLS shared by HTTP and WebSocket: system roots (the hashed directory, looked up per issuer,
// else the bundle) plus an optional extra CA, peer always verified, sessions resumed per server.

#include <boost/asio/ssl/context.hpp>
#include <boost/system/error_code.hpp>

#include <memory>
#include <string>

#include <openssl/ssl.h>

namespace platform {

struct Url;

namespace tls {

// Throws std::runtime_error when the extra CA file cannot be loaded.
std::shared_ptr<boost::asio::ssl::context> makeClientContext(const std::string& extraCaFile);

// SNI for host names (RFC 6066 gives IP literals none) and the certificate name check, before the handshake.
boost::system::error_code prepare(SSL* ssl, const Url& url);

// Handshake error text, with the certificate verification result when that is what failed.
std::string describeHandshakeError(const boost::system::error_code& ec, SSL* ssl);

}  // namespace tls
}  // namespace platform
