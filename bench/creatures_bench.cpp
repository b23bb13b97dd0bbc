#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench_scene.h"
#include "content/content.h"
#include "content/scenes.h"
#include "core/animal_stats.h"
#include "core/player.h"
#include "core/save_store.h"
#include "creatures/enemy_state.h"
#include "creatures/spawn_manager.h"
#include "platform/animal/animal_controller.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene_manager.h"

namespace {

constexpr std::int64_t kFrame = 16667;

// Map 1's game scene at tier 2, with the spawner's first refill done (the default population).
class MapScene {
  public:
    MapScene() {
        game::SaveStore::SetGameQuality(2);
        bench_support::EnterMap(1);
        // The first refill comes after 15 s; its routines come out half a second apart, and
        // the second refill tops up what the cull took meanwhile.
        engine_.RunFor(45.0, kFrame);
    }
    game::SpawnManager& spawner() { return *game::SpawnManager::Instance; }
    engine::Engine& engine() { return engine_; }

    static int Creatures() {
        int n = 0;
        for (game::AnimalStats* s : engine::FindObjectsOfType<game::AnimalStats>()) {
            if (!s->isPlayer) ++n;
        }
        return n;
    }

  private:
    engine::Engine engine_;
};

// One frame with the default population (arg 1), or with 10x / 100x of it made directly around
// the player, in and out of view.
void BM_CreatureSceneFrame(benchmark::State& state) {
    MapScene scene;
    const int factor = static_cast<int>(state.range(0));
    if (factor > 1) {
        game::SpawnManager& spawner = scene.spawner();
        const engine::Vector3 centre = game::Player::Instance->transform()->position();
        engine::RandomSource spread(7);
        for (const auto& e : spawner.Enemys) {
            const int extra = e->MinNumber * (factor - 1);
            for (int i = 0; i < extra; ++i) {
                const float angle = static_cast<float>(spread.NextUnit()) * 6.2831853f;
                const float dist = 10.0f + 140.0f * static_cast<float>(spread.NextUnit());
                spawner.SpawnAnimalAtPosition(
                    e->EnemyName,
                    centre + engine::Vector3(std::cos(angle) * dist, 0.0f, std::sin(angle) * dist));
            }
        }
        scene.engine().Step(kFrame);
    }
    const int creatures = MapScene::Creatures();
    for (auto _ : state)
        scene.engine().Step(kFrame);
    state.counters["creatures"] = creatures;
    state.counters["us_per_creature"] = benchmark::Counter(
        static_cast<double>(creatures),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreatureSceneFrame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// 10,000 placement attempts of a land species (one downward ray each, the spawner's own rule)
// beside the same rays straight on the collision library; "ratio" is ours over the library's.
void BM_PlacementRays(benchmark::State& state) {
    MapScene scene;
    constexpr int kRays = 10000;
    game::SpawnManager& spawner = scene.spawner();
    game::EnemyState deer;
    deer.EnemyName = "Deer";
    std::vector<engine::Vector3> origins;
    engine::RandomSource spread(11);
    for (int i = 0; i < kRays; ++i) {
        origins.emplace_back(100.0f + 1845.0f * static_cast<float>(spread.NextUnit()), 200.0f,
                             100.0f + 1845.0f * static_cast<float>(spread.NextUnit()));
    }
    engine::PhysicsWorld& world = engine::Physics::World();
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, batched{}, raw{};
    int placed = 0;
    for (auto _ : state) {
        engine::Vector3 out;
        int placedBatched = 0;
        const auto t0 = Clock::now();
        placed = 0;
        // As the spawner places: every ray first brings the colliders up to date.
        for (const engine::Vector3& o : origins)
            placed += spawner.PlaceByRule(deer, o, out);
        const auto t1 = Clock::now();
        {
            // One sync for the whole burst (nothing moves between these rays).
            engine::Physics::QueryBatch batch;
            for (const engine::Vector3& o : origins) {
                placedBatched += spawner.PlaceByRule(deer, o, out);
            }
        }
        const auto t2 = Clock::now();
        const int hits = world.RawRaycasts(origins, engine::Vector3::down, 400.0f);
        const auto t3 = Clock::now();
        benchmark::DoNotOptimize(hits);
        if (placed != placedBatched) state.SkipWithError("batched rays placed differently");
        ours += t1 - t0;
        batched += t2 - t1;
        raw += t3 - t2;
    }
    const double n = static_cast<double>(state.iterations());
    auto ms = [n](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / n;
    };
    state.counters["placed"] = placed;
    state.counters["ours_ms"] = ms(ours);
    state.counters["batched_ms"] = ms(batched);
    state.counters["raw_ms"] = ms(raw);
    state.counters["ratio"] = static_cast<double>(ours.count()) / static_cast<double>(raw.count());
    state.counters["batched_ratio"] =
        static_cast<double>(batched.count()) / static_cast<double>(raw.count());
}
BENCHMARK(BM_PlacementRays)->Unit(benchmark::kMillisecond);

}  // namespace
