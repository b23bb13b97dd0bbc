/*
 * Checks the game's own pack content as a running game sees it: the config asset, the wolf
 * template, the spawn records and pools of maps 1 and 2, and the packs that arise when map 1 is
 * left to run. The map tests boot a map first and only then fetch the registry and the spawner
 * through their Instance handles. A second group writes its own config files into a test folder,
 * resets the engine onto that folder and checks what the loader makes of bad input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/content.h"
#include "content/creatures.h"
#include "content/pack_content.h"
#include "content/scenes.h"
#include "core/animal_stats.h"
#include "core/game_registry.h"
#include "core/save_store.h"
#include "creatures/spawn_manager.h"
#include "e2e/game_scene_fixture.h"
#include "packs/pack_data.h"
#include "packs/pack_formation_trigger.h"
#include "packs/pack_manager.h"
#include "platform/ai_brain.h"
#include "platform/animal/animal_controller.h"
#include "platform/collider.h"
#include "platform/physics.h"
#include "platform/pool.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"

namespace {

class PackContentTest : public testing_support::GameSceneTest {
  protected:
    // From a game scene, straight through the loading scene into the next map.
    void BootInto(int map) {
        // With no game scene active the base class boots the map; from a game scene the change
        // goes through EnterMap. In the loop over maps 1 and 2 the second pass therefore tests a
        // map change, not a fresh boot.
        if (engine::SceneManager::GetActiveSceneName().find("GameScene") == std::string::npos) {
            GameSceneTest::BootInto(map);
        } else {
            EnterMap(map);
        }
    }
};

TEST_F(PackContentTest, ConfigListsOnlyDefaultSpeciesThatEveryMapLetsFormPacks) {
    const auto config = content::LoadPackConfig();
    ASSERT_TRUE(config);
    // The asset narrows the list: the built-in defaults also name Lion and Elephant.
    EXPECT_EQ(config->socialSpecies, (std::vector<std::string>{"Wolf"}));
    EXPECT_EQ(config->minPackSize, 3);
    for (const std::string& species : config->socialSpecies) {
        const auto& land = content::LandSpecies();
        EXPECT_TRUE(std::any_of(land.begin(), land.end(), [&](const content::SpeciesInfo& s) {
            return s.name == species;
        })) << species;
        // The template: collider on "Animal" and brain on the object that carries the stats.
        engine::GameObject* t = engine::Resources::Load<engine::GameObject>("Enemy/" + species);
        ASSERT_TRUE(t);
        auto* stats = t->GetComponentInChildren<game::AnimalStats>(true);
        ASSERT_TRUE(stats);
        EXPECT_EQ(stats->CreatureName, species);
        engine::GameObject* body = stats->gameObject();
        EXPECT_EQ(body->layer(), engine::LayerMask::NameToLayer("Animal"));
        EXPECT_TRUE(body->GetComponent<engine::Collider>());
        EXPECT_TRUE(body->GetComponent<engine::AIBrain>());
    }
}

TEST_F(PackContentTest, EveryMapHandsItsConfigToTheRegistryAndQuotasTheSocialSpecies) {
    for (int map : {1, 2}) {
        BootInto(map);
        game::PackManager* registry = game::PackManager::Instance.get();
        ASSERT_TRUE(registry) << map;
        ASSERT_TRUE(registry->config);
        EXPECT_EQ(registry->gameObject()->name(), "PackSystemManagers");
        game::SpawnManager* spawner = game::SpawnManager::Instance.get();
        ASSERT_TRUE(spawner);
        engine::SpawnPool* pool = engine::PoolManager::Get("EffectPool");
        ASSERT_TRUE(pool);
        for (const std::string& species : registry->config->socialSpecies) {
            const auto state = spawner->FindState(species);
            ASSERT_TRUE(state) << species << " in map " << map;
            EXPECT_TRUE(state->canFormPack);
            // Six animals are enough for two packs of the smallest size, 3.
            EXPECT_GE(state->MinNumber, 6);
            // A species may ask for larger packs than the config's minimum, but not for smaller
            // ones.
            EXPECT_GE(state->packMinSize, registry->config->minPackSize);
            EXPECT_FALSE(state->SpawnerPoints.empty());
            // The pool is looked up by the same name as the config entry and the spawn record, so
            // a renamed species has to change in all three.
            EXPECT_TRUE(pool->HasPrefabPool(species));
        }
    }
}

TEST_F(PackContentTest, WolvesSpawnedInMapOneFormAWildPackWithOneRecordEach) {
    BootInto(1);
    // Nothing in this test asks for a pack; it has to arise from spawning and formation during
    // this run.
    Run(40.0);
    game::PackManager* registry = game::PackManager::Instance.get();
    ASSERT_TRUE(registry);
    std::shared_ptr<game::PackData> wolves;
    for (const auto& p : registry->activePacks) {
        // There is no break, so the last matching pack is the one checked.
        if (p->species == "Wolf" && !p->isPlayerFamily && p->leader) wolves = p;
    }
    ASSERT_TRUE(wolves) << registry->GetPackStats();
    EXPECT_GE(wolves->GetAliveCount(), 3);
    // One set spans all packs, so a creature fails the check whether it is listed twice in one
    // pack or once in each of two.
    std::set<const game::AnimalStats*> seen;
    for (const auto& p : registry->activePacks) {
        for (const auto& m : p->members) {
            const game::AnimalStats* s = m->animalStats.get();
            ASSERT_TRUE(s);
            EXPECT_TRUE(seen.insert(s).second) << s->gameObject()->name();
            EXPECT_EQ(s->myPack, p);
            EXPECT_EQ(s->packMember, m);
        }
    }
    // The wolves left out carry a formation trigger.
    for (game::AnimalStats* s : engine::FindObjectsOfType<game::AnimalStats>()) {
        if (s->CreatureName != "Wolf" || s->isPlayer || s->IsInPack() || s->IsDead) continue;
        EXPECT_TRUE(s->GetComponent<game::PackFormationTrigger>()) << s->gameObject()->name();
    }
}

}  // namespace

namespace {

using PackConfigAssetTest = testing_support::ResourceFolderTest;

TEST_F(PackConfigAssetTest, ABrokenOrMissingAssetGivesTheDefaultsWithAWarning) {
    // The last body sets minPackSize to 4, so the 3 expected below shows that nothing is read from
    // an asset of another type.
    const std::vector<std::string> bodies = {"", "{ not json", "[1, 2]",
                                             R"({"type": "Other", "minPackSize": 4})"};
    for (const std::string& body : bodies) {
        Write("Packs/PackConfig.json", body);
        Reset([this] {
            engine::EngineOptions o;
            o.resourceRoot = root_.string();
            return o;
        }());
        game::RegisterGameAssetTypes();
        // A new capture for each body, so that the warning for one cannot pass for another's.
        engine::LogCapture log;
        const auto config = content::LoadPackConfig();
        ASSERT_TRUE(config) << body;
        EXPECT_EQ(config->minPackSize, 3) << body;
        // The species count tells the built-in defaults from the game's own asset, which has one
        // species but the same minPackSize of 3.
        EXPECT_EQ(config->socialSpecies.size(), 3u);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[PackContent]")) << body;
    }
    // A usable asset is mended field by field: 4 is kept, the negative interval becomes 1, and the
    // fractional 2.5 gives way to the default 12 instead of being rounded.
    Write("Packs/PackConfig.json", R"({"type": "PackConfig", "minPackSize": 4,
        "updateInterval": -1, "maxPackSize": 2.5})");
    Reset([this] {
        engine::EngineOptions o;
        o.resourceRoot = root_.string();
        return o;
    }());
    game::RegisterGameAssetTypes();
    const auto config = content::LoadPackConfig();
    EXPECT_EQ(config->minPackSize, 4);
    EXPECT_EQ(config->maxPackSize, 12);
    EXPECT_FLOAT_EQ(config->updateInterval, 1.0f);
}

}  // namespace
