#include <benchmark/benchmark.h>

#include "bench_scene.h"
#include "content/content.h"
#include "content/scenes.h"
#include "core/player.h"
#include "core/save_store.h"
#include "platform/animal/animal_controller.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"

namespace {

// One frame of map 1's game scene with the player walking.
void BM_GameSceneFrame(benchmark::State& state) {
    engine::Engine e;
    bench_support::EnterMap(1);
    e.Step(16667);
    auto* animal = game::Player::Instance->mAnimal.get();
    animal->SetInputAxis(engine::Vector3(0.3f, 0, 1));
    const engine::Vector3 start = animal->transform()->position();
    for (auto _ : state)
        e.Step(16667);
    state.counters["metres"] = (animal->transform()->position() - start).magnitude();
}
BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMicrosecond);

// The whole way from the boot scene into a map's game scene, frames included. Arg 1: the map's
// navigation mesh is built every time, as in a fresh process; arg 0: it comes from the process's
// shared meshes, as when the map is entered again.
void BM_BootToGameScene(benchmark::State& state) {
    engine::Debug::SetConsoleLevel(engine::LogLevel::Off);
    const bool coldMesh = state.range(0) != 0;
    for (auto _ : state) {
        if (coldMesh) {
            state.PauseTiming();
            engine::NavMeshData::ClearShared();
            state.ResumeTiming();
        }
        engine::Engine e;
        content::RegisterAll();
        engine::SceneManager::LoadScene("Boot");
        while (engine::SceneManager::GetActiveSceneName() != "StartScene")
            e.Step(16667);
        game::SaveStore::SelectedSceneID = 1;
        game::SaveStore::_sceneToLoad = content::MapSceneName(1);
        engine::SceneManager::LoadScene("LoadScreen");
        while (engine::SceneManager::GetActiveSceneName() != content::MapSceneName(1))
            e.Step(16667);
        e.Step(16667);
        benchmark::DoNotOptimize(game::Player::Instance.get());
    }
}
BENCHMARK(BM_BootToGameScene)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

}  // namespace
