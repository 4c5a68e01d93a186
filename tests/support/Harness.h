#pragma once
// A whole client on the virtual clock with fake services: engine, screens from assets/,
// fake HTTP, a fake realtime server, a fake device, an in-memory preference store.

#include <memory>
#include <nlohmann/json.hpp>
#include <source_location>
#include <string>

#include "engine/Engine.h"
#include "support/FakeAudio.h"
#include "support/FakeDevice.h"
#include "support/FakeHttpClient.h"
#include "support/FakePaymentSdk.h"
#include "support/FakeWebSocket.h"
#include "support/MemoryPreferenceStore.h"

namespace engine {
class Element;
}

namespace testsupport {

class Harness {
public:
    explicit Harness(const std::string& screen = "");
    ~Harness();

    FakeHttpClient http;
    FakeWebSocketFactory sockets;
    FakeDevice device;
    MemoryPreferenceStore prefs;
    FakeAudioDevice audio;
    FakePaymentSdk payment;

private:
    std::unique_ptr<engine::Engine> engineOwner_;  // torn down before the services go

public:
    engine::Engine& engine;

    // Plays `seconds` of frames; canned HTTP replies are delivered after every frame.
    void advance(double seconds);
    void frame() { advance(0); }
    void show(const std::string& screen);  // loads now
    void showDocument(const nlohmann::json& doc, const std::string& name = "test");

    engine::Element& find(const std::string& path);  // "a/b" from the screen root or "**/name"
    bool shown(const std::string& path);
    std::string text(const std::string& path);
    std::vector<std::string> toasts();  // texts of the toasts on screen, oldest first
    // The newest toast's text; with none on screen the test fails and "(no toast)" is returned.
    std::string lastToast(std::source_location where = std::source_location::current());
};

}  // namespace testsupport
