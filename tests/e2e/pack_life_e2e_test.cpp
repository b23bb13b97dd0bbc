/*
 * Runs map scene 1 at a fixed frame step and follows one wolf pack from its forming to its first
 * litter and the first change of stage in that litter. The test steps frames and polls the game's
 * singletons, so each stage has to be reached before the next can be checked. The pack found first
 * is then handed to the helpers that clear away outsiders and pick out the young. Those singletons
 * are read only after the scene has booted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/scenes.h"
#include "core/animal_stats.h"
#include "core/player.h"
#include "core/save_store.h"
#include "creatures/spawn_manager.h"
#include "game_scene_fixture.h"
#include "packs/ageing_system.h"
#include "packs/breeding_system.h"
#include "packs/pack_data.h"
#include "packs/pack_manager.h"
#include "platform/animal/animal_controller.h"
#include "platform/engine.h"
#include "platform/scene_manager.h"
#include "platform/time.h"

using game::SaveStore;

namespace {

class PackLife : public testing_support::GameSceneTest {
  protected:
    // Only wolves live: every other species stays in its pool, and wolves outside the pack
    // are put back too, so nothing hostile walks into the territory.
    static void KeepIntrudersOut(game::SpawnManager& spawner,
                                 const std::shared_ptr<game::PackData>& pack) {
        // With a minimum of zero the refill has no shortfall to make up, so a species sent back
        // below is not spawned again.
        for (const auto& e : spawner.Enemys) {
            if (e->EnemyName != "Wolf") e->MinNumber = 0;
        }
        for (game::AnimalStats* s : engine::FindObjectsOfType<game::AnimalStats>()) {
            if (s->isPlayer || !s->IsSpawned) continue;
            // With a null pack every wolf stays, because no pack has formed yet. Later, wolves
            // without a pack or in another one go back too.
            if (s->CreatureName == "Wolf" && (!pack || s->GetPack() == pack)) continue;
            spawner.DespawnCall(s->transform());
        }
    }

    static std::shared_ptr<game::PackData> WolfPack() {
        game::PackManager* registry = game::PackManager::Instance.get();
        if (!registry) return nullptr;
        for (const auto& p : registry->activePacks) {
            // The first match wins; the player's family and a pack with fewer than two adults are
            // passed over.
            if (p && p->species == "Wolf" && !p->isPlayerFamily && p->GetAdultCount() >= 2)
                return p;
        }
        return nullptr;
    }

    static std::vector<std::shared_ptr<game::PackMember>> Young(const game::PackData& pack) {
        std::vector<std::shared_ptr<game::PackMember>> out;
        for (const auto& m : pack.members) {
            // Selects by role, not by age stage: a member found here can still be a Newborn, as
            // the test expects of the first one.
            if (m && m->IsAlive() && m->role == game::PackRole::Juvenile) out.push_back(m);
        }
        return out;
    }

    // In microseconds, so 30 * 60 frames come to 59.9994 s of game time.
    static constexpr std::int64_t kFrame = 33333;  // 30 frames a second
};

TEST_F(PackLife, SpawnerFormsAWolfPackThatBreedsAfterItsCooldownAndWhoseYoungGrow) {
    BootInto(1);
    game::SpawnManager* spawner = game::SpawnManager::Instance.get();
    game::Player* player = game::Player::Instance.get();
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(game::PackManager::Instance.get(), nullptr) << "the scene sets up the pack system";
    ASSERT_NE(game::BreedingSystem::Instance.get(), nullptr);
    ASSERT_NE(game::AgeingSystem::Instance.get(), nullptr);
    // The player waits far off: the pack neither hunts it nor is culled while unseen.
    spawner->CancelInvoke(&game::SpawnManager::CullOffscreenEnemies);
    player->mAnimal->Teleport(engine::Vector3(500.0f, 0.0f, 500.0f));
    KeepIntrudersOut(*spawner, nullptr);

    std::shared_ptr<game::PackData> pack;
    for (int i = 0; i < 30 * 60 && !pack; ++i) {
        Frames(1, kFrame);
        pack = WolfPack();
    }
    ASSERT_NE(pack, nullptr) << "no wolf pack formed within a minute";
    ASSERT_NE(pack->leader, nullptr);
    // A pack that formed later would skip the wait below, and the check for no young would then
    // look at the wrong moment.
    EXPECT_LT(engine::Time::time(), 180.0f);
    KeepIntrudersOut(*spawner, pack);

    // Nothing is born before the pack's first 180 s of game time have passed.
    while (engine::Time::time() < 179.0f)
        Frames(1, kFrame);
    EXPECT_TRUE(Young(*pack).empty());
    EXPECT_EQ(game::BreedingSystem::Instance->totalBreedingCount, 0);

    std::vector<std::shared_ptr<game::PackMember>> young;
    for (int i = 0; i < 30 * 200 && young.empty(); ++i) {
        // Every 300 frames, about 10 s, since the wolf minimum is untouched and new outsiders can
        // still spawn.
        if (i % 300 == 0) KeepIntrudersOut(*spawner, pack);
        Frames(1, kFrame);
        young = Young(*pack);
    }
    ASSERT_FALSE(young.empty()) << "no litter by " << engine::Time::time() << " s";
    EXPECT_GE(game::BreedingSystem::Instance->totalBreedingCount, 1);
    const std::shared_ptr<game::PackMember> first = young.front();
    EXPECT_EQ(first->ageStage, game::AgeStage::Newborn);
    EXPECT_EQ(first->animalStats->myPack, pack);
    const float born = first->transform->localScale().x;
    // Read in the frame the litter is first seen, before growth: an adult scale of 1.0 gives 0.4.
    EXPECT_NEAR(born, first->adultBaseScale.x * 0.4f, 1e-4f);

    // 70 s of ageing make it a juvenile that grows to 0.75 of its adult size.
    for (int i = 0; i < 30 * 90 && first->ageStage == game::AgeStage::Newborn; ++i)
        Frames(1, kFrame);
    ASSERT_EQ(first->ageStage, game::AgeStage::Juvenile);
    // The stage changes before the size has caught up, so 120 more frames, about 4 s, let the
    // scale settle.
    for (int i = 0; i < 30 * 4; ++i)
        Frames(1, kFrame);
    ASSERT_TRUE(first->IsAlive());
    EXPECT_NEAR(first->transform->localScale().x, first->adultBaseScale.x * 0.75f, 1e-4f);
    EXPECT_GT(first->transform->localScale().x, born);
    EXPECT_GE(game::AgeingSystem::Instance->totalGrowthEvents, 1);
}

}  // namespace
