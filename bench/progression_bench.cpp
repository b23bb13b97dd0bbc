// Progression: the achievement check cycle with the default definitions and with many pending
// species-table definitions, the codex scan over many creatures, and progression's share of
// map 1's frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "alloc_count.h"
#include "bench_scene.h"
#include "content/content.h"
#include "content/progression_content.h"
#include "core/player.h"
#include "platform/animal/animal_controller.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "progression/achievement_system.h"
#include "progression/achievement_tracker.h"
#include "progression/creature_codex.h"
#include "progression/daily_quest_system.h"

namespace {

using engine::GameObject;
using game::AchievementCategory;

constexpr std::int64_t kFrame = 16667;

// The check cycle over the default definitions (arg 0) or with that many more pending
// definitions of the species-table rules (the costliest: up to 35 keys each). Counter pending:
// the definitions checked each cycle.
void BM_CheckAllAchievements(benchmark::State& state) {
    engine::Engine e;
    engine::Debug::SetConsoleLevel(engine::LogLevel::Off);
    content::RegisterAll();
    auto config = engine::Resources::Load<game::AchievementConfig>("Configs/AchievementConfig");
    struct Rule {
        const char* id;
        AchievementCategory category;
    };
    const Rule rules[] = {
        {"L010", AchievementCategory::LandExclusive},  {"L011", AchievementCategory::LandExclusive},
        {"O011", AchievementCategory::OceanExclusive}, {"A011", AchievementCategory::FlyExclusive},
        {"SP001", AchievementCategory::Hidden},        {"SP002", AchievementCategory::Hidden},
        {"SP003", AchievementCategory::Hidden},        {"SP004", AchievementCategory::Hidden},
        {"SP005", AchievementCategory::Hidden}};
    for (int i = 0; i < state.range(0); ++i) {
        const Rule& r = rules[i % std::size(rules)];
        auto d = std::make_shared<game::AchievementData>();
        d->achievementId = r.id;
        d->category = r.category;
        d->targetValue = 1000;  // never reached: every definition stays pending
        config->allAchievements.push_back(d);
    }
    for (const char* species : {"Deer", "Rabbit", "Bear", "Shark"})  // none completes anything
        engine::Prefs::SetInt(std::string("Game_Kill_") + species, 3);
    GameObject* boot = GameObject::Create("Progression");
    auto* achievements = boot->AddComponent<game::AchievementSystem>();
    boot->AddComponent<game::CreatureCodex>();
    for (auto _ : state)
        achievements->CheckAllAchievements();
    state.counters["pending"] = static_cast<double>(achievements->_pending.size());
}
BENCHMARK(BM_CheckAllAchievements)->Arg(0)->Arg(500)->Unit(benchmark::kMicrosecond);

// One codex scan over that many registered creatures, none near enough to be discovered.
// Counter allocs_per_scan: heap allocations per scan (none).
void BM_CodexScan(benchmark::State& state) {
    engine::Engine e;
    engine::Debug::SetConsoleLevel(engine::LogLevel::Off);
    auto* codex = GameObject::Create("Codex")->AddComponent<game::CreatureCodex>();
    game::Player::player = GameObject::Create("Player");
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* g = GameObject::Create("Creature");
        g->transform()->SetPosition(engine::Vector3(100.0f + static_cast<float>(i % 100), 0.0f,
                                                    static_cast<float>(i / 100)));
        game::CreatureCodex::RegisterTrigger(g->AddComponent<game::CodexTrigger>());
    }
    long long scans = 0;
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        codex->Scan();
        ++scans;
    }
    state.counters["allocs_per_scan"] =
        static_cast<double>(bench_support::Allocations() - before) / static_cast<double>(scans);
    state.counters["registered"] = static_cast<double>(game::CreatureCodex::_registered->size());
}
BENCHMARK(BM_CodexScan)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Progression's own per-frame work in map 1's frame: the stay's tracker, the codex (its scan
// once a second) and the daily survival sync, timed apart from the rest of the frame.
void BM_ProgressionFrameShare(benchmark::State& state) {
    engine::Engine e;
    bench_support::EnterMap(1);
    content::BuildProgressionServices();  // the boot scene's part
    game::DailyQuestSystem::EnsureExists();
    game::DailyQuestTracker::AutoCreate();
    e.RunFor(2.0, kFrame);
    auto* tracker = game::Player::Instance->GetComponent<game::AchievementTracker>();
    auto* codex = game::CreatureCodex::Instance.get();
    auto* daily = game::DailyQuestTracker::Instance.get();
    // Run by hand below, so the engine's frame does not run them too.
    for (engine::Behaviour* b :
         {static_cast<engine::Behaviour*>(tracker), static_cast<engine::Behaviour*>(codex),
          static_cast<engine::Behaviour*>(daily)})
        b->SetEnabled(false);
    game::AchievementTracker::Active = tracker;
    game::Player::Instance->mAnimal->SetInputAxis(engine::Vector3(0.3f, 0, 1));
    for (auto _ : state) {
        e.Step(kFrame);
        const auto start = std::chrono::steady_clock::now();
        tracker->Update();
        codex->Update();
        daily->Update();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_ProgressionFrameShare)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
