#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "items/enhanced_inventory.h"
#include "items/item_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace {

using Clock = std::chrono::steady_clock;

// Median of per-call times, in microseconds, as a counter beside the usual mean.
void ReportMedian(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    auto mid = micros.begin() + static_cast<std::ptrdiff_t>(micros.size() / 2);
    std::nth_element(micros.begin(), mid, micros.end());
    state.counters["median_us"] = *mid;
}

// The item services over the in-memory store, with 50 stacks in 50 slots: 28 built-in ids,
// then repeats of the stackable ones.
game::EnhancedInventory* FiftyStacks() {
    engine::Debug::SetConsoleLevel(engine::LogLevel::Off);
    auto* db = engine::GameObject::Create("ItemManager")->AddComponent<game::ItemManager>();
    auto* inv =
        engine::GameObject::Create("EnhancedInventory")->AddComponent<game::EnhancedInventory>();
    inv->ClearInventory();
    inv->SetCurrentSlots(50);
    const std::vector<int> ids = db->GetAllItemIds();
    for (std::size_t i = 0; inv->items.size() < 50; ++i) {
        auto stack = db->CreateItemInstance(ids[i % ids.size()], 7);
        inv->items.push_back(stack);
    }
    inv->SaveInventory();
    return inv;
}

// One unit onto an existing stack, with the synchronous save into the store that every change
// makes (no flush to disk).
void BM_InventoryTopUpStack(benchmark::State& state) {
    engine::Engine e;
    game::EnhancedInventory* inv = FiftyStacks();
    game::GameItem& stack = *inv->items.front();  // the first of its id takes the unit
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        stack.quantity = 7;  // keeps room on the stack
        const auto t0 = Clock::now();
        const int added = inv->AddItem(stack.id, 1);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        if (added != 1) {
            state.SkipWithError("the unit found no room");
            break;
        }
    }
    ReportMedian(state, micros);
}
BENCHMARK(BM_InventoryTopUpStack)->Unit(benchmark::kMicrosecond);

// Reading a stored 50-stack inventory back into stacks.
void BM_InventoryLoad50Stacks(benchmark::State& state) {
    engine::Engine e;
    game::EnhancedInventory* inv = FiftyStacks();
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        inv->LoadInventory();
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        benchmark::DoNotOptimize(inv->items.data());
    }
    if (inv->items.size() != 50) state.SkipWithError("the load lost stacks");
    ReportMedian(state, micros);
}
BENCHMARK(BM_InventoryLoad50Stacks)->Unit(benchmark::kMicrosecond);

}  // namespace
