// The game HUD: its numbers unchanged, its share of map 1's frame, and the minimap with 500
// markers.
#include <benchmark/benchmark.h>

#include <string>

#include "alloc_count.h"
#include "bench_scene.h"
#include "content/menus_content.h"
#include "core/player.h"
#include "platform/animal/animal_controller.h"
#include "platform/engine.h"
#include "platform/hud_navigation.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "screens/game_scene_ui.h"
#include "screens/teleport_minimap.h"

namespace {

using engine::GameObject;

constexpr std::int64_t kFrame = 16667;

// Map 1's game scene after a second of play, the player walking.
void EnterWalking(engine::Engine& e) {
    bench_support::EnterMap(1);
    e.RunFor(1.0, kFrame);
    game::Player::Instance->mAnimal->SetInputAxis(engine::Vector3(0.3f, 0, 1));
}

// The stats the player's components send every frame, with values the HUD already shows.
// Counter allocs_per_call: heap allocations per call (none).
void BM_HudUpdateDataUnchanged(benchmark::State& state) {
    engine::Engine e;
    EnterWalking(e);
    game::GameSceneUI* hud = game::GameSceneUI::Instance.get();
    const auto send = [hud] {
        hud->UpdateData("Health", 73.0f, 120.0f);
        hud->UpdateData("Hunger", 40.0f, 100.0f);
        hud->UpdateData("Thirst", 55.0f, 100.0f);
        hud->UpdateData("LevelExp", 12.0f, 50.0f);
        hud->UpdateData("Level", 3.0f, 0.0f);
    };
    send();
    long long calls = 0;
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        send();
        calls += 5;
    }
    state.counters["allocs_per_call"] =
        static_cast<double>(bench_support::Allocations() - before) / static_cast<double>(calls);
}
BENCHMARK(BM_HudUpdateDataUnchanged);

// Map 1's frame with the HUD (arg 1) and with its canvases and its script switched off (arg 0).
void BM_GameSceneFrameHud(benchmark::State& state) {
    engine::Engine e;
    EnterWalking(e);
    if (state.range(0) == 0) {
        for (engine::Canvas* c : engine::FindObjectsOfType<engine::Canvas>()) {
            const std::string& name = c->gameObject()->name();
            if (name == "UICanvas" || name == content::kHudPanels || name == content::kHudDialogs)
                c->gameObject()->SetActive(false);
        }
        game::GameSceneUI::Instance->gameObject()->SetActive(false);
    }
    for (auto _ : state)
        e.Step(kFrame);
}
BENCHMARK(BM_GameSceneFrameHud)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Map 1's frame with the minimap open and arg extra tracked objects on a grid over the map, each
// with its marker on the minimap.
void BM_MinimapMarkers(benchmark::State& state) {
    engine::Engine e;
    EnterWalking(e);
    auto* marker = engine::Resources::Load<GameObject>("HUD/MinimapMarker")
                       ->GetComponent<engine::HUDNavigationElement>();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject* g = GameObject::Create("Tracked" + std::to_string(i));
        g->transform()->SetPosition(engine::Vector3(100.0f + 40.0f * static_cast<float>(i % 25),
                                                    0.0f,
                                                    100.0f + 40.0f * static_cast<float>(i / 25)));
        g->AddComponent<game::MiniMapElement>()->Minimap = marker;
    }
    game::GameSceneUI::Instance->ShowPanel("MiniMapPanel");
    e.Step(kFrame);
    for (auto _ : state)
        e.Step(kFrame);
    state.counters["markers"] =
        static_cast<double>(game::GameSceneUI::Instance->teleportMiniMmap->enemyObjList.size());
}
BENCHMARK(BM_MinimapMarkers)->Arg(0)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
