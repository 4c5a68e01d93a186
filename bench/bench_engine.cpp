// Engine costs: a frame of a busy screen, routines on the clock, realtime dispatch, tweens.

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include "core/Socket.h"
#include "core/SocketIoClient.h"
#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "support/Harness.h"
#include "support/MatchScreen.h"
#include "support/TestPaths.h"

using namespace engine;

namespace {

// Turning the element on each update keeps the screen busy: its rotation differs from one frame to
// the next.
struct Spinner : Component {
    void Update(float dt) override { element().rotation += dt; }
};

// Building the document and loading it stay outside the timed loop, so only frames are measured.
// Items are elements: with Arg(100), one iteration counts as 100 items.
void BM_FrameOfAScreen(benchmark::State& state) {
    testsupport::Harness h;
    // The document below names this component by its string, so the registration comes before it
    // is shown.
    h.engine.registry.add<Spinner>("Spinner");
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < state.range(0); ++i)
        children.push_back({{"name", "E" + std::to_string(i)},
                            {"components", {{{"type", "Text"}, {"text", "x"}}, {{"type", "Spinner"}}}}});
    h.showDocument({{"root", {{"name", "Canvas"}, {"children", children}}}});
    for (auto _ : state) h.engine.frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameOfAScreen)->Arg(100)->Arg(1000);

// A wait of 0.5 s is 30 frames of 1/60 s. The routines all start together and come due together,
// so about 29 frames in 30 find them only waiting and one resumes them all.
void BM_RoutinesWaiting(benchmark::State& state) {
    Engine eng{testsupport::assetsDir()};
    // The lambda is a temporary that dies once called, while its coroutine lives on; it captures
    // nothing, so the coroutine holds no reference into it.
    for (int i = 0; i < state.range(0); ++i)
        eng.scheduler.start([]() -> Routine {
            while (true) co_await wait(0.5);
        }());
    for (auto _ : state) eng.frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RoutinesWaiting)->Arg(100)->Arg(1000);

struct Sink {
    int n = 0;
    void OnEvent(const core::JsonView& j) { n += static_cast<int>(j.size()); }
};

// The channel is brought up once, in protocol order: socket accepted, open packet, then the
// connect acknowledgement. The loop then times only the path from a received frame to the bound
// listener.
void BM_RealtimeDispatch(benchmark::State& state) {
    testsupport::Harness h;
    h.showDocument({{"root", {{"name", "Canvas"}, {"children", {{{"name", "Channel"}, {"components", {{{"type", "Socket"}}}}}}}}}});
    h.frame();
    auto& ws = *h.sockets.last();
    ws.accept();
    ws.deliver(testsupport::sio::open());
    ws.deliver(testsupport::sio::connectAck());
    Sink sink;
    core::Socket::Instance->AddListener(core::SocketEvent::TURN, core::SocketHandler::bind<&Sink::OnEvent>(&sink));
    // Built once, so that composing the text is not timed; its "en" names the event the sink
    // listens for.
    auto frame = testsupport::sio::event(
        "res", R"({"en":"TURN","data":{"msg":"Turn Success!","data":{"currentToken":"r-2","turn_count":3,"kill":0,"turn":"0","score":41,"opponentScore":12}}})");
    for (auto _ : state) ws.deliver(frame);
    benchmark::DoNotOptimize(sink.n);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealtimeDispatch);

void BM_TweensRunning(benchmark::State& state) {
    Engine eng{testsupport::assetsDir()};
    auto& root = eng.stage.persistentRoot();
    // Without endless loops a 1 s move would be over after 60 frames, and later iterations would
    // time an engine with no tweens running.
    for (int i = 0; i < state.range(0); ++i)
        eng.tweens.move(root.createChild("t"), {10, 10, 0}, 1.0).setLoops(-1, LoopType::Yoyo);
    for (auto _ : state) eng.frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweensRunning)->Arg(100)->Arg(1000);

// A seating answer listing a crowd of users on a loaded match screen: only the two seats are
// kept, so the cost is the parse of the frame.
void BM_CrowdedSeatingAnswer(benchmark::State& state) {
    // The log level belongs to the whole process, so it is set back at the end for whatever runs
    // next.
    spdlog::set_level(spdlog::level::off);
    ludotest::MatchScreen m("time");
    auto users = m.users(0);
    // The crowd is appended behind the entries of users(0), and only the crowd is counted as
    // items: 100000 per frame.
    for (int i = 0; i < state.range(0); ++i) users.push_back({{"user_id", "crowd-" + std::to_string(i)}, {"name", "Crowd"}});
    std::string frame = testsupport::sio::event(
        "res", nlohmann::json{{"en", "GPL"}, {"data", {{"seat", "2"}, {"type_number", 300}, {"user", users}}}}.dump());
    for (auto _ : state) m.ws().deliver(frame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    spdlog::set_level(spdlog::level::info);
}
BENCHMARK(BM_CrowdedSeatingAnswer)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
