/*
 * Times the repeating work of the pack services, one simulated second per iteration. Each
 * benchmark first builds its world, one by playing a real map for a minute and one by placing a
 * fixed crowd by hand, then calls PackSecond with a counter that starts at 1. No engine frames are
 * stepped inside the timed loops, so only the services' own calls are measured. Report then turns
 * the totals into counters, using the path request count noted just before the loop.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_scene.h"
#include "content/content.h"
#include "content/scenes.h"
#include "core/animal_stats.h"
#include "core/save_store.h"
#include "packs/ageing_system.h"
#include "packs/pack_data.h"
#include "packs/pack_manager.h"
#include "packs/territory_system.h"
#include "platform/animal/ai_movement.h"
#include "platform/animal/animal_controller.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"

namespace {

// One game second of the pack services' repeating work, as their intervals share it out:
// cohesion every second, territory every 5 s, clean-up and ageing every 10 s.
void PackSecond(game::PackManager& registry, game::TerritorySystem* territory,
                game::AgeingSystem* ageing, std::int64_t second) {
    // Ten consecutive seconds hold ten cohesion updates, two territory checks and one clean-up
    // with ageing; second 10 runs all of them. Territory and ageing may be null and are then left
    // out, but the registry must exist.
    registry.UpdateAllPacks();
    if (territory && second % 5 == 0) territory->CheckAllTerritories();
    if (second % 10 == 0) {
        registry.CleanupDeadMembers();
        if (ageing) ageing->UpdateAllAges();
    }
}

// Call it after the loop, with seconds equal to the number of PackSecond calls. The request
// counter is global, so goalsBefore must have been read from it earlier in the same run.
void Report(benchmark::State& state, const game::PackManager& registry, std::uint64_t goalsBefore,
            std::int64_t seconds) {
    int members = 0;
    // A null entry still counts towards "packs" but adds no members.
    for (const auto& p : registry.activePacks)
        members += p ? p->GetAliveCount() : 0;
    state.counters["packs"] = static_cast<double>(registry.activePacks.size());
    if (auto* t = game::TerritorySystem::Instance.get())
        state.counters["intrusions_per_game_s"] = static_cast<double>(t->totalIntrusionEvents) /
                                                  static_cast<double>(seconds > 0 ? seconds : 1);
    state.counters["members"] = members;
    // Path requests are the movements' cost, not the services': counted here, not timed.
    state.counters["path_requests_per_game_s"] =
        static_cast<double>(engine::AIMovement::GoalRequests() - goalsBefore) /
        static_cast<double>(seconds > 0 ? seconds : 1);
}

// Map 1's game scene after its first minute, when the spawner has formed its packs.
void BM_PackServicesDefaultPopulation(benchmark::State& state) {
    engine::Engine e;
    bench_support::EnterMap(1);
    // About 1800 frames of a thirtieth of a second each, none of them timed.
    e.RunFor(60.0, 33333);
    game::PackManager* registry = game::PackManager::Instance.get();
    // Only the registry is required, because PackSecond takes it by reference; the other two
    // services are passed as pointers that may be null.
    if (!registry) {
        state.SkipWithError("the map has no pack registry");
        return;
    }
    for (auto* s : {game::TerritorySystem::Instance.get()}) {
        if (s) s->debugMode = false;
    }
    registry->debugMode = false;
    if (auto* a = game::AgeingSystem::Instance.get()) a->debugMode = false;
    // Read after the warm-up minute, so the requests made while the packs were forming stay out of
    // the rate.
    const std::uint64_t goals = engine::AIMovement::GoalRequests();
    std::int64_t second = 0;
    // The first iteration passes 1 and does cohesion alone, while the tenth does everything, so
    // the reported mean blends cheap and costly seconds.
    for (auto _ : state)
        PackSecond(*registry, game::TerritorySystem::Instance.get(),
                   game::AgeingSystem::Instance.get(), ++second);
    Report(state, *registry, goals, second);
}
BENCHMARK(BM_PackServicesDefaultPopulation)->Unit(benchmark::kMicrosecond);

// 100 packs of 12 on a 10 x 10 grid 400 m apart, a hostile loner inside every tenth territory.
void BM_PackServices100Packs(benchmark::State& state) {
    engine::Debug::SetConsoleLevel(engine::LogLevel::Off);
    engine::Engine e;
    auto config = std::make_shared<game::PackConfig>();
    // Must be at least the number of packs created below, or the size check before the timed loop
    // fails.
    config->maxActivePacks = 100;
    config->enableAutoPackDetection = false;
    // Ages still pass but stand still, so every iteration sees the same roles (thousands of
    // game seconds would otherwise turn every guardian into an elder).
    config->gameTimeScale = 0.0f;
    game::PackManager* registry = nullptr;
    game::TerritorySystem* territory = nullptr;
    game::AgeingSystem* ageing = nullptr;
    {
        engine::BuildScope scope;
        engine::GameObject* holder = engine::GameObject::Create("PackSystemManagers");
        registry = holder->AddComponent<game::PackManager>();
        registry->config = config;
        registry->debugMode = false;
        territory = holder->AddComponent<game::TerritorySystem>();
        // PackSecond calls the territory check directly while this switch is off; the same holds
        // for ageing below.
        territory->enableTerritory = false;
        territory->debugMode = false;
        ageing = holder->AddComponent<game::AgeingSystem>();
        ageing->enableAgeing = false;
        ageing->debugMode = false;
    }
    // Builds one wolf and returns its stats. The controller is added first because both the
    // movement and the stats keep a pointer to it. Pack members and loners are built alike; a
    // loner is simply never put in a member list.
    auto creature = [](const engine::Vector3& at) {
        engine::BuildScope scope;
        engine::GameObject* g = engine::GameObject::Create("Wolf");
        g->transform()->SetPosition(at);
        auto* animal = g->AddComponent<engine::AnimalController>();
        g->AddComponent<engine::SphereCollider>()->radius = 0.5f;
        g->AddComponent<engine::AIMovement>()->animal = animal;
        auto* s = g->AddComponent<game::AnimalStats>();
        s->AnimalStateType = game::AnimalStateType::Enemy;
        s->CreatureName = "Wolf";
        s->mAnimal = animal;
        s->IsSpawned = true;
        return s;
    };
    for (int p = 0; p < 100; ++p) {
        // Pack 37 stands at x = 2800, z = 1200.
        const engine::Vector3 centre(400.0f * static_cast<float>(p % 10), 0.0f,
                                     400.0f * static_cast<float>(p / 10));
        std::vector<game::AnimalStats*> members;
        // Members stand in four columns and three rows 2 m apart: member 7 is 6 m along x and 2 m
        // along z from the centre.
        for (int i = 0; i < 12; ++i)
            members.push_back(
                creature(centre + engine::Vector3(2.0f * static_cast<float>(i % 4), 0.0f,
                                                  2.0f * static_cast<float>(i / 4))));
        registry->CreatePack(members.front(), members, centre);
        // Packs 0, 10, up to 90 get a loner, which puts all ten in the x = 0 column, each about 42
        // m from its pack's centre.
        if (p % 10 == 0) creature(centre + engine::Vector3(30.0f, 0.0f, 30.0f));
    }
    e.Step(33333);
    // With fewer packs the timings would describe a smaller load than the benchmark's name
    // promises, so the run ends here instead.
    if (registry->activePacks.size() != 100u) {
        state.SkipWithError("the registry refused packs");
        return;
    }
    const std::uint64_t goals = engine::AIMovement::GoalRequests();
    std::int64_t second = 0;
    for (auto _ : state)
        PackSecond(*registry, territory, ageing, ++second);
    Report(state, *registry, goals, second);
}
BENCHMARK(BM_PackServices100Packs)->Unit(benchmark::kMicrosecond);

}  // namespace
