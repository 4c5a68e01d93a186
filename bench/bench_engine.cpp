// Engine costs: a frame of a busy screen, routines on the clock, realtime dispatch, tweens.

#include <benchmark/benchmark.h>

#include "core/Socket.h"
#include "core/SocketIoClient.h"
#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "support/Harness.h"
#include "support/TestPaths.h"

using namespace engine;

namespace {

struct Spinner : Component {
    void Update(float dt) override { element().rotation += dt; }
};

void BM_FrameOfAScreen(benchmark::State& state) {
    testsupport::Harness h;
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

void BM_RoutinesWaiting(benchmark::State& state) {
    Engine eng{testsupport::assetsDir()};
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
    void OnEvent(const nlohmann::json& j) { n += static_cast<int>(j.size()); }
};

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
    for (int i = 0; i < state.range(0); ++i)
        eng.tweens.move(root.createChild("t"), {10, 10, 0}, 1.0).setLoops(-1, LoopType::Yoyo);
    for (auto _ : state) eng.frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweensRunning)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
