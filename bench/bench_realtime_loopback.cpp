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

#include "core/Socket.h"
#include "support/ChildProcess.h"
#include "support/RealClient.h"
#include "support/TestPaths.h"

using namespace core;
using Clock = std::chrono::steady_clock;

namespace {

struct Counter {
    int n = 0;
    void OnEvent(const nlohmann::json&) { ++n; }
};

testsupport::ChildProcess startServer(int& port, int fixedPort = 0) {
    auto p = testsupport::ChildProcess::start({"node", testsupport::sourceDir() + "/tests/fixtures/socketio_server.js",
                                               "--port", std::to_string(fixedPort), "--quiet"});
    auto line = p.readLineMatching(std::regex("^listening \\d+"), 20);
    if (!line) throw std::runtime_error("fixture did not start");
    port = std::stoi(line->substr(10));
    return p;
}

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

}  // namespace

int main(int argc, char** argv) {
    // Numbers only; options meant for the other benchmarks of `./run bench` are skipped.
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i)
        if (std::isdigit(static_cast<unsigned char>(argv[i][0]))) numbers.push_back(std::stoi(argv[i]));
    int roundTrips = numbers.size() > 0 ? numbers[0] : 2000;
    int burst = numbers.size() > 1 ? numbers[1] : 20000;
    spdlog::set_level(spdlog::level::warn);  // the "req -->>" lines would dominate
    int port = 0;
    auto server = startServer(port);
    testsupport::RealClient client("ws://127.0.0.1:" + std::to_string(port) + "/");
    client.showChannel();
    auto connected = [] { return Socket::Instance && Socket::Instance->Connected(); };
    if (!client.runUntil(connected, 20)) return 1;

    Counter rolls;
    Socket::Instance->AddListener(SocketEvent::ROLL_DICE, SocketHandler::bind<&Counter::OnEvent>(&rolls));
    auto t0 = Clock::now();
    for (int i = 0; i < roundTrips; ++i) {
        Socket::Instance->SendEvent(SocketEvent::ROLL_DICE);
        if (!client.runUntil([&] { return rolls.n > i; }, 10)) return 1;
    }
    auto t1 = Clock::now();
    std::printf("round trips: %d in %.3f s = %.0f /s (%.1f us each)\n", roundTrips, seconds(t0, t1),
                roundTrips / seconds(t0, t1), 1e6 * seconds(t0, t1) / roundTrips);

    Counter turns;
    Socket::Instance->AddListener(SocketEvent::TURN, SocketHandler::bind<&Counter::OnEvent>(&turns));
    nlohmann::json turn = {{"en", "TURN"}, {"data", {{"msg", "Turn Success!"}, {"data", {{"currentToken", "r-1"}, {"score", 3}}}}}};
    Socket::Instance->SendEvent(SocketEvent::GPLS, {{"push", {turn}}, {"repeat", burst}});
    auto t2 = Clock::now();
    if (!client.runUntil([&] { return turns.n >= burst; }, 60)) return 1;
    auto t3 = Clock::now();
    std::printf("pushed events: %d handled in %.3f s = %.0f /s\n", burst, seconds(t2, t3), burst / seconds(t2, t3));

    server.kill9();
    if (!client.runUntil([&] { return !connected(); }, 10)) return 1;
    auto t4 = Clock::now();
    auto again = startServer(port, port);
    auto t5 = Clock::now();
    if (!client.runUntil(connected, 30)) return 1;
    auto t6 = Clock::now();
    std::printf("reconnect: %.3f s after the connection dropped (server back after %.3f s)\n", seconds(t4, t6),
                seconds(t4, t5));
    return 0;
}
