#pragma once
// The client's engine and realtime channel on real sockets: one io_context, the virtual clock
// advanced by real elapsed time, as the app's main loop does.

#include <boost/asio/io_context.hpp>
#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "platform/websocket/BeastWebSocketFactory.h"
#include "support/FakeDevice.h"
#include "support/FakeHttpClient.h"
#include "support/MemoryPreferenceStore.h"

namespace testsupport {

class RealClient {
public:
    // `realtimeUrl`: ws(s)://host:port/; `caFile`: an extra trusted root or empty.
    RealClient(const std::string& realtimeUrl, const std::string& caFile = "");
    ~RealClient();

    boost::asio::io_context io;
    MemoryPreferenceStore prefs;
    FakeHttpClient http;
    FakeDevice device;
    std::unique_ptr<platform::BeastWebSocketFactory> sockets;
    std::unique_ptr<engine::Engine> engine;

    void showChannel();  // a screen holding the channel
    // Runs frames and I/O until `done` holds or `maxSeconds` of real time pass.
    bool runUntil(const std::function<bool()>& done, double maxSeconds);
    void runFor(double seconds);
};

}  // namespace testsupport
