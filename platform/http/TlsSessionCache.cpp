#include "platform/http/TlsSessionCache.h"

#include <map>
#include <memory>
#include <mutex>

namespace platform::tls {

namespace {

struct Sessions {
    std::mutex mutex;
    std::map<std::string, SSL_SESSION*> byServer;
    ~Sessions() {
        for (auto& [server, session] : byServer) SSL_SESSION_free(session);
    }
};

void freeSessions(void*, void* p, CRYPTO_EX_DATA*, int, long, void*) { delete static_cast<Sessions*>(p); }
void freeServer(void*, void* p, CRYPTO_EX_DATA*, int, long, void*) { delete static_cast<std::string*>(p); }

int contextIndex() {
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, freeSessions);
    return index;
}

int connectionIndex() {
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, freeServer);
    return index;
}

Sessions* sessionsOf(SSL_CTX* ctx) { return static_cast<Sessions*>(SSL_CTX_get_ex_data(ctx, contextIndex())); }

// Called with each session the server gives (TLS 1.3: each ticket). A copy is kept: OpenSSL marks
// the connection's own session not resumable when the connection is closed without a TLS
// close_notify, which an exchange on a Connection: close request does not wait for.
int keep(SSL* ssl, SSL_SESSION* session) {
    auto* server = static_cast<std::string*>(SSL_get_ex_data(ssl, connectionIndex()));
    auto* sessions = sessionsOf(SSL_get_SSL_CTX(ssl));
    if (!server || !sessions || !SSL_SESSION_is_resumable(session)) return 0;
    SSL_SESSION* copy = SSL_SESSION_dup(session);
    if (!copy) return 0;
    std::lock_guard lock(sessions->mutex);
    auto& slot = sessions->byServer[*server];
    if (slot) SSL_SESSION_free(slot);
    slot = copy;
    return 0;  // the connection keeps its own reference
}

}  // namespace

void TlsSessionCache::install(SSL_CTX* ctx) {
    if (sessionsOf(ctx)) return;
    SSL_CTX_set_ex_data(ctx, contextIndex(), new Sessions);
    // The client side keeps its sessions itself, by server: OpenSSL's own store is for servers.
    SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
    SSL_CTX_sess_set_new_cb(ctx, keep);
}

void TlsSessionCache::offer(SSL* ssl, const std::string& server) {
    auto* sessions = sessionsOf(SSL_get_SSL_CTX(ssl));
    if (!sessions) return;
    delete static_cast<std::string*>(SSL_get_ex_data(ssl, connectionIndex()));
    SSL_set_ex_data(ssl, connectionIndex(), new std::string(server));
    std::lock_guard lock(sessions->mutex);
    auto found = sessions->byServer.find(server);
    if (found == sessions->byServer.end()) return;
    // The connection gets a copy of its own, for the same reason as in keep().
    if (SSL_SESSION* copy = SSL_SESSION_dup(found->second)) {
        SSL_set_session(ssl, copy);
        SSL_SESSION_free(copy);
    }
}

}  // namespace platform::tls
