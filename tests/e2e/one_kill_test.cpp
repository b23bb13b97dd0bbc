#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/content.h"
#include "content/scenes.h"
#include "core/animal_stats.h"
#include "core/player.h"
#include "core/save_store.h"
#include "creatures/spawn_manager.h"
#include "game_scene_fixture.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/modes.h"
#include "platform/animal/stats.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/pool.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"

using game::SaveStore;

namespace {

class OneKill : public testing_support::GameSceneTest {
  protected:
    static int LivingOut(const std::string& species) {
        int n = 0;
        for (game::AnimalStats* s : engine::FindObjectsOfType<game::AnimalStats>()) {
            if (!s->isPlayer && !s->IsDead && s->CreatureName == species) ++n;
        }
        return n;
    }
};

TEST_F(OneKill, HungryPlayerKillsADeerAndTheSpeciesIsToppedUpOnceItIsFarBehind) {
    BootInto(1);
    game::Player* player = game::Player::Instance.get();
    game::SpawnManager* spawner = game::SpawnManager::Instance.get();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(spawner, nullptr);
    engine::AnimalController* animal = player->mAnimal.get();
    engine::Stat* hunger = player->mStats->Stat_Get("Hunger");
    hunger->SetValue(30.0f);

    // A deer right in front of the player, held in place.
    const engine::Vector3 front =
        player->transform()->position() + player->transform()->forward() * 1.6f;
    engine::GameObject* deer = spawner->SpawnAnimalAtPosition("Deer", front);
    ASSERT_NE(deer, nullptr);
    auto* stats = deer->GetComponent<game::AnimalStats>();
    stats->mAnimal->LockMovement(true);
    stats->AnimalLevel = game::AnimalLevel::Elite;  // its rank sets the food it gives
    std::shared_ptr<game::EnemyState> state = spawner->FindState("Deer");
    const int countedBefore = state->CurrentNumber;

    const int coins = SaveStore::GetGameCoins();
    const float exp = player->CurrentExp;
    const int kills = SaveStore::KillEnemy();
    float hungerBefore = hunger->Value;
    for (int i = 0; i < 60 * 30 && !stats->IsDead; ++i) {
        if (animal->ActiveModeID() == engine::ModeId::None)
            animal->Mode_TryActivate(engine::ModeId::Attack1);
        hungerBefore = hunger->Value;
        Frames(1);
    }
    ASSERT_TRUE(stats->IsDead) << "the bites never killed it";

    // 80 experience x 1.5; 8 coins x 1.5 = 12; food: 30 % of 50 health, x 1.5 for an elite.
    EXPECT_FLOAT_EQ(player->CurrentExp - exp, 120.0f);
    EXPECT_FLOAT_EQ(SaveStore::PlayerCurrentExp(), player->CurrentExp);
    EXPECT_EQ(SaveStore::GetGameCoins(), coins + 12);
    EXPECT_FLOAT_EQ(stats->CalculatePreyHungerRecovery(), 22.5f);
    EXPECT_NEAR(hunger->Value - hungerBefore, 22.5f, 0.01f);
    EXPECT_EQ(SaveStore::KillEnemy(), kills + 1);
    EXPECT_EQ(engine::Prefs::GetInt("Game_Kill_All", 0), kills + 1);
    EXPECT_EQ(engine::Prefs::GetInt("Game_Kill_Deer", 0), 1);
    Run(1.3);
    ASSERT_TRUE(stats->AnimalUITran);
    EXPECT_FALSE(stats->AnimalUITran->gameObject()->activeSelf()) << "the health bar hides";
    EXPECT_EQ(state->CurrentNumber, countedBefore) << "a corpse still counts";

    // The player runs off; once the corpse is unseen and far it goes back to its pool and the
    // refill tops the species up again.
    const engine::Vector3 away(player->transform()->position().x, 0.0f, 1500.0f);
    animal->Teleport(away);
    // The spawner's own cull would also take back fresh deer placed far behind the new view;
    // without it the count shows the refill alone.
    spawner->CancelInvoke(&game::SpawnManager::CullOffscreenEnemies);
    bool cleared = false;
    bool refilled = false;
    for (int i = 0; i < 60 * 40 && !refilled; ++i) {
        Frames(1);
        if (!deer->activeSelf() || !stats->IsDead) cleared = true;
        refilled = cleared && state->CurrentNumber == state->MinNumber;
    }
    ASSERT_TRUE(cleared) << "the corpse was never taken back";
    ASSERT_TRUE(refilled) << "the species was not topped up";
    EXPECT_GT(engine::Vector3::Distance(engine::Camera::main()->transform()->position(), front),
              200.0f);
    EXPECT_EQ(LivingOut("Deer"), state->MinNumber);
}

}  // namespace
