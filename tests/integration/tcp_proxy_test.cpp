// The test proxy itself, on loopback: what a server sends right before it closes still reaches
// the client (an HTTP answer with "Connection: close"), with and without a delay on the way.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "support/TcpProxy.h"

namespace {

using testsupport::TcpProxy;

// Applied with SO_RCVTIMEO, so a blocked read() fails after this time and the case ends in a
// failed comparison rather than a stuck test.
constexpr int kGuardSeconds = 20;  // only stops a hung read

void guard(int fd) {
    timeval tv{kGuardSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Collects bytes until read() gives 0 at end of stream or fails at guard()'s limit. Both end the
// loop alike, with whatever had arrived by then.
std::string readAll(int fd) {
    std::string all;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) all.append(buf, static_cast<std::size_t>(n));
    return all;
}

TEST(TcpProxy, WhatTheServerSendsBeforeClosingReachesTheClient) {
    struct Case {
        const char* name;
        double delaySeconds;
    } cases[] = {{"no delay", 0}, {"every chunk held 0.2 s", 0.2}};
    const std::string answer = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok";
    for (const auto& c : cases) {
        int listener = socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(listener, 0);
        // Port 0 has the kernel pick a free port; getsockname() below writes the choice back into
        // `any`, where the proxy's target is taken from.
        sockaddr_in any = loopback(0);
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
        // Listening starts before the thread does, so a connection made before accept() runs waits
        // in the backlog instead of being refused.
        ASSERT_EQ(listen(listener, 1), 0);
        socklen_t len = sizeof any;
        getsockname(listener, reinterpret_cast<sockaddr*>(&any), &len);
        // answers the first request, then closes at once
        std::thread server([&] {
            int peer = accept(listener, nullptr, nullptr);
            if (peer < 0) return;
            guard(peer);
            char buf[1024];
            if (read(peer, buf, sizeof buf) > 0) (void)!write(peer, answer.data(), answer.size());
            close(peer);
        });
        {
            TcpProxy proxy("127.0.0.1", ntohs(any.sin_port), TcpProxy::Options{c.delaySeconds, c.delaySeconds});
            int client = socket(AF_INET, SOCK_STREAM, 0);
            guard(client);
            sockaddr_in to = loopback(proxy.port());
            EXPECT_EQ(connect(client, reinterpret_cast<sockaddr*>(&to), sizeof to), 0) << c.name;
            const std::string request = "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
            EXPECT_EQ(write(client, request.data(), request.size()), static_cast<ssize_t>(request.size())) << c.name;
            // With the 0.2 s delay the server's close can reach the proxy while the answer is
            // still held there. Passing the close on first would leave this string short or empty.
            EXPECT_EQ(readAll(client), answer) << c.name;
            close(client);
        }
        // The thread uses `listener` and `answer` by reference, so it has to end before the socket
        // is closed and the case goes out of scope.
        server.join();
        close(listener);
    }
}

}  // namespace
