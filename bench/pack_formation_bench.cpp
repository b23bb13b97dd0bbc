#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/animal_stats.h"
#include "creatures/spawn_manager.h"
#include "packs/pack_data.h"
#include "packs/pack_formation_trigger.h"
#include "packs/pack_manager.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"

namespace {

game::AnimalStats* Wolf(const engine::Vector3& at, int i) {
    engine::BuildScope scope;
    engine::GameObject* go = engine::GameObject::Create("Wolf" + std::to_string(i));
    go->SetLayer(engine::LayerMask::NameToLayer("Animal"));
    go->transform()->SetPosition(at);
    go->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    auto* s = go->AddComponent<game::AnimalStats>();
    s->AnimalStateType = game::AnimalStateType::Enemy;
    s->CreatureName = "Wolf";
    s->IsSpawned = true;
    return s;
}

game::PackManager* Registry(int maxPacks) {
    auto config = std::make_shared<game::PackConfig>();
    config->maxActivePacks = maxPacks;
    config->enableAutoPackDetection = false;
    engine::BuildScope scope;
    auto* r = engine::GameObject::Create("Registry")->AddComponent<game::PackManager>();
    r->config = config;
    r->debugMode = false;
    return r;
}

// Loose creatures asking for their pack, as the visibility check and the brain's decisions do
// every physics step, with 20 packs of 12 registered. range(1): 1 = a member list changed
// before every pass (the scan each time), 0 = nothing changed (the cached miss).
void BM_LooseCreatureGetPack(benchmark::State& state) {
    engine::Debug::SetConsoleLevel(engine::LogLevel::Off);
    engine::Engine e;
    game::PackManager* registry = Registry(20);
    for (int p = 0; p < 20; ++p) {
        std::vector<game::AnimalStats*> members;
        for (int i = 0; i < 12; ++i)
            members.push_back(Wolf(engine::Vector3(300.0f * p, 0, 2.0f * i), p * 12 + i));
        registry->CreatePack(members[0], members, members[0]->transform()->position());
    }
    std::vector<game::AnimalStats*> loose;
    for (int i = 0; i < state.range(0); ++i)
        loose.push_back(Wolf(engine::Vector3(2.0f * i, 0, 5000), 1000 + i));
    const bool changed = state.range(1) != 0;
    for (auto _ : state) {
        if (changed) game::PackManager::MembershipChanged();
        int in = 0;
        for (game::AnimalStats* s : loose)
            in += s->IsInPack() ? 1 : 0;
        benchmark::DoNotOptimize(in);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LooseCreatureGetPack)
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMicrosecond);

// One physics step with n loose wolves crowded within 20 m, each carrying an 80 m formation
// trigger, and the player beside them. Per-wolf cost stays flat as n grows: the spheres stay
// out of the physics world, so there are no trigger pairs between the wolves.
void BM_FormationTriggersStep(benchmark::State& state) {
    engine::Debug::SetConsoleLevel(engine::LogLevel::Off);
    engine::Engine e;
    Registry(5);
    auto* spawner = engine::GameObject::Create("SpawnManager")->AddComponent<game::SpawnManager>();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        game::AnimalStats* w =
            Wolf(engine::Vector3(static_cast<float>(i % 10) * 2.0f, 0, (i / 10) * 2.0f), i);
        spawner->AddPackFormationTrigger(w, 80.0f);
    }
    game::AnimalStats* player = Wolf(engine::Vector3(10, 0, -30), -1);
    player->isPlayer = true;
    player->IsSpawned = false;
    e.Step(20000);
    for (auto _ : state)
        e.Step(20000);
    state.SetItemsProcessed(state.iterations() * n);  // wolf-steps per second
}
BENCHMARK(BM_FormationTriggersStep)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
