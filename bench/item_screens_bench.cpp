// The item screens in map 1's game scene: what an inventory change costs them while they are
// closed, a "最大" craft batch through the shown crafting panel, and the boost displays' frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_scene.h"
#include "core/player.h"
#include "core/save_store.h"
#include "items/buff_ui.h"
#include "items/crafting_ui.h"
#include "items/enhanced_inventory.h"
#include "items/inventory_ui.h"
#include "items/item_crafting_system.h"
#include "items/item_manager.h"
#include "items/item_notification_ui.h"
#include "items/item_ui_manager.h"
#include "platform/engine.h"
#include "platform/time.h"

namespace {

using Clock = std::chrono::steady_clock;

double MicrosSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

void ReportMedian(benchmark::State& state, std::vector<double>& micros, const char* name) {
    if (micros.empty()) return;
    auto mid = micros.begin() + static_cast<std::ptrdiff_t>(micros.size() / 2);
    std::nth_element(micros.begin(), mid, micros.end());
    state.counters[name] = *mid;
}

// Map 1 with the item services over an empty bag of 50 slots, the player at `level`.
game::EnhancedInventory* EnterWithItems(engine::Engine& e, int level) {
    bench_support::EnterMap(1);
    e.Step(16667);
    engine::GameObject::Create("ItemManager")->AddComponent<game::ItemManager>();
    auto* inv =
        engine::GameObject::Create("EnhancedInventory")->AddComponent<game::EnhancedInventory>();
    engine::GameObject::Create("ItemCraftingSystem")->AddComponent<game::ItemCraftingSystem>();
    e.Step(16667);
    inv->ClearInventory();
    inv->SetCurrentSlots(50);
    if (game::Player* p = game::Player::Instance.get()) p->CurrentLevel = level;
    game::SaveStore::AddGameCoins(1000000 - game::SaveStore::GetGameCoins());
    return inv;
}

// Takes the screens away (arg 0) to time the same change without them.
void RemoveScreens() {
    for (auto* ui : engine::FindObjectsOfType<game::InventoryUI>(true))
        engine::DestroyImmediate(ui->gameObject());
    for (auto* ui : engine::FindObjectsOfType<game::CraftingUI>(true))
        engine::DestroyImmediate(ui->gameObject());
    for (auto* ui : engine::FindObjectsOfType<game::ItemNotificationUI>(true))
        engine::DestroyImmediate(ui->gameObject());
}

// One unit onto a stack with 20 stacks held, level 25 (every recipe listed), the screens
// closed. Arg 1: with the screens; arg 0: without them. Their share is the difference.
void BM_ItemScreensInventoryTopUp(benchmark::State& state) {
    engine::Engine e;
    game::EnhancedInventory* inv = EnterWithItems(e, 25);
    const std::vector<int> ids = game::ItemManager::Instance->GetAllItemIds();
    for (int i = 0; i < 20; ++i)
        inv->AddItem(ids[static_cast<std::size_t>(i) % ids.size()], 5);
    e.Step(16667);
    const bool screens = state.range(0) != 0;
    if (!screens) RemoveScreens();
    game::CraftingUI* crafting = game::CraftingUI::Instance.get();
    if (screens && (!crafting || crafting->recipeItems.size() != 10)) {
        state.SkipWithError("the crafting panel does not list the ten recipes");
        return;
    }
    game::GameItem& stack = *inv->items.front();
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        stack.quantity = 5;
        const auto t0 = Clock::now();
        inv->AddItem(stack.id, 1);
        micros.push_back(MicrosSince(t0));
        if (auto* toast = game::ItemNotificationUI::Instance.get())
            toast->notificationQueue.clear();  // the toasts of a real minute, not of a million adds
    }
    ReportMedian(state, micros, "median_us");
}
BENCHMARK(BM_ItemScreensInventoryTopUp)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// "最大" on recipe 2001 with materials for 20 crafts, through the shown crafting panel: the
// press's time, the list rebuilds of the open and closed panels, and the inventory saves.
void BM_ItemScreensCraftMax(benchmark::State& state) {
    engine::Engine e;
    game::EnhancedInventory* inv = EnterWithItems(e, 25);
    game::CraftingUI* ui = game::CraftingUI::Instance.get();
    game::InventoryUI* bag = game::InventoryUI::Instance.get();
    auto recipe = game::ItemCraftingSystem::Instance->GetRecipe(2001);
    int saves = 0;
    auto sub = game::EnhancedInventory::OnInventoryChanged.Subscribe([&] { ++saves; });
    ui->Show();
    double rebuilds = 0, saved = 0, crafted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        inv->ClearInventory();
        inv->AddItem(4001, 100);
        ui->OnRecipeItemClicked(recipe);
        ui->SetCraftCount(-1);
        const int refreshes = ui->refreshCount() + bag->refreshCount();
        saves = 0;
        state.ResumeTiming();
        ui->OnCraftButtonClicked();
        state.PauseTiming();
        rebuilds += ui->refreshCount() + bag->refreshCount() - refreshes;
        saved += saves;
        crafted += inv->GetItemCount(4002);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["crafts"] = crafted / n;
    state.counters["rebuilds"] = rebuilds / n;
    state.counters["saves"] = saved / n;
}
BENCHMARK(BM_ItemScreensCraftMax)->Unit(benchmark::kMicrosecond);

// Frames with the four boosts running: what the boost row (its manager and entries), the boost
// list and the indicator take of each frame, and their worst frame.
void BM_ItemScreensBoostFrames(benchmark::State& state) {
    engine::Engine e;
    EnterWithItems(e, 25);
    for (game::ItemEffectType t : game::kDisplayedBoosts)
        game::SaveStore::SetItemEffect(t, 100000);
    game::BuffUIManager* row = game::BuffUIManager::Instance.get();
    for (game::ItemEffectType t : game::kDisplayedBoosts)
        row->AddBuff(t, 0);
    auto* list = engine::FindObjectOfType<game::BuffDisplayUI>();
    auto* indicator = engine::FindObjectOfType<game::ItemEffectIndicatorUI>();
    std::vector<double> micros;
    micros.reserve(1 << 16);
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        e.Step(16667);  // the frame itself, with every other system
        std::vector<game::BuffItemUI*> entries;
        for (const auto& [type, entry] : row->activeBuffs)
            if (entry) entries.push_back(entry.get());
        state.ResumeTiming();
        // The same frame's work of the displays once more, timed alone.
        const auto t0 = Clock::now();
        row->Update();
        for (game::BuffItemUI* entry : entries)
            entry->Update();
        list->Update();
        indicator->Update();
        const double us = MicrosSince(t0);
        micros.push_back(us);
        worst = std::max(worst, us);
    }
    if (row->activeBuffs.size() != 4) state.SkipWithError("the row lost a boost");
    ReportMedian(state, micros, "median_us");
    double sum = 0;
    for (double us : micros)
        sum += us;
    state.counters["mean_us"] = micros.empty() ? 0 : sum / static_cast<double>(micros.size());
    state.counters["worst_us"] = worst;
}
BENCHMARK(BM_ItemScreensBoostFrames)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
