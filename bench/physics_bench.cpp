/*
 * Compares the cost of casting 10,000 downward rays onto a hilly heightmap through the engine's
 * Raycast, through the same call inside a query batch, and through the physics world's raw ray
 * test. Each benchmark builds its own TerrainScene, whose terrain, props and rays come out the
 * same every time, so the results can be set side by side. The hit count proves that the rays did
 * their work. The integer argument, where there is one, is the number of props.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"

namespace {

// 257 samples make 256 cells, each 2 m wide over the 512 m side.
constexpr int kResolution = 257;
// Also the expected hit count, so every origin has to lie over the terrain.
constexpr int kRays = 10000;
constexpr float kSize = 512.0f;
constexpr float kHeight = 60.0f;

// Rolling hills on a 257 x 257 heightmap, and 10,000 downward ray origins spread over it.
struct TerrainScene {
    // Constructed before the constructor body runs, which creates game objects and needs a live
    // engine.
    engine::Engine engine;
    std::vector<engine::Vector3> origins;

    explicit TerrainScene(int boxes = 0) {
        auto data = std::make_shared<engine::TerrainData>();
        data->SetHeightmapResolution(kResolution);
        data->SetSize({kSize, kHeight, kSize});
        std::vector<float> h(static_cast<std::size_t>(kResolution * kResolution));
        for (int z = 0; z < kResolution; ++z) {
            for (int x = 0; x < kResolution; ++x) {
                // Rows run along z, so sample x = 3, z = 2 is at index 517. The waves keep the
                // values between 0.05 and 0.95; as fractions of kHeight that is 3 to 57 m, below
                // the rays' start at 100 m.
                h[static_cast<std::size_t>(z * kResolution + x)] =
                    0.5f + 0.25f * std::sin(x * 0.07f) * std::cos(z * 0.05f) +
                    0.2f * std::sin((x + z) * 0.013f);
            }
        }
        data->SetHeights(h);
        engine::GameObject* go = engine::GameObject::Create("Terrain");
        go->AddComponent<engine::Terrain>()->terrainData = data;
        go->AddComponent<engine::TerrainCollider>();
        // Static props scattered above the ground: every query checks them for movement.
        for (int i = 0; i < boxes; ++i) {
            engine::GameObject* b = engine::GameObject::Create("Prop");
            // The props hang 100 m above the ray origins and the rays go down, so they add
            // colliders to look after rather than hits. 37 and 91 share no factor with 500, so up
            // to 500 props all get different x and different z values.
            b->transform()->SetPosition(
                {static_cast<float>((i * 37) % 500), 200.0f, static_cast<float>((i * 91) % 500)});
            b->AddComponent<engine::BoxCollider>();
        }
        // The fixed seed gives the same rays in every run. Only the top 24 bits are used, which a
        // float holds exactly, so the result reaches 0 but never 1 and the origins stay inside the
        // terrain.
        std::uint32_t s = 12345;
        auto next = [&s] {
            s = s * 1664525u + 1013904223u;
            return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < kRays; ++i)
            origins.push_back({next() * kSize, 100.0f, next() * kSize});
        // Brings the new positions into the physics world during setup, so the first timed query
        // does not pay for it.
        engine::Physics::SyncTransforms();
    }
};

void BM_PhysicsRaycastTerrain(benchmark::State& state) {
    TerrainScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int hits = 0;
        engine::RaycastHit hit;
        // A 200 m ray from a height of 100 m ends well below the lowest ground.
        for (const auto& o : scene.origins)
            hits += engine::Physics::Raycast(o, engine::Vector3::down, hit, 200.0f);
        if (hits != kRays) state.SkipWithError("a ray missed the terrain");
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_PhysicsRaycastTerrain)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond);

// The same queries inside one Physics::QueryBatch: a single sync for all of them.
void BM_PhysicsRaycastTerrainBatched(benchmark::State& state) {
    TerrainScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int hits = 0;
        engine::RaycastHit hit;
        // Lives for one iteration, so each iteration pays for one sync spread over all its rays.
        engine::Physics::QueryBatch batch;
        for (const auto& o : scene.origins)
            hits += engine::Physics::Raycast(o, engine::Vector3::down, hit, 200.0f);
        if (hits != kRays) state.SkipWithError("a ray missed the terrain");
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_PhysicsRaycastTerrainBatched)->Arg(500)->Unit(benchmark::kMillisecond);

// The same rays straight through the collision library's rayTest with its closest-hit callback.
void BM_BulletRaycastTerrain(benchmark::State& state) {
    TerrainScene scene(static_cast<int>(state.range(0)));
    engine::PhysicsWorld& world = engine::Physics::World();
    for (auto _ : state) {
        const int hits = world.RawRaycasts(scene.origins, engine::Vector3::down, 200.0f);
        if (hits != kRays) state.SkipWithError("a ray missed the terrain");
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_BulletRaycastTerrain)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond);

// Both paths alternately on the same scene, so a busy machine slows them alike; "ratio" is our
// time over the library's.
void BM_RaycastOverheadRatio(benchmark::State& state) {
    // No props here, so the ratio leaves out the cost of checking them.
    TerrainScene scene;
    engine::PhysicsWorld& world = engine::Physics::World();
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, raw{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        int hits = 0;
        engine::RaycastHit hit;
        for (const auto& o : scene.origins)
            hits += engine::Physics::Raycast(o, engine::Vector3::down, hit, 200.0f);
        const auto t1 = Clock::now();
        // Adds to the hits of the first half, which is why the check below expects 20,000.
        hits += world.RawRaycasts(scene.origins, engine::Vector3::down, 200.0f);
        const auto t2 = Clock::now();
        if (hits != 2 * kRays) state.SkipWithError("a ray missed the terrain");
        ours += t1 - t0;
        raw += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = std::chrono::duration<double, std::milli>(ours).count() / n;
    state.counters["raw_ms"] = std::chrono::duration<double, std::milli>(raw).count() / n;
    // The ratio of the summed times, not a mean of per-iteration ratios. The casts matter: 3 ticks
    // over 2 must give 1.5, where integer division would give 1.
    state.counters["ratio"] = static_cast<double>(ours.count()) / static_cast<double>(raw.count());
}
BENCHMARK(BM_RaycastOverheadRatio)->Unit(benchmark::kMillisecond);

}  // namespace
