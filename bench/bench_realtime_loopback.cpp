// The realtime channel on loopback against the real socket.io server: request round trips,
// a burst of pushed events, and the time to get back after the server restarts.
// usage: bench_realtime_loopback [ROUND_TRIPS] [BURST]

#include <cctype>
#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "RealtimeBench.h"
#include "core/Socket.h"
#include "support/ChildProcess.h"
#include "support/RealClient.h"
#include "support/TestPaths.h"

using namespace core;
using Clock = std::chrono::steady_clock;

namespace {

// Ignores the payload; the waits in main poll n to see how far the answers have come.
struct Counter {
    int n = 0;
    void OnEvent(const core::JsonView&) { ++n; }
};

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Gives main its exit code to return, so a failed run still destroys the client and the server
// process object on the way out.
int failed(const char* what) {
    std::fprintf(stderr, "bench_realtime_loopback: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    bench::RealtimeArgs args(argc, argv);
    const int roundTrips = args.roundTrips, burst = args.burst;
    spdlog::set_level(spdlog::level::warn);  // the "req -->>" lines would dominate
    int port = 0;
    // Port 0 asks for a free one; the call writes the port the server reported back into the
    // variable, which the client's URL needs.
    auto server = bench::startSocketIoServer(port);
    testsupport::RealClient client("ws://127.0.0.1:" + std::to_string(port) + "/");
    client.prefs.setString("User_ID", "bench-user");  // match requests wait for the joined user
    client.showChannel();
    // Checks the instance first, so it can be polled before a Socket exists. The same test serves
    // the first connection, the drop and the reconnect.
    auto connected = [] { return Socket::Instance && Socket::Instance->Connected(); };
    if (!client.runUntil(connected, 20)) return failed("no connection");

    Counter rolls;
    Socket::Instance->AddListener(SocketEvent::ROLL_DICE, SocketHandler::bind<&Counter::OnEvent>(&rolls));
    auto t0 = Clock::now();
    // One request is in flight at a time: request i = 0 waits for n to reach 1 before the next
    // goes out, so the mean is a latency and not a pipelined rate.
    for (int i = 0; i < roundTrips; ++i) {
        Socket::Instance->SendEvent(SocketEvent::ROLL_DICE);
        if (!client.runUntil([&] { return rolls.n > i; }, 10)) return failed("no answer");
    }
    auto t1 = Clock::now();
    // For example, 2000 trips in 0.5 s print as 4000 /s and 250.0 us each.
    std::printf("round trips: %d in %.3f s = %.0f /s (%.1f us each)\n", roundTrips, seconds(t0, t1),
                roundTrips / seconds(t0, t1), 1e6 * seconds(t0, t1) / roundTrips);

    Counter turns;
    Socket::Instance->AddListener(SocketEvent::TURN, SocketHandler::bind<&Counter::OnEvent>(&turns));
    // The push list holds one TURN, so repeating it burst times gives exactly the count awaited
    // below. The listener is added first, so that no early event goes uncounted.
    Socket::Instance->SendEvent(SocketEvent::GPLS, {{"push", {bench::pushedTurn()}}, {"repeat", burst}});
    auto t2 = Clock::now();
    if (!client.runUntil([&] { return turns.n >= burst; }, 60)) return failed("burst lost");
    auto t3 = Clock::now();
    std::printf("pushed events: %d handled in %.3f s = %.0f /s\n", burst, seconds(t2, t3), burst / seconds(t2, t3));

    server.kill9();
    // The drop must be seen before the restart; otherwise connected() could still be true for the
    // old connection and the reconnect wait would end at once.
    if (!client.runUntil([&] { return !connected(); }, 10)) return failed("drop not noticed");
    auto t4 = Clock::now();
    // The client's URL is fixed, so the new server has to take the same port.
    auto again = bench::startSocketIoServer(port, port);
    auto t5 = Clock::now();
    if (!client.runUntil(connected, 30)) return failed("no reconnect");
    auto t6 = Clock::now();
    // The first figure includes the second: 1.2 s with the server back after 0.3 s means 0.9 s
    // spent by the client once it could connect.
    std::printf("reconnect: %.3f s after the connection dropped (server back after %.3f s)\n", seconds(t4, t6),
                seconds(t4, t5));
    return 0;
}
