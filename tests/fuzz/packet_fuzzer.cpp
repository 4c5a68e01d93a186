// The Engine.IO / Socket.IO packet parser: each line of the input is one websocket text frame
// from the server, after the handshake unless the input brings its own open packet. The input
// and each frame are also read as JSON by the one-pass parser, into a flat document and by
// nlohmann's, which must agree.

#include <algorithm>
#include <string_view>

#include "FuzzInput.h"
#include "core/Format.h"
#include "core/Socket.h"
#include "support/FakeWebSocket.h"

namespace sio = testsupport::sio;

namespace {

nlohmann::json channelScreen() {
    return {{"root", {{"name", "Canvas"}, {"children", {{{"name", "Channel"}, {"components", {{{"type", "Socket"}}}}}}}}}};
}

struct Listener {
    void OnEvent(const core::JsonView&) {}
};

// Whether `j` nests arrays and objects no deeper than `levels`.
bool nestsWithin(const nlohmann::json& j, int levels) {
    if (!j.is_structured()) return true;
    if (levels == 0) return false;
    for (const auto& item : j)
        if (!nestsWithin(item, levels - 1)) return false;
    return true;
}

// The one-pass parser against nlohmann's parser with the depth limit checked on its value: the
// same refusals and the same values.
void compareParsers(std::string_view text) {
    auto ours = core::parseJson(text);
    auto theirs = nlohmann::json::parse(text, nullptr, false);
    if (!theirs.is_discarded() && !nestsWithin(theirs, core::kMaxJsonDepth)) theirs = nlohmann::json(nlohmann::json::value_t::discarded);
    if (ours.is_discarded() != theirs.is_discarded()) __builtin_trap();
    if (!ours.is_discarded() && ours.dump() != theirs.dump()) __builtin_trap();
    core::JsonDocument doc;
    if (doc.read(text, core::kMaxJsonDepth) == theirs.is_discarded()) __builtin_trap();
    if (!doc.empty() && doc.root().dump() != theirs.dump()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::quietLog();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    testsupport::Harness h;
    h.showDocument(channelScreen());
    h.frame();
    auto* socket = core::Socket::Instance;
    Listener listener;
    for (int e = 0; e <= static_cast<int>(core::SocketEvent::PTS); ++e)
        socket->AddListener(static_cast<core::SocketEvent>(e), core::SocketHandler::bind<&Listener::OnEvent>(&listener));
    auto& ws = *h.sockets.last();
    ws.accept();
    if (!input.starts_with("0")) {
        ws.deliver(sio::open());
        ws.deliver(sio::connectAck());
    }
    compareParsers(input);
    for (auto frame : fuzzing::lines(input)) {
        compareParsers(frame.substr(std::min(frame.find_first_not_of("0123456789"), frame.size())));
        if (!h.sockets.last()) break;
        h.sockets.last()->deliver(std::string(frame));
        h.advance(0.05);
    }
    socket->SendEvent(core::SocketEvent::GPLS);  // still able to send
    h.advance(6.0);                               // a dropped connection reconnects
    h.showDocument({{"root", {{"name", "Empty"}}}}, "empty");
    return 0;
}
