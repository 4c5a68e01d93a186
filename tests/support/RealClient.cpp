/*
 * Runs the engine against a real WebSocket connection while HTTP, device and preferences stay
 * fake. The constructor installs the services before it builds the engine and registers the
 * components. runUntil then alternates one engine frame with one short wait for I/O on the same
 * thread.
 */
#include "support/RealClient.h"

#include <chrono>

#include "core/GlobalVariables.h"
#include "core/Services.h"
#include "support/ClientSession.h"
#include "support/TestPaths.h"
#include "product/Components.h"

namespace testsupport {

RealClient::RealClient(const std::string& realtimeUrl, const std::string& caFile) {
    platform::WebSocketOptions options;
    options.extraCaFile = caFile;
    sockets = std::make_unique<platform::BeastWebSocketFactory>(io, options);
    startClientSession(http.baseUrl, realtimeUrl, {&prefs, &http, &device, sockets.get(), nullptr});
    engine = std::make_unique<engine::Engine>(assetsDir());
    product::registerComponents(engine->registry);
}

RealClient::~RealClient() {
    // The engine goes first, while its services are still installed; the service pointers are then
    // cleared before the members they refer to are destroyed.
    engine.reset();
    core::services() = {};
}

void RealClient::showChannel() {
    nlohmann::json doc = {{"root", {{"name", "Canvas"}, {"children", {{{"name", "Channel"}, {"components", {{{"type", "Socket"}}}}}}}}}};
    engine->stage.loadDocument({0, "channel", "channel.json"}, doc);
}

bool RealClient::runUntil(const std::function<bool()>& done, double maxSeconds) {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    auto last = start;
    while (!done()) {
        auto now = Clock::now();
        if (std::chrono::duration<double>(now - start).count() > maxSeconds) return false;
        engine->frameNanos(std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count());
        last = now;
        // An io_context that has run out of work stays stopped, and run_one_for would return at
        // once without this restart.
        io.restart();
        io.run_one_for(std::chrono::milliseconds(5));  // back to the check after each handler
    }
    return true;
}

void RealClient::runFor(double seconds) {
    using Clock = std::chrono::steady_clock;
    auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // The extra second keeps the time limit from ending the run before the condition does.
    runUntil([&] { return Clock::now() >= until; }, seconds + 1);
}

}  // namespace testsupport
