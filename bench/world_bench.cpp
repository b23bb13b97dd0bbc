// The stand-alone creature AI and the world content: per-step cost and allocations, frames with
// many creatures, the water search at its worst, and the world's share of map 1's frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "alloc_count.h"
#include "bench_scene.h"
#include "content/lake_creatures.h"
#include "core/player.h"
#include "creatures/creature_ai.h"
#include "creatures/scene_animals.h"
#include "creatures/spinosaurus_ai.h"
#include "creatures/world_scripts.h"
#include "platform/animal/animal_controller.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/terrain.h"
#include "platform/time.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr std::int64_t kFrame = 16667;

// Flat terrain of 1 km with its corner at the origin, the main camera with the manager in
// terrain mode, and `n` creatures on a grid (herbivores and a carnivore in five), all awake.
class CreatureField {
  public:
    explicit CreatureField(int n, float withers = 2.5f) {
        engine::Debug::SetConsoleLevel(engine::LogLevel::Off);
        content::RegisterLakeCreatureAssets();
        // As in the maps: the creatures' parts take no contacts with the ground.
        engine::Physics::IgnoreLayerCollision(engine::LayerMask::NameToLayer("Ignore Raycast"),
                                              engine::LayerMask::NameToLayer("WalkLayer"));
        engine::BuildScope scope;
        auto data = std::make_shared<engine::TerrainData>();
        data->SetHeightmapResolution(257);
        data->SetSize({1000, 50, 1000});
        GameObject* t = GameObject::Create("Terrain");
        t->SetLayer(engine::LayerMask::NameToLayer("WalkLayer"));
        t->AddComponent<engine::Terrain>()->terrainData = data;
        t->AddComponent<engine::TerrainCollider>();
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
        for (int i = 0; i < n; ++i) {
            content::LakeCreatureDef s;
            s.position = Vector3(300.0f + 30.0f * static_cast<float>(i % side), 0,
                                 300.0f + 30.0f * static_cast<float>(i / side));
            s.herbivorous = i % 5 != 0;
            s.canAttack = !s.herbivorous;
            if (s.herbivorous) s.species = "Parasaurolophus";
            s.waterY = -100;
            s.withers = withers;
            creatures.push_back(content::BuildLakeCreature(s));
        }
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({500, 60, 200});
        cam->AddComponent<engine::Camera>();
        auto* m = cam->AddComponent<game::ManagerAI>();
        m->RealtimeGame = true;
        m->walkableLayer = engine::LayerMask::NameToLayer("WalkLayer");
    }
    engine::Engine engine;  // constructed first
    std::vector<game::SpinosaurusAI*> creatures;
};

// One creature's physics step and late-frame step while it walks a long way: the driver's
// state dispatch, the needs, the ground and the behaviour. Counter allocs_per_step: heap
// allocations per step (the names are resolved once, so none).
void BM_SpinosaurusStep(benchmark::State& state) {
    CreatureField field(2);
    field.engine.RunFor(1.0, kFrame);
    game::SpinosaurusAI* c = field.creatures[1];
    c->behavior = "ToPath";
    c->posTGT = c->transform()->position() + Vector3(0, 0, 5000);
    c->behaviorCount = 1e9f;
    field.engine.RunFor(1.0, kFrame);  // into the walk
    long long steps = 0;
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        c->FixedUpdate();
        c->LateUpdate();
        // A long walk wears its needs down; it must not starve (a corpse goes at once outside
        // a frame).
        if ((++steps & 1023) == 0) c->Water = c->Food = c->Stamina = c->Health = 100;
    }
    state.counters["allocs_per_step"] =
        static_cast<double>(bench_support::Allocations() - before) / static_cast<double>(steps);
    state.counters["walking"] = c->CurrAnm.IsName("Rex|Walk") ? 1 : 0;
}
BENCHMARK(BM_SpinosaurusStep);

// Whole frames with 50, 100 and 200 creatures living on their own. Counter us_per_creature.
void BM_CreatureAIFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CreatureField field(n);
    field.engine.RunFor(5.0, kFrame);
    for (auto _ : state)
        field.engine.Step(kFrame);
    state.counters["creatures"] = n;
    state.counters["us_per_creature"] = benchmark::Counter(
        1e-6 * static_cast<double>(n),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreatureAIFrame)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// The water search at its longest: withers 1 m and no water within 200 m (199 rings of 24 rays).
void BM_FindWaterWithoutWater(benchmark::State& state) {
    CreatureField field(1, 1.0f);
    field.engine.Step(kFrame);
    game::SpinosaurusAI* c = field.creatures[0];
    for (auto _ : state) {
        c->FindWater();
        benchmark::DoNotOptimize(c->posTGT);
    }
    state.counters["found"] = c->HasTarget() ? 1 : 0;
}
BENCHMARK(BM_FindWaterWithoutWater)->Unit(benchmark::kMillisecond);

// Map 1's game scene frame with its world (arg 1) and with the world switched off (arg 0):
// the flock, the scene animals, the lake creatures and their manager, the sky and the weather.
void BM_GameSceneFrameWorld(benchmark::State& state) {
    engine::Engine e;
    bench_support::EnterMap(1);
    e.RunFor(2.0, kFrame);
    if (state.range(0) == 0) {
        for (auto* f : engine::FindObjectsOfType<game::GlobalFlock>())
            f->gameObject()->SetActive(false);
        for (auto* s : engine::FindObjectsOfType<game::SpawnAnimals>())
            s->transform()->parent()->gameObject()->SetActive(false);
        for (GameObject* g : GameObject::FindGameObjectsWithTag("Creature"))
            g->SetActive(false);
        for (auto* w : engine::FindObjectsOfType<game::WeatherController>())
            w->gameObject()->SetActive(false);
        for (auto* sky : engine::FindObjectsOfType<game::SkyRoatate>())
            sky->SetEnabled(false);
        for (auto* m : engine::FindObjectsOfType<game::ManagerAI>())
            m->SetEnabled(false);
    }
    auto* animal = game::Player::Instance->mAnimal.get();
    animal->SetInputAxis(Vector3(0.3f, 0, 1));
    for (auto _ : state)
        e.Step(kFrame);
}
BENCHMARK(BM_GameSceneFrameWorld)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
