// What the money screens cost: the transaction history with a page of 100 rows (answer read,
// rows built, one frame) and the stake funding split with the add-cash prompt, each with its
// time and the heap it allocates per run, closing the screen included (counted here by
// replacing operator new).
// usage: bench_wallet [benchmark options]

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <nlohmann/json.hpp>

#include "core/GlobalVariables.h"
#include "core/Money.h"
#include "lobby/MenuManager.h"
#include "platform/PreferenceStore.h"
#include "support/FakeWebSocket.h"
#include "support/Harness.h"
#include "wallet/Wallet.h"

namespace {
std::atomic<std::size_t> gAllocations{0}, gBytes{0};
}  // namespace

// Kept out of line: inlined beside the library's own delete, GCC takes the malloc/free pair for
// a mismatch (-Wmismatched-new-delete).
[[gnu::noinline]] void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    gBytes.fetch_add(n, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace sio = testsupport::sio;

// A signed-in client on the menu with the fake realtime server connected.
void openMenu(testsupport::Harness& h) {
    h.prefs.setString("User", "9876543210");
    h.prefs.setString("User_ID", "u-1");
    h.prefs.setString("Token", "tok-1");
    h.show("login");
    h.frame();
    auto& ws = *h.sockets.last();
    ws.accept();
    ws.deliver(sio::open());
    ws.deliver(sio::connectAck());
    h.frame();
}

std::string historyPage(int rows) {
    nlohmann::json data = nlohmann::json::array();
    for (int i = 0; i < rows; ++i)
        data.push_back({{"description", "Ludo entry fee (time) #" + std::to_string(i)},
                        {"amount", i % 2 ? "+100000.55" : "-99999999.99"},
                        {"createdAt", "2023-01-15T10:20:30.123Z"}});
    return nlohmann::json{{"data", data}}.dump();
}

// Counts what one run allocates: allocations and bytes per iteration.
struct HeapCounter {
    std::size_t allocations = gAllocations.load(), bytes = gBytes.load();
    void report(benchmark::State& state) const {
        auto n = static_cast<double>(state.iterations());
        state.counters["allocs/run"] = static_cast<double>(gAllocations.load() - allocations) / n;
        state.counters["heap_kB/run"] = static_cast<double>(gBytes.load() - bytes) / 1024.0 / n;
    }
};

void BM_HistoryPage(benchmark::State& state) {
    spdlog::set_level(spdlog::level::warn);
    testsupport::Harness h;
    openMenu(h);
    h.http.reply("api/transaction/0/100", historyPage(static_cast<int>(state.range(0))));
    auto& panel = h.find("**/TransactionsPanel");
    HeapCounter heap;
    for (auto _ : state) {
        panel.setActive(true);
        h.frame();  // the answer arrives and the rows are built
        h.frame();  // the first frame that shows them
        state.PauseTiming();
        panel.setActive(false);
        h.frame();
        state.ResumeTiming();
    }
    heap.report(state);
    h.showDocument({{"root", {{"name", "Empty"}}}}, "empty");
}
BENCHMARK(BM_HistoryPage)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_StakeSplit(benchmark::State& state) {
    spdlog::set_level(spdlog::level::warn);
    testsupport::Harness h;
    openMenu(h);
    h.prefs.setString("UseWinning", "1");
    core::GlobalVariables::IsLudoTwoPlayer = true;
    wallet::Wallet::Bonus = *core::Money::parse("838860.85");
    wallet::Wallet::Unplayed_Amount = *core::Money::parse("100000.55");
    wallet::Wallet::Winning_Amount = *core::Money::parse("0.10");
    auto& menu = *lobby::MenuManager::instance;
    auto& prompt = h.find("**/BetAddCashPanel");
    HeapCounter heap;
    for (auto _ : state) {
        menu.OnPlayGameClicked(16777217);  // not covered: the prompt opens with its texts
        benchmark::DoNotOptimize(lobby::MenuManager::Bet_FinalAmount);
        state.PauseTiming();
        prompt.setActive(false);
        state.ResumeTiming();
    }
    heap.report(state);
    h.showDocument({{"root", {{"name", "Empty"}}}}, "empty");
}
BENCHMARK(BM_StakeSplit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
