#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "content/maps/map_def.h"
#include "platform/navigation.h"
#include "platform/terrain.h"

namespace {

// The first map's terrain (2048 m, 257 x 257 samples) with its lake.
std::shared_ptr<engine::TerrainData> MapTerrain() {
    return content::MakeTerrainData(content::FindMap(1)->layout);
}

engine::NavMeshBuildSettings MapSettings() {
    const content::MapLayout& m = content::FindMap(1)->layout;
    engine::NavMeshBuildSettings s;
    const engine::Vector3 c(m.waterCenter.x, m.waterLevel / 2.0f - 2.5f, m.waterCenter.z);
    s.waterVolumes.push_back(engine::Bounds(
        c, engine::Vector3(m.waterExtent.x * 2.0f, m.waterLevel + 5.0f, m.waterExtent.y * 2.0f)));
    return s;
}

// Arg: cell size in tenths of a metre; 0 for the default (half the 8 m sample spacing), 120 for
// what the maps' game scenes use.
void BM_NavMeshBuildMap257(benchmark::State& state) {
    auto terrain = MapTerrain();
    engine::NavMeshBuildSettings settings = MapSettings();
    settings.cellSize = static_cast<float>(state.range(0)) / 10.0f;
    int polys = 0;
    int tiles = 0;
    for (auto _ : state) {
        auto mesh = engine::NavMeshData::Build(*terrain, engine::Vector3::zero, settings);
        polys = mesh ? mesh->polygonCount() : 0;
        tiles = mesh ? mesh->tileCount() : 0;
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = polys;
    state.counters["tiles"] = tiles;
}
BENCHMARK(BM_NavMeshBuildMap257)->Arg(0)->Arg(120)->Unit(benchmark::kMillisecond);

// Paths between spread points of the play area (100..1945 m), some across the lake.
void BM_NavMeshPathQuery(benchmark::State& state) {
    auto terrain = MapTerrain();
    auto mesh = engine::NavMeshData::Build(*terrain, engine::Vector3::zero, MapSettings());
    if (!mesh) {
        state.SkipWithError("no mesh");
        return;
    }
    const content::MapLayout& m = content::FindMap(1)->layout;
    std::uint32_t seed = 777;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    const float span = static_cast<float>(state.range(0));
    std::vector<std::pair<engine::Vector3, engine::Vector3>> pairs;
    for (int i = 0; i < 256; ++i) {
        const float x = 100.0f + next() * 1845.0f;
        const float z = 100.0f + next() * 1845.0f;
        const float x2 = std::clamp(x + (next() - 0.5f) * 2.0f * span, 100.0f, 1945.0f);
        const float z2 = std::clamp(z + (next() - 0.5f) * 2.0f * span, 100.0f, 1945.0f);
        pairs.push_back({{x, m.Height(x, z), z}, {x2, m.Height(x2, z2), z2}});
    }
    engine::NavMeshPath path;
    std::size_t i = 0;
    int found = 0;
    for (auto _ : state) {
        const auto& [a, b] = pairs[i++ % pairs.size()];
        if (mesh->CalculatePath(a, b, engine::NavMesh::AllAreas, path)) ++found;
        benchmark::DoNotOptimize(path.corners.data());
    }
    state.counters["found"] =
        benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
}
// A creature's typical leg (40 m) and a walk across the map.
BENCHMARK(BM_NavMeshPathQuery)->Arg(40)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
