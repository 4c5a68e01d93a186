/*
 * Turns the liveness settings into kernel socket options.
 */
#include "platform/websocket/WebSocketOptions.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace platform {

bool applyLiveness(int fd, const WebSocketOptions& o) {
    auto set = [fd](int level, int name, int value) { return ::setsockopt(fd, level, name, &value, sizeof value) == 0; };
    // The kernel takes this one in milliseconds and the keep-alive times in seconds: 8 becomes
    // 8000.
    bool ok = set(IPPROTO_TCP, TCP_USER_TIMEOUT, o.unackedSeconds * 1000);
    // The call stands left of && so that it runs even after an earlier option failed.
    ok = set(SOL_SOCKET, SO_KEEPALIVE, 1) && ok;
    ok = set(IPPROTO_TCP, TCP_KEEPIDLE, o.keepAliveIdleSeconds) && ok;
    ok = set(IPPROTO_TCP, TCP_KEEPINTVL, o.keepAliveIntervalSeconds) && ok;
    ok = set(IPPROTO_TCP, TCP_KEEPCNT, o.keepAliveProbes) && ok;
    return ok;
}

}  // namespace platform
