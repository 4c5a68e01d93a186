// The realtime socket's kernel settings that drop a link whose peer went silent.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/websocket/WebSocketOptions.h"

namespace {

int option(int fd, int level, int name) {
    int v = -1;
    socklen_t n = sizeof v;
    return ::getsockopt(fd, level, name, &v, &n) == 0 ? v : -1;
}

}  // namespace

TEST(WebSocketLiveness, UnacknowledgedWritesAndIdleProbesAreLimitedOnTheTcpSocket) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    platform::WebSocketOptions o;
    ASSERT_TRUE(platform::applyLiveness(fd, o));
    EXPECT_EQ(option(fd, IPPROTO_TCP, TCP_USER_TIMEOUT), o.unackedSeconds * 1000);
    EXPECT_EQ(option(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_EQ(option(fd, IPPROTO_TCP, TCP_KEEPIDLE), o.keepAliveIdleSeconds);
    EXPECT_EQ(option(fd, IPPROTO_TCP, TCP_KEEPINTVL), o.keepAliveIntervalSeconds);
    EXPECT_EQ(option(fd, IPPROTO_TCP, TCP_KEEPCNT), o.keepAliveProbes);
    // A silent peer is given up within the time of one missed phase pair.
    EXPECT_LE(o.keepAliveIdleSeconds + o.keepAliveIntervalSeconds * o.keepAliveProbes, 10);
    EXPECT_LE(o.unackedSeconds, 10);
    ::close(fd);
}

TEST(WebSocketLiveness, ANonSocketIsReportedAsRefused) {
    EXPECT_FALSE(platform::applyLiveness(-1, platform::WebSocketOptions{}));
}
