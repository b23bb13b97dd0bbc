/*
 * Checks the manager that keeps a world stocked with creatures, from choosing a point through
 * placing and counting to taking them back into a pool. Load stores a quality tier, loads a small
 * flat world and gives the spawner a frame to start; the tier decides its quotas, refill interval
 * and cull distance. Each species has a state with its running count, which spawning raises and
 * despawning lowers, and the tests compare it with the pool and the objects. Trigger zones, quests
 * and fish schools are tested as other ways into the same spawn and despawn calls. Where timing
 * matters, simulated time is run to just before and just after the expected moment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/animal_stats.h"
#include "core/player.h"
#include "core/save_store.h"
#include "creatures/emeny_spawn_manager.h"
#include "creatures/group_state.h"
#include "creatures/school_volume.h"
#include "creatures/spawn_manager.h"
#include "engine_fixture.h"
#include "platform/animal/ai_movement.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/flock.h"
#include "platform/hud_navigation.h"
#include "platform/physics.h"
#include "platform/pool.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/rigidbody.h"
#include "platform/scene_manager.h"
#include "platform/terrain.h"

using engine::GameObject;
using engine::Vector3;
using game::EnemyState;
using game::SaveStore;
using game::SpawnManager;

namespace {

// The height of the ground everywhere in the test world, and so the height expected after a
// creature is snapped to it.
constexpr float kGround = 20.0f;
const Vector3 kCamera(1000.0f, kGround, 1000.0f);  // looking along +z

// A flat world at height 20 with a deep pool (top 30), a shallow one (top 23) and one buried under
// the ground (top 15); the camera stands on the ground at (1000, 1000) looking along +z.
class SpawnManagerTest : public testing_support::EngineTest {
  protected:
    // Registers the templates and the scene without loading anything. The loading is left to
    // Load(), so that a test can choose the tier before the spawner starts.
    void SetUp() override {
        RegisterTemplates();
        engine::SceneManager::RegisterScene("Test/GameScene", [this] { BuildWorld(); });
    }

    // Kept apart from the world, because one test resets the engine and builds a barer scene with
    // the same templates.
    static void RegisterTemplates() {
        // The name RedDeer contains the name Deer. The despawn test relies on this overlap.
        for (const char* name : {"Deer", "RedDeer"}) {
            engine::Resources::RegisterTemplate(
                std::string("Enemy/") + name, [name](GameObject* root) {
                    root->SetLayer(engine::LayerMask::NameToLayer("Animal"));
                    root->AddComponent<engine::CapsuleCollider>();
                    auto* stats = root->AddComponent<game::AnimalStats>();
                    stats->AnimalStateType = game::AnimalStateType::Enemy;
                    stats->CreatureName = name;
                    // A child with a HUD marker, needed to check that a reused creature shows it
                    // again after it was switched off.
                    GameObject* marker = GameObject::Create("Marker");
                    marker->transform()->SetParent(root->transform());
                    marker->AddComponent<engine::HUDNavigationElement>();
                });
        }
        engine::Resources::RegisterTemplate("EnemyFish/Salmon", [](GameObject* root) {
            auto* stats = root->AddComponent<game::AnimalStats>();
            stats->AnimalStateType = game::AnimalStateType::Enemy;
            stats->CreatureName = "Salmon";
            root->AddComponent<engine::FlockAgent>();
        });
        engine::Resources::RegisterTemplate("EnemyFish/Trout", [](GameObject* root) {
            root->AddComponent<game::AnimalStats>()->CreatureName = "Trout";
            root->AddComponent<engine::FlockAgent>();
        });
        engine::Resources::RegisterTemplate("Enemy/FishBox", [](GameObject* root) {
            auto* group = root->AddComponent<game::GroupState>();
            auto* volume = root->AddComponent<game::SchoolVolume>();
            // Group and volume refer to each other: fish leave through the group, and the volume
            // keeps the populations.
            volume->groupStat = group;
            group->schoolVolume = volume;
            // The order counts. Salmon is population 0 with 3 fish and Trout population 1 with 2,
            // so the school's agents 0 to 2 are salmon, and 3 and 4 are trout.
            for (const auto& [fish, count] : {std::pair{"Salmon", 3}, std::pair{"Trout", 2}}) {
                game::SchoolVolume::AgentPopulation pop;
                pop.prefab = engine::Resources::Load<GameObject>(std::string("EnemyFish/") + fish);
                pop.population = count;
                volume->populations.push_back(pop);
            }
        });
    }

    // A trigger box on the water layer. The surface is its top face, centre height plus half the
    // height: for the deep pool 25 + 10 / 2 = 30.
    static GameObject* WaterBox(const char* name, Vector3 centre, Vector3 size) {
        GameObject* w = GameObject::Create(name);
        w->SetLayer(engine::LayerMask::NameToLayer("Water"));
        w->transform()->SetPosition(centre);
        auto* box = w->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = size;
        return w;
    }

    void BuildWorld() {
        auto data = std::make_shared<engine::TerrainData>();
        data->SetHeightmapResolution(33);
        data->SetSize(Vector3(2048.0f, 200.0f, 2048.0f));
        // Heights are stored as fractions of the terrain's 200 m: 20 / 200 = 0.1 at each of the 33
        // x 33 samples.
        data->SetHeights(std::vector<float>(33 * 33, kGround / 200.0f));
        GameObject* ground = GameObject::Create("Terrain");
        ground->SetLayer(engine::LayerMask::NameToLayer("WalkLayer"));
        ground->AddComponent<engine::Terrain>()->terrainData = data;
        ground->AddComponent<engine::TerrainCollider>();
        // Measured from the ground at 20, the three surfaces at 30, 23 and 15 give water 10 m
        // deep, water 3 m deep, and water whose surface lies 5 m below the ground.
        WaterBox("Deep", Vector3(1500, 25, 1500), Vector3(200, 10, 200));
        WaterBox("Shallow", Vector3(1800, 21.5f, 1800), Vector3(100, 3, 100));
        WaterBox("Buried", Vector3(300, 10, 300), Vector3(100, 10, 100));

        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition(kCamera);
        cam->AddComponent<engine::Camera>();

        // Land creatures and whole schools come from EffectPool, the single fish of a school from
        // FishPool.
        for (const char* name : {"EffectPool", "FishPool"}) {
            GameObject::Create(name)->AddComponent<engine::SpawnPool>()->poolName = name;
        }
        point_ = GameObject::Create("DeerPoint");
        point_->transform()->SetPosition(Vector3(1000, kGround, 1040));  // 40 m ahead, in view

        spawner_ = GameObject::Create("SpawnManager")->AddComponent<SpawnManager>();
        // The index in this list is used by the tests: 1 is RedDeer for the trigger zones and 3 is
        // Ghost, which has no template and stands for a species that can't be created.
        for (const char* name : {"Deer", "RedDeer", "FishBox", "Ghost"}) {
            auto e = std::make_shared<EnemyState>();
            e->EnemyName = name;
            e->MinNumber = 2;
            e->MaxNumber = 5;
            e->IsRandomPoint = false;
            e->SpawnSize = 5.0f;
            e->SpawnerPoints.emplace_back(point_->transform());
            e->IsGroup = std::string(name) == "FishBox";
            spawner_->Enemys.push_back(e);
        }
        // Deer alone starts awake. The other species stay dormant until a zone or a spawn by name
        // gives them their pool.
        spawner_->Enemys[0]->IsPoolCreated = true;
    }

    // The tier is stored before the scene is loaded, because the spawner takes its limits from it
    // on starting. Deer is already flagged as having a pool, so that pool is made here. An ASSERT
    // that fails in here leaves this function but not the test that called it.
    void Load(int tier = 2) {
        SaveStore::SetGameQuality(tier);
        engine::SceneManager::LoadScene("Test/GameScene");
        Frames(1);
        ASSERT_NE(SpawnManager::Instance.get(), nullptr);
        pool_ = engine::PoolManager::Get("EffectPool");
        pool_->CreatePrefabPool(engine::Resources::Load<GameObject>("Enemy/Deer"));
    }

    EnemyState& Deer() { return *spawner_->Enemys[0]; }
    // The result of FindState is used without a check, so pass only names that are in the list.
    EnemyState& State(const char* name) { return *spawner_->FindState(name); }

    SpawnManager* spawner_ = nullptr;
    GameObject* point_ = nullptr;
    engine::SpawnPool* pool_ = nullptr;
};

// The counts are scaled by 0.5, 0.75 and 1 for tiers 0, 1 and 2, rounded with halves going to the
// even number, and kept at 1 or more. The upper count is then raised to the lower one if it has
// fallen below it.
TEST_F(SpawnManagerTest, QuotasFollowTheTierFromTheEditorValues) {
    Load();
    struct Case {
        int min, max;
        int tierMin[3];
        int tierMax[3];
    };
    // For 5 the steps are 2.5 to 2, then 3.75 to 4, then 5. For a lower count of 1, 0.5 would
    // round to 0 and is lifted to 1. In the last row the upper count 1 gives way to the lower
    // counts 2, 3 and 4.
    const Case cases[] = {{1, 5, {1, 1, 1}, {2, 4, 5}},
                          {3, 5, {2, 2, 3}, {2, 4, 5}},
                          {5, 5, {2, 4, 5}, {2, 4, 5}},
                          {4, 1, {2, 3, 4}, {2, 3, 4}}};  // the upper count never drops below
    // Replaces the species whose limits were worked out at loading with fresh ones, whose editor
    // values are still to be captured.
    spawner_->Enemys.clear();
    for (const Case& c : cases) {
        auto e = std::make_shared<EnemyState>();
        e->MinNumber = c.min;
        e->MaxNumber = c.max;
        spawner_->Enemys.push_back(e);
    }
    const float intervals[] = {25.0f, 20.0f, 15.0f};
    // Back and forth: every switch starts from the captured editor values.
    for (int tier : {0, 1, 2, 1, 0, 2}) {
        SaveStore::SetGameQuality(tier);
        spawner_->ApplyQualitySpawnLimits();
        // The refill interval follows the tier too: the lower the tier, the longer the wait.
        EXPECT_EQ(spawner_->SpawnTime, intervals[tier]);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE("tier " + std::to_string(tier) + " case " + std::to_string(i));
            EXPECT_EQ(spawner_->Enemys[i]->MinNumber, cases[i].tierMin[tier]);
            EXPECT_EQ(spawner_->Enemys[i]->MaxNumber, cases[i].tierMax[tier]);
            // The captured value has to outlive the switches. If scaling began from the last
            // result, a 5 cut to 2 at tier 0 would stay 2 at tier 2.
            EXPECT_EQ(spawner_->Enemys[i]->BaseMinNumber, cases[i].min);
        }
    }
}

TEST_F(SpawnManagerTest, FirstRefillComesAfterTheTiersInterval) {
    for (int tier : {0, 1, 2}) {
        SCOPED_TRACE("tier " + std::to_string(tier));
        // Each tier gets a fresh engine, so that neither the clock nor the counts carry over.
        // SetUp must follow Reset to register the templates and the scene again.
        Reset();
        SetUp();
        Load(tier);
        const float interval = tier == 0 ? 25.0f : tier == 1 ? 20.0f : 15.0f;
        const int quota = tier == 0 ? 1 : 2;  // 2 x 0.5 = 1; 2 x 0.75 = 1.5, to even 2
        EXPECT_EQ(Deer().MinNumber, quota);
        // Stops a tenth of a second short of the refill; the next run crosses it by about as much.
        Run(interval - 0.1);
        EXPECT_EQ(spawner_->SpawnerNumber, 0) << "the refill ran early";
        EXPECT_EQ(Deer().CurrentNumber, 0);
        Run(0.2);
        // SpawnerNumber counts the routines that are under way, not the creatures that are out.
        EXPECT_EQ(spawner_->SpawnerNumber, quota) << "one routine per missing creature";
        // Routines started together come out half a second apart.
        Run(0.45);
        // About 0.55 s after the refill, the first creature, due at 0.5 s, is out and the second,
        // due at 1.0 s, is not.
        EXPECT_EQ(Deer().CurrentNumber, 1);
        Run(0.5 * quota);
        EXPECT_EQ(Deer().CurrentNumber, quota);
        EXPECT_EQ(spawner_->SpawnerNumber, 0);
        // The species' count and the pool's own count must agree.
        EXPECT_EQ(pool_->CountSpawned("Deer"), quota);
        // Dormant species are left alone by the refill.
        EXPECT_EQ(State("RedDeer").CurrentNumber, 0);
    }
}

TEST_F(SpawnManagerTest, PlacementRulesByKindAndName) {
    Load();
    struct Case {
        const char* name;
        bool group;
        Vector3 at;
        bool placed;
        float low, high;  // the placed height lies in [low, high]
    };
    // Points start at height 200 and are dropped onto what lies below. Fish need 3 m under the
    // surface: in the deep pool 30 - 3 = 27 is the highest place, while in the shallow one 23 - 3
    // = 20 is already the floor. Birds go 7 m above the first thing hit, so 30 + 7 = 37 over water
    // and 20 + 7 = 27 over land. The rock goes 2 m above the floor, 20 + 2 = 22, even under water.
    const Case cases[] = {
        {"Deer", false, {1000, 200, 1000}, true, kGround, kGround},
        {"Deer", false, {1500, 200, 1500}, false, 0, 0},  // the first hit is water
        {"Shark", false, {1500, 200, 1500}, true, kGround, 30},
        {"Shark", false, {300, 200, 300}, false, 0, 0},    // surface below the floor
        {"Shark", false, {1000, 200, 1000}, false, 0, 0},  // no water at all
        {"FishBox", true, {1500, 200, 1500}, true, kGround, 27},
        {"FishBox", true, {1800, 200, 1800}, false, 0, 0},  // 3 m deep: no clearance
        {"BirdFlock", true, {1500, 200, 1500}, true, 37, 37},
        {"BirdFlock", true, {1000, 200, 1000}, true, 27, 27},
        {"CoinPile", true, {1500, 200, 1500}, false, 0, 0},
        {"AppleTree", true, {1000, 200, 1000}, true, kGround, kGround},
        {"Rock", true, {1500, 200, 1500}, true, 22, 22},  // the floor under the water
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at x " + std::to_string(c.at.x));
        EnemyState s;
        s.EnemyName = c.name;
        s.IsGroup = c.group;
        // Starts with values that no case expects, so a placement that reports success without
        // filling it in is noticed.
        Vector3 out(-1, -1, -1);
        ASSERT_EQ(spawner_->PlaceByRule(s, c.at, out), c.placed);
        // After a refusal the output is not looked at; a caller must go by the result.
        if (!c.placed) continue;
        // Placing changes the height only. The point stays where it was chosen on the map.
        EXPECT_FLOAT_EQ(out.x, c.at.x);
        EXPECT_FLOAT_EQ(out.z, c.at.z);
        EXPECT_GE(out.y, c.low - 1e-3f);
        EXPECT_LE(out.y, c.high + 1e-3f);
    }
}

TEST_F(SpawnManagerTest, NearPointsStayOutOfTheViewConeAndPointsAreClamped) {
    Load();
    // With a half angle near 0 there would be no cone to avoid, and the checks below would pass
    // without proving anything.
    ASSERT_GT(spawner_->cameraAngle, 1.0f);
    EnemyState ring;
    ring.EnemyName = "Deer";
    Vector3 p;
    // 100 m exactly: any yaw, here straight ahead.
    engine::Random::Source().Script({0.2f, 0.0f});
    // Of the two scripted draws the first gives the distance and the second the yaw. Both
    // distances in this test fit 50 + 250 x draw: 0.2 gives 100 m, and 0.1996 gives 99.9 m.
    ASSERT_TRUE(spawner_->CandidatePoint(ring, p));
    EXPECT_NEAR(p.x, kCamera.x, 1e-3f);
    EXPECT_NEAR(p.z, kCamera.z + 100.0f, 1e-2f);
    // The point is returned high above the ground, as the start for the search downwards. The
    // final height comes from the placement rule.
    EXPECT_EQ(p.y, 200.0f);
    // The cone is half of the horizontal field of view, worked out from the vertical 60 degrees
    // and the screen's aspect.
    EXPECT_NEAR(spawner_->cameraAngle,
                SpawnManager::CalculateHorizontalFOV(60.0f, engine::Camera::main()->aspect()) / 2,
                1e-3f);
    // Just under 100 m: the yaw keeps clear of the camera's half angle on both sides.
    for (float u : {0.0f, 0.5f, 1.0f}) {
        // The yaw draws 0, 0.5 and 1 are the two ends and the middle of the permitted range.
        engine::Random::Source().Script({0.1996f, u});
        ASSERT_TRUE(spawner_->CandidatePoint(ring, p));
        const Vector3 flat(p.x - kCamera.x, 0.0f, p.z - kCamera.z);
        EXPECT_NEAR(flat.magnitude(), 99.9f, 1e-2f);
        // The angle is taken between the camera's forward direction and the flat offset, and
        // doesn't tell left from right, so one check covers both edges of the cone.
        EXPECT_GE(Vector3::Angle(Vector3::forward, flat), spawner_->cameraAngle - 1e-2f);
        if (u == 0.5f) {
            EXPECT_FALSE(spawner_->IsInView(Vector3(p.x, kGround, p.z)));
        }
    }
    // The opposite case: a point straight ahead is in view, so the answer above isn't simply false
    // for everything.
    EXPECT_TRUE(spawner_->IsInView(kCamera + Vector3(0, 0, 50)));
    // Offsets around a spawn point, then the world square.
    EnemyState fixed;
    fixed.EnemyName = "Deer";
    fixed.IsRandomPoint = false;
    // A size of 0 takes away the random offset, which leaves the spawn point itself to be clamped.
    fixed.SpawnSize = 0.0f;
    point_->transform()->SetPosition(Vector3(50, kGround, 2000));
    fixed.SpawnerPoints.emplace_back(point_->transform());
    ASSERT_TRUE(spawner_->CandidatePoint(fixed, p));
    // The point at x 50, z 2000 is outside the permitted square on both axes: x is raised to 100
    // and z lowered to 1945.
    EXPECT_EQ(p.x, 100.0f);
    EXPECT_EQ(p.z, 1945.0f);
    // With a spawn point the 200 m are counted from the point's own height, giving 220 and not the
    // plain 200 of the ring around the camera.
    EXPECT_EQ(p.y, kGround + 200.0f);
    // Around the player without spawn points; no player node: the attempt fails with a warning.
    fixed.SpawnerPoints.clear();
    // The attempt returns false and leaves a warning. It does not fall back on the camera or the
    // origin.
    EXPECT_FALSE(spawner_->CandidatePoint(fixed, p));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "no player node"));
    GameObject* player = GameObject::Create("Player");
    player->transform()->SetPosition(Vector3(700, kGround, 600));
    spawner_->PlayerTrans = player->transform();
    // With the player known, the same state succeeds. Its size is still 0, so the point is exactly
    // the player's place.
    ASSERT_TRUE(spawner_->CandidatePoint(fixed, p));
    EXPECT_EQ(p.x, 700.0f);
    EXPECT_EQ(p.z, 600.0f);
}

// A creature is taken back only if it is far enough away, out of view, alive and an enemy. Each of
// the four that stay fails one of these conditions.
TEST_F(SpawnManagerTest, CullTakesBackFarUnseenLivingCreaturesOnly) {
    Load(0);  // 80 m
    // Height 0 is below the ground on purpose: spawning snaps the creature to the ground, so just
    // the distance along z matters.
    auto spawnAt = [&](float z) {
        GameObject* go = spawner_->SpawnAnimalAtPosition("Deer", Vector3(kCamera.x, 0, z));
        EXPECT_NE(go, nullptr);
        return go;
    };
    // The pair at 79 and 80 m marks the border, and 80 itself already counts as far.
    GameObject* near = spawnAt(kCamera.z - 79.0f);   // behind, 79 m
    GameObject* far = spawnAt(kCamera.z - 80.0f);    // behind, 80 m
    GameObject* seen = spawnAt(kCamera.z + 500.0f);  // ahead, on screen
    GameObject* dead = spawnAt(kCamera.z - 300.0f);
    GameObject* friendly = spawnAt(kCamera.z - 300.0f);
    dead->GetComponent<game::AnimalStats>()->IsDead = true;
    friendly->GetComponent<game::AnimalStats>()->AnimalStateType = game::AnimalStateType::Companion;
    // Tier 0 allows fewer deer than this, but a spawn by name isn't held back by the quota. It is
    // counted all the same.
    ASSERT_EQ(Deer().CurrentNumber, 5);
    spawner_->CullOffscreenEnemies();
    EXPECT_TRUE(near->activeSelf());
    EXPECT_FALSE(far->activeSelf());
    // Switching the creature off isn't enough; the pool must also have it back for reuse.
    EXPECT_FALSE(pool_->IsSpawned(far->transform()));
    EXPECT_TRUE(seen->activeSelf());
    EXPECT_TRUE(dead->activeSelf());
    EXPECT_TRUE(friendly->activeSelf());
    EXPECT_EQ(Deer().CurrentNumber, 4);
    // The periodic cull does the same on its own every 1.5 s.
    near->transform()->SetPosition(Vector3(kCamera.x, kGround, kCamera.z - 81.0f));
    // A little longer than the 1.5 s between culls, and far shorter than the 25 s refill interval
    // of this tier, so no new deer mixes in.
    Run(1.6);
    EXPECT_FALSE(near->activeSelf());
}

// The tracked list has to match a full scene scan after each kind of change a creature can go
// through: spawning, pooling, reuse, an added component, switching off, destruction and a new
// scene.
TEST_F(SpawnManagerTest, CreatureRegistryListsWhatASceneScanFinds) {
    Load(0);  // 80 m
    // Compares whole lists, so the order has to match as well as the contents. The last comparison
    // takes in inactive objects too.
    auto same = [](const char* when) {
        EXPECT_EQ(engine::TrackedObjectsOfType<game::AnimalStats>(),
                  engine::FindObjectsOfType<game::AnimalStats>())
            << when;
        EXPECT_EQ(engine::TrackedObjectsOfType<game::GroupState>(),
                  engine::FindObjectsOfType<game::GroupState>())
            << when;
        EXPECT_EQ(engine::TrackedObjectsOfType<game::AnimalStats>(true),
                  engine::FindObjectsOfType<game::AnimalStats>(true))
            << when;
    };
    same("before any creature");
    // One deer 200 m behind the camera, beyond the 80 m limit, and a red deer 50 m ahead. The cull
    // below should therefore take the first and leave the second.
    GameObject* a = spawner_->SpawnAnimalAtPosition("Deer", Vector3(kCamera.x, 0, kCamera.z - 200));
    GameObject* b =
        spawner_->SpawnAnimalAtPosition("RedDeer", Vector3(kCamera.x, 0, kCamera.z + 50));
    GameObject* school = spawner_->SpawnAnimalAtPosition("FishBox", Vector3(1500, 0, 1500));
    ASSERT_TRUE(a && b && school);
    // The school creates its fish when it starts, so they are not there before this frame.
    Frames(1);
    same("spawned, the school filled");
    ASSERT_EQ(engine::TrackedObjectsOfType<game::AnimalStats>().size(), 7u);  // 2 deer, 5 fish

    spawner_->CullOffscreenEnemies();  // the deer behind the camera goes back to the pool
    EXPECT_FALSE(a->activeSelf());
    same("despawned to the pool");
    // Getting the same object back proves that it came from the pool. This time it is placed ahead
    // of the camera.
    EXPECT_EQ(spawner_->SpawnAnimalAtPosition("Deer", Vector3(kCamera.x, 0, kCamera.z + 60)), a);
    same("reused from the pool");
    // An old object's new component goes among the others, not last.
    auto* extra = a->AddComponent<game::AnimalStats>();
    same("a component added to a reused object");
    // Two ways of switching off: the component alone on one creature, the whole object on the
    // other.
    extra->SetEnabled(false);
    b->SetActive(false);
    same("switched off");
    engine::Destroy(extra);
    engine::Destroy(b);
    Frames(1);
    same("destroyed");
    // The old scene's creatures disappear with it and must not stay behind in the registry.
    engine::SceneManager::LoadScene("Test/GameScene");
    Frames(1);
    same("after the scene was loaded again");
}

// A despawned object is matched to its species by looking for the species' name inside the
// object's name. The first match in the list wins, and a count stops at 0.
TEST_F(SpawnManagerTest, DespawnsCountByContainedNamesNeverBelowZero) {
    Load();
    Deer().CurrentNumber = 1;
    State("RedDeer").CurrentNumber = 1;
    // "Deer" is listed first, so it takes the red deer's despawns too.
    spawner_->ResetDinosNumber("RedDeer(Clone)001");
    EXPECT_EQ(Deer().CurrentNumber, 0);
    EXPECT_EQ(State("RedDeer").CurrentNumber, 1);
    spawner_->ResetDinosNumber("Deer(Clone)002");
    // The count was already 0 and stays there. A negative count would make later refills create
    // too many.
    EXPECT_EQ(Deer().CurrentNumber, 0);
    spawner_->ResetDinosNumber("Stone(Clone)001");
    // No species name is contained in this one, so no count changes.
    EXPECT_EQ(State("RedDeer").CurrentNumber, 1);
    spawner_->DespawnCall(nullptr);  // nothing to take back
}

TEST_F(SpawnManagerTest, SpawnByNameCountsSnapsAndReports) {
    Load();
    // The height of 55 is ignored: the creature is put on the ground at 20, as the check below
    // shows.
    GameObject* deer = spawner_->SpawnAnimalAtPosition("Deer", Vector3(1010, 55, 1010));
    ASSERT_NE(deer, nullptr);
    EXPECT_TRUE(Vector3::Distance(deer->transform()->position(), Vector3(1010, kGround, 1010)) <
                1e-3f);
    EXPECT_EQ(deer->transform()->parent(), nullptr) << "detached from the pool";
    EXPECT_NE(deer->name().find("Deer"), std::string::npos);
    // The mark is what makes a creature a candidate for the cull; the fish of a school go without
    // it.
    EXPECT_TRUE(deer->GetComponent<game::AnimalStats>()->IsSpawned);
    EXPECT_EQ(Deer().CurrentNumber, 1);

    // A dormant species gets its pool on first use.
    ASSERT_NE(spawner_->SpawnAnimalAtPosition("RedDeer", Vector3(990, 0, 1010)), nullptr);
    // Spawning by name wakes the species for good, so the refill takes care of it from now on.
    EXPECT_TRUE(State("RedDeer").IsPoolCreated);
    EXPECT_TRUE(pool_->HasPrefabPool("RedDeer"));

    // Here the name has to match exactly, unlike on despawning, where it just has to be contained:
    // one trailing blank is enough for a refusal.
    EXPECT_EQ(spawner_->SpawnAnimalAtPosition("Deer ", Vector3()), nullptr);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "[SpawnManager] 找不到EnemyState: Deer "));
    // Ghost is in the list but has no template, so the call gets further and reports a different
    // error from the unknown name above.
    EXPECT_EQ(spawner_->SpawnAnimalAtPosition("Ghost", Vector3()), nullptr);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "[SpawnManager] 无法找到物种预制体: Ghost"));

    // By template name: no quota, still marked as spawned.
    GameObject* mate = spawner_->SpawnPrefabByName("Deer", Vector3(1020, 0, 1020));
    ASSERT_NE(mate, nullptr);
    EXPECT_NEAR(mate->transform()->position().y, kGround, 1e-3f);
    EXPECT_TRUE(mate->GetComponent<game::AnimalStats>()->IsSpawned);
    // The mate is outside the bookkeeping, so the count still covers the first deer alone.
    EXPECT_EQ(Deer().CurrentNumber, 1);
    // An empty name and an unknown one both give null, so callers have to check the result.
    EXPECT_EQ(spawner_->SpawnPrefabByName("", Vector3()), nullptr);
    EXPECT_EQ(spawner_->SpawnPrefabByName("Cub_0", Vector3()), nullptr);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error,
                              "[SpawnManager] 找不到预制体: Resources/Enemy/Cub_0"));

    // Despawning takes it back and uncounts it; reuse resets it.
    spawner_->DespawnCall(deer->transform());
    EXPECT_FALSE(deer->activeSelf());
    EXPECT_EQ(Deer().CurrentNumber, 0);
    // Set while the deer lies in the pool, to leave a trace of its earlier life that reuse has to
    // wipe.
    deer->GetComponent<game::AnimalStats>()->isFind = true;
    GameObject* marker = deer->transform()->Find("Marker")->gameObject();
    marker->SetActive(false);  // as a death leaves it
    // The mate is still out, so the deer just taken back is the one waiting in the pool, and the
    // pool hands out that same object.
    EXPECT_EQ(spawner_->SpawnAnimalAtPosition("Deer", Vector3(1005, 0, 1005)), deer);
    EXPECT_FALSE(deer->GetComponent<game::AnimalStats>()->isFind);
    EXPECT_TRUE(marker->activeSelf()) << "the reused creature shows its marker again";
}

// A quest starts as many routines as are missing from its own target and pays no attention to the
// quota.
TEST_F(SpawnManagerTest, QuestSpawnsUpToTheirOwnTarget) {
    Load();
    for (int i = 0; i < 4; ++i)
        spawner_->SpawnAnimalAtPosition("Deer", Vector3(1000, 0, 1020));
    // Four deer are already out, more than the three asked for, so no routine starts.
    spawner_->QuestSpawner("Kill 3 Deer", 3);
    EXPECT_EQ(spawner_->SpawnerNumber, 0);
    spawner_->QuestSpawner("Kill 6 Deer", 6);
    // 6 wanted less 4 present makes 2 routines.
    EXPECT_EQ(spawner_->SpawnerNumber, 2);
    // The two routines finish after about 0.5 and 1.0 s. The next refill, at 15 s, is still far
    // off.
    Run(1.2);
    EXPECT_EQ(Deer().CurrentNumber, 6) << "past the quota of 2, up to the quest's 6";
    // The species is looked for in the quest's text. Wolf isn't listed, so the number 6 is of no
    // use.
    spawner_->QuestSpawner("Kill 6 Wolf", 6);  // no such species
    EXPECT_EQ(spawner_->SpawnerNumber, 0);
}

TEST_F(SpawnManagerTest, MissingTemplateIsReportedAfterPlacement) {
    Load();
    // Flags the species as awake although the pool has no prefab for it, a state that the two ways
    // of spawning below must survive.
    State("Ghost").IsPoolCreated = true;
    spawner_->RespawnEnter(3);  // the pool has no "Ghost": nothing
    EXPECT_EQ(spawner_->SpawnerNumber, 0);
    // The list has four entries, 0 to 3, so 7 is outside it and is answered with a warning.
    spawner_->RespawnEnter(7);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "RespawnEnter: no species at index 7"));
    // Started directly, because RespawnEnter would stop before it. The routine waits and chooses a
    // place first, and only then finds that the prefab is missing.
    spawner_->StartRoutine(spawner_->SpawnerEmeny(spawner_->Enemys[3], false, 0));
    Run(0.6);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning,
                              "Prefab 'Ghost' not found in Pool. Skipping spawn."));
    // The count is not raised for a creature that never came out. Otherwise the species would look
    // fuller than it is.
    EXPECT_EQ(State("Ghost").CurrentNumber, 0);
}

TEST_F(SpawnManagerTest, TriggerZoneWakesItsSpeciesOnceForAnimalsOnly) {
    Load();
    // These zones have no collider of their own. The test calls OnTriggerEnter itself, and the
    // index is set after the component was added.
    auto makeZone = [&](int index) {
        GameObject* z = GameObject::Create("Zone");
        auto* zone = z->AddComponent<game::EmenySpawnManager>();
        zone->Manager = spawner_;
        zone->SpawnIndex = index;
        return zone;
    };
    GameObject* rock = GameObject::Create("Rock");
    auto* rockCol = rock->AddComponent<engine::SphereCollider>();
    GameObject* animal = GameObject::Create("Animal");
    animal->SetLayer(engine::LayerMask::NameToLayer("Animal"));
    auto* animalCol = animal->AddComponent<engine::SphereCollider>();

    game::EmenySpawnManager* zone = makeZone(1);
    zone->OnTriggerEnter(rockCol);
    // The rock isn't on the Animal layer, so the zone stays ready for a later visitor.
    EXPECT_TRUE(zone->gameObject()->activeSelf());
    EXPECT_FALSE(State("RedDeer").IsPoolCreated);
    zone->OnTriggerEnter(animalCol);
    // The zone switches itself off after its first animal, which keeps it from starting more
    // routines when the next one walks in.
    EXPECT_FALSE(zone->gameObject()->activeSelf());
    EXPECT_TRUE(State("RedDeer").IsPoolCreated);
    EXPECT_TRUE(pool_->HasPrefabPool("RedDeer"));
    // One routine for each creature of the quota, which is 2 at this tier.
    EXPECT_EQ(spawner_->SpawnerNumber, 2);
    Run(1.2);
    EXPECT_EQ(State("RedDeer").CurrentNumber, 2);

    game::EmenySpawnManager* bad = makeZone(-1);
    bad->OnTriggerEnter(animalCol);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "no species at index -1"));
    // A zone with a wrong index is used up as well, so the warning isn't repeated at each contact.
    EXPECT_FALSE(bad->gameObject()->activeSelf());
}

// The same zone, but with the contact found by the physics step and not called by hand.
TEST_F(SpawnManagerTest, TriggerZoneFiresFromPhysics) {
    Load();
    GameObject* z = nullptr;
    engine::BoxCollider* box = nullptr;
    {
        engine::BuildScope scope;  // as a scene lays it out: it wakes with its fields set
        z = GameObject::Create("Zone");
        z->transform()->SetPosition(Vector3(500, kGround, 500));
        box = z->AddComponent<engine::BoxCollider>();
        box->size = Vector3(10, 10, 10);
        auto* zone = z->AddComponent<game::EmenySpawnManager>();
        zone->Manager = spawner_;
        zone->SpawnIndex = 1;
        zone->Col = box;
    }
    // The test didn't set this. The zone turned the collider in its Col field into a trigger when
    // it woke, so Col has to be assigned inside the scope.
    EXPECT_TRUE(box->isTrigger);
    GameObject* walker = GameObject::Create("Walker");
    walker->SetLayer(engine::LayerMask::NameToLayer("Animal"));
    walker->AddComponent<engine::SphereCollider>();
    // The moving side carries the rigidbody. Being kinematic it doesn't fall and stays where the
    // test puts it.
    auto* body = walker->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    // 30 m from the zone's centre, while the box reaches 5 m to each side.
    walker->transform()->SetPosition(Vector3(530, kGround, 500));
    Frames(3);
    EXPECT_TRUE(z->activeSelf());
    // 2 m from the centre, inside the box from 495 to 505. The frames after it give physics the
    // time to notice.
    walker->transform()->SetPosition(Vector3(502, kGround, 500));
    Frames(3);
    EXPECT_FALSE(z->activeSelf());
    EXPECT_TRUE(State("RedDeer").IsPoolCreated);
}

// Fish are counted by their school and the school by the spawner. When one population is empty the
// whole school goes back, whatever is left of the others.
TEST_F(SpawnManagerTest, FishSchoolFillsItsPopulationsAndLeavesWhenOneRunsOut) {
    Load();
    // Placed over the deep pool, because a school needs the clearance that the shallow one lacks.
    GameObject* school = spawner_->SpawnAnimalAtPosition("FishBox", Vector3(1500, 0, 1500));
    ASSERT_NE(school, nullptr);
    auto* group = school->GetComponent<game::GroupState>();
    auto* volume = school->GetComponent<game::SchoolVolume>();
    EXPECT_TRUE(group->IsSpawned);
    // The hide time is drawn at random, so just its range can be checked.
    EXPECT_GE(group->hideTime, 30.0f);
    EXPECT_LE(group->hideTime, 60.0f);
    Frames(1);
    ASSERT_TRUE(volume->IsStart);
    EXPECT_EQ(volume->populations[0].currentNum, 3);
    EXPECT_EQ(volume->populations[1].currentNum, 2);
    const std::vector<engine::FlockAgent*> fish = volume->agents();
    ASSERT_EQ(fish.size(), 5u);
    for (engine::FlockAgent* f : fish) {
        auto* stats = f->GetComponent<game::AnimalStats>();
        // This link back is how a fish finds the school it has to leave through.
        EXPECT_EQ(stats->groupStat.get(), group);
        EXPECT_TRUE(stats->IsAutoHide);
        EXPECT_FALSE(stats->IsSpawned) << "fish leave through their school, not the cull";
        EXPECT_TRUE(f->hasBounds());
        EXPECT_TRUE(volume->bounds().Contains(f->transform()->position()));
        EXPECT_TRUE(f->transform()->IsChildOf(school->transform()));
    }
    // Both trout leave: their population is empty, so the whole school goes, salmon and all.
    engine::SpawnPool* fishPool = engine::PoolManager::Get("FishPool");
    // Agents 3 and 4 are the trout. After the first one leaves, one remains and the school stays.
    group->DespawnCall(fish[3]->transform());
    EXPECT_TRUE(school->activeSelf());
    group->DespawnCall(fish[4]->transform());
    EXPECT_FALSE(school->activeSelf());
    // The school counts as a single creature of the species FishBox, however many fish it holds.
    EXPECT_EQ(State("FishBox").CurrentNumber, 0);
    EXPECT_EQ(fishPool->CountSpawned("Trout"), 0);
    // Reused: the school tops its populations up again.
    EXPECT_EQ(spawner_->SpawnAnimalAtPosition("FishBox", Vector3(1510, 0, 1510)), school);
    // Here no frame is run in between: a reused school has started before, so it is filled within
    // the spawn call itself.
    EXPECT_EQ(volume->populations[0].currentNum, 3);
    EXPECT_EQ(volume->populations[1].currentNum, 2);
    // Exactly 2 trout are out, so the second filling left none of the first ones behind in the
    // count.
    EXPECT_EQ(fishPool->CountSpawned("Trout"), 2);
    EXPECT_EQ(volume->agents().size(), 5u);
}

// On starting, a path controller multiplies its distances by the creature's scale and adds the
// player's bounds value: 1.5 x 2 + 0.5 = 3.5 and 3.0 x 2 + 0.5 = 6.5.
TEST_F(SpawnManagerTest, PathControllersFitTheCreatureAndThePlayer) {
    Load();
    GameObject* player = GameObject::Create("PlayerAnimal");
    auto* p = player->AddComponent<game::Player>();
    // The player has to be in place before the frame below, since the controller reads it once on
    // starting.
    game::Player::player = player;
    game::Player::Instance = p;
    p->boundsCenter = 0.5f;
    GameObject* bear = GameObject::Create("Bear");
    bear->transform()->SetLocalScale(Vector3(2, 2, 2));
    auto* ai = bear->AddComponent<engine::AIMovement>();
    ai->stoppingDistance = 1.5f;
    ai->slowingDistance = 3.0f;
    Frames(1);  // it starts
    EXPECT_FLOAT_EQ(ai->stoppingDistance, 3.5f);
    EXPECT_FLOAT_EQ(ai->slowingDistance, 6.5f);
    // The remembered distances are taken after the fitting, so going back to them later gives 3.5
    // and not the editor's 1.5.
    EXPECT_FLOAT_EQ(ai->defaultStopDistance, 3.5f);
    EXPECT_FLOAT_EQ(ai->pointStoppingDistance, 3.5f);
}

TEST_F(SpawnManagerTest, MissingPoolAndFlatScreenAreSkippedWithWarnings) {
    engine::EngineOptions options;
    // The aspect is width divided by height, so a height of 0 leaves it without a usable value.
    options.screen.height = 0;
    // Resetting with options removes what SetUp registered, so the templates are registered again
    // below. This scene has a camera and a spawner but no pools and no ground.
    Reset(options);
    RegisterTemplates();
    engine::SceneManager::RegisterScene("Bare/GameScene", [this] {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        spawner_ = GameObject::Create("SpawnManager")->AddComponent<SpawnManager>();
        auto e = std::make_shared<EnemyState>();
        e->EnemyName = "Deer";
        e->IsPoolCreated = true;
        spawner_->Enemys.push_back(e);
    });
    engine::SceneManager::LoadScene("Bare/GameScene");
    Frames(1);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "no \"EffectPool\" in the scene"));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "screen height is 0"));
    // The angle stays at 0 and isn't filled with the result of a division by zero.
    EXPECT_EQ(spawner_->cameraAngle, 0.0f);
    EXPECT_EQ(spawner_->SpawnAnimalAtPosition("Deer", Vector3()), nullptr);
    // Deer is flagged as awake, so this refill would have work to do. It stops at the missing
    // pool.
    spawner_->RespawnRange();
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "refill skipped"));
    GameObject* stray = GameObject::Create("Deer(Clone)001");
    spawner_->DespawnCall(stray->transform());
    // Without a pool there is nowhere to put the creature, so it is left active in the scene and a
    // warning names it.
    EXPECT_TRUE(stray->activeSelf());
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "cannot despawn Deer(Clone)001"));
}

// Instance is a handle that reads as null once its object is destroyed, so code running after a
// scene change sees no manager and not one that is gone.
TEST_F(SpawnManagerTest, InstanceReadsAsAbsentOnceItsSceneIsGone) {
    Load();
    ASSERT_NE(SpawnManager::Instance.get(), nullptr);
    engine::SceneManager::RegisterScene("Empty", [] { GameObject::Create("Nothing"); });
    engine::SceneManager::LoadScene("Empty");
    Frames(1);
    EXPECT_EQ(SpawnManager::Instance.get(), nullptr);
}

}  // namespace
