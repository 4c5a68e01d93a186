#pragma once
// TLS sessions kept per server (host and port) in a client context, so that the REST and realtime
// connections to one server resume the first one's session instead of each making a full
// handshake. A server that issues no tickets or refuses them costs nothing: the handshake is full.

#include <openssl/ssl.h>

#include <string>

namespace platform::tls {

class TlsSessionCache {
public:
    // Sets `ctx` to keep the sessions its connections receive; once per context.
    static void install(SSL_CTX* ctx);
    // Before the handshake: offers the session last received from `server`, and files the one
    // this connection receives under it. `server` is "host:port".
    static void offer(SSL* ssl, const std::string& server);
};

}  // namespace platform::tls
