// Our realtime channel beside the official socket.io client, against one socket.io 4.8
// server in one run: request round trip p50/p99 and the client CPU (user and kernel apart, and
// their total) per pushed event, with our figures as ratios to the JS client's.
// usage: bench_realtime_vs_js [ROUND_TRIPS] [BURST]

#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "RealtimeBench.h"
#include "core/Socket.h"
#include "platform/loop/FramePacer.h"
#include "platform/loop/FrameWaiter.h"
#include "support/ChildProcess.h"
#include "support/RealClient.h"
#include "support/TestPaths.h"

using namespace core;
using Clock = std::chrono::steady_clock;

namespace {

// Counts its events and notes when the one that completes a wait was handled; that one stops the
// reactor, so the wait ends at its handler and not at the next frame.
struct Counter {
    boost::asio::io_context* io = nullptr;
    int n = 0;
    int until = 0;
    Clock::time_point reached;
    void OnEvent(const core::JsonView&) {
        if (++n != until) return;
        reached = Clock::now();
        io->stop();
    }
};

struct Figures {
    double p50 = 0, p99 = 0, user = 0, kernel = 0;  // µs; CPU per pushed event
};

double micros(const timeval& t) { return t.tv_sec * 1e6 + t.tv_usec; }

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The app's main loop without the drawing: an engine frame, then the app's pacer and waiter: a
// still scene sleeps until data arrives, and what arrives until the next refresh is handled
// before one frame.
bool pump(testsupport::RealClient& c, const std::function<bool()>& done, double maxSeconds) {
    constexpr double kFrameSeconds = 1.0 / 60.0;
    platform::FrameWaiter waiter(c.io, -1);
    auto start = Clock::now();
    auto last = start;
    platform::FramePacer pacer(waiter, kFrameSeconds, [start] { return seconds(Clock::now() - start); });
    while (!done()) {
        auto now = Clock::now();
        if (seconds(now - start) > maxSeconds) return false;
        pacer.frameBegun();
        c.engine->frameNanos(std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count());
        last = now;
        if (done()) break;
        pacer.waitForNext(std::min(c.engine->nextFrameIn(), maxSeconds), true);
    }
    return true;
}

Figures ours(int port, int roundTrips, int burst) {
    testsupport::RealClient client("ws://127.0.0.1:" + std::to_string(port) + "/");
    client.prefs.setString("User_ID", "bench-user");  // match requests wait for the joined user
    client.showChannel();
    if (!pump(client, [] { return Socket::Instance && Socket::Instance->Connected(); }, 20)) throw std::runtime_error("no connection");
    Counter rolls{&client.io}, turns{&client.io};
    Socket::Instance->AddListener(SocketEvent::ROLL_DICE, SocketHandler::bind<&Counter::OnEvent>(&rolls));
    Socket::Instance->AddListener(SocketEvent::TURN, SocketHandler::bind<&Counter::OnEvent>(&turns));
    std::vector<double> rtts;
    for (int i = 0; i < roundTrips; ++i) {
        rolls.until = i + 1;
        auto t0 = Clock::now();
        Socket::Instance->SendEvent(SocketEvent::ROLL_DICE);
        if (!pump(client, [&] { return rolls.n > i; }, 10)) throw std::runtime_error("no answer");
        rtts.push_back(std::chrono::duration<double, std::micro>(rolls.reached - t0).count());
    }
    rtts.erase(rtts.begin(), rtts.begin() + roundTrips / 10);  // warm-up
    rusage r0{}, r1{};
    turns.until = burst;
    getrusage(RUSAGE_SELF, &r0);
    Socket::Instance->SendEvent(SocketEvent::GPLS, {{"push", {bench::pushedTurn()}}, {"repeat", burst}});
    if (!pump(client, [&] { return turns.n >= burst; }, 60)) throw std::runtime_error("burst lost");
    getrusage(RUSAGE_SELF, &r1);
    return {quantile(rtts, 0.5), quantile(rtts, 0.99), (micros(r1.ru_utime) - micros(r0.ru_utime)) / burst,
            (micros(r1.ru_stime) - micros(r0.ru_stime)) / burst};
}

Figures theirs(int port, int roundTrips, int burst) {
    auto p = testsupport::ChildProcess::start({"node", testsupport::sourceDir() + "/bench/js_client.js", std::to_string(port),
                                               std::to_string(roundTrips), std::to_string(burst)});
    auto line = p.readLineMatching(std::regex("^\\{"), 120);
    if (!line) throw std::runtime_error("the JS client printed no figures");
    auto j = nlohmann::json::parse(*line);
    return {j["p50_us"], j["p99_us"], j["user_us_per_event"], j["kernel_us_per_event"]};
}

}  // namespace

int main(int argc, char** argv) {
    bench::RealtimeArgs args(argc, argv);
    const int roundTrips = args.roundTrips, burst = args.burst;
    spdlog::set_level(spdlog::level::warn);  // the "req -->>" lines would dominate
    int port = 0;
    auto server = bench::startSocketIoServer(port);
    Figures js = theirs(port, roundTrips, burst);
    Figures us = ours(port, roundTrips, burst);
    auto row = [](const char* what, double a, double b, const char* goal) {
        std::printf("%-26s %10.2f %10.2f %8.2f   %s\n", what, a, b, b > 0 ? a / b : 0.0, goal);
    };
    std::printf("%d round trips, %d pushed TURN events; microseconds\n", roundTrips, burst);
    std::printf("%-26s %10s %10s %8s   %s\n", "", "ours", "JS", "ours/JS", "goal");
    row("round trip p50", us.p50, js.p50, "within 20 us of JS");
    row("round trip p99", us.p99, js.p99, "");
    row("user CPU per event", us.user, js.user, "<= 0.10");
    row("kernel CPU per event", us.kernel, js.kernel, "<= 1.00");
    row("total CPU per event", us.user + us.kernel, js.user + js.kernel, "<= 0.60");
    std::printf("p50 difference: %+.1f us\n", us.p50 - js.p50);
    return 0;
}
