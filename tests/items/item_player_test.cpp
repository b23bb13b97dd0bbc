// Items used by the player's animal in a map's game scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/content.h"
#include "content/scenes.h"
#include "core/player.h"
#include "core/player_survival_system.h"
#include "core/save_store.h"
#include "core/skills/skills.h"
#include "engine_fixture.h"
#include "items/buff_manager.h"
#include "items/enhanced_inventory.h"
#include "items/item_manager.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/stats.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/time.h"

namespace game {
namespace {

using E = ItemEffectType;

class ItemUseWithPlayerTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        content::RegisterAll();
        engine::Prefs::SetInt("CurrentPlayer", 0);
        SaveStore::SelectedSceneID = 1;
        engine::SceneManager::LoadScene(content::MapSceneName(1));
        Frames(1);
        player_ = Player::Instance.get();
        ASSERT_NE(player_, nullptr);
        ASSERT_NE(BuffManager::Instance.get(), nullptr);
        // The item database as the start scene leaves it.
        engine::GameObject::Create("ItemManager")->AddComponent<ItemManager>();
    }
    engine::Stat* Stat(const char* name) { return player_->mStats->Stat_Get(name); }
    std::shared_ptr<GameItem> Item(int id) {
        return ItemManager::Instance->CreateItemInstance(id, 5);
    }
    float GroundSpeed() { return player_->mAnimal->SpeedSet_Get("Ground")->Speeds[0].Vertical; }
    float Attack() { return player_->attackVar->Value; }

    Player* player_ = nullptr;
};

TEST_F(ItemUseWithPlayerTest, ExperienceGoesToTheAnimal) {
    const float before = player_->CurrentExp;
    EXPECT_TRUE(Item(1001)->Use());
    EXPECT_EQ(player_->CurrentExp, before + 100.0f);
    EXPECT_EQ(SaveStore::PlayerCurrentExp(), before + 100.0f);
}

TEST_F(ItemUseWithPlayerTest, HealingThroughHealthStopsAtItsMaximum) {
    engine::Stat* health = Stat("Health");
    ASSERT_NE(health, nullptr);
    health->SetValue(20.0f);
    auto potion = Item(1021);
    EXPECT_TRUE(potion->Use());
    EXPECT_FLOAT_EQ(health->Value, 70.0f);
    health->SetValue(health->MaxValue - 10.0f);
    EXPECT_TRUE(potion->Use());
    EXPECT_FLOAT_EQ(health->Value, health->MaxValue);
    EXPECT_EQ(potion->quantity, 3);
}

TEST_F(ItemUseWithPlayerTest, FoodAndDrinkFeedTheNeeds) {
    engine::Stat* hunger = Stat("Hunger");
    engine::Stat* thirst = Stat("Thirst");
    ASSERT_EQ(SaveStore::PlayerLevel(), 1);  // the level scales feeding; 1 leaves it as it is
    hunger->SetValue(40.0f);
    thirst->SetValue(30.0f);
    EXPECT_TRUE(Item(1031)->Use());  // Raw Meat: hunger only
    EXPECT_FLOAT_EQ(hunger->Value, 60.0f);
    EXPECT_FLOAT_EQ(thirst->Value, 30.0f);
    EXPECT_TRUE(Item(1041)->Use());  // Water Drop: thirst only
    EXPECT_FLOAT_EQ(hunger->Value, 60.0f);
    EXPECT_FLOAT_EQ(thirst->Value, 55.0f);
    EXPECT_TRUE(Item(1051)->Use());  // Grilled Fish: both, thirst at half
    EXPECT_FLOAT_EQ(hunger->Value, 100.0f);
    EXPECT_FLOAT_EQ(thirst->Value, 75.0f);
}

// Speed and attack follow a boost one frame after it starts, and again after it ends.
TEST_F(ItemUseWithPlayerTest, BoostsReachSpeedAndAttackOneFrameLater) {
    const float speed = GroundSpeed();
    const float attack = Attack();
    ASSERT_GT(speed, 0.0f);
    ASSERT_GT(attack, 0.0f);

    EXPECT_TRUE(Item(2004)->Use());  // speed card, 180 s
    GameItem attackCard;
    attackCard.effectType = E::BoostAttack;
    attackCard.effectValue = 1.5f;
    attackCard.duration = 60;
    attackCard.quantity = 1;
    EXPECT_TRUE(attackCard.Use());
    EXPECT_EQ(GroundSpeed(), speed);  // not yet
    EXPECT_EQ(Attack(), attack);
    Frames(1);
    EXPECT_FLOAT_EQ(GroundSpeed(), speed * 1.5f);
    EXPECT_FLOAT_EQ(Attack(), attack * 1.5f);

    // Hungry: the penalty scales the boosted attack rather than dropping the boost.
    Stat("Hunger")->SetValue(5.0f);
    Frames(1);
    const float factor = 1.0f - player_->survivalSystem->hungerAttackPenalty;
    EXPECT_FLOAT_EQ(Attack(), attack * 1.5f * factor);
    Stat("Hunger")->SetValue(100.0f);
    Frames(1);

    // Both run out: the frame after, the entries go; one frame later the animal is back.
    engine().clock().Advance(400'000'000);
    Frames(1);
    EXPECT_TRUE(BuffManager::Instance->activeBuffs.empty());
    Frames(1);
    EXPECT_FLOAT_EQ(GroundSpeed(), speed);
    EXPECT_FLOAT_EQ(Attack(), attack);
}

// Every built-in item by what it does: used by the player's animal (one unit spent), stacked in
// the bag, and what a sale pays for it.
TEST_F(ItemUseWithPlayerTest, BuiltInItemsWhenUsedStackedAndSold) {
    auto* bag = engine::GameObject::Create("EnhancedInventory")->AddComponent<EnhancedInventory>();
    enum class Does {
        Coins,
        Health,
        Hunger,
        Thirst,
        HungerAndThirst,
        Cooldowns,
        Boost,
        Exp,
        Nothing
    };
    struct Row {
        int id;
        Does does;
        float amount;  // what it gives; for a boost, the seconds it runs
        int stack;
        int sells;
    };
    const Row rows[] = {
        {1011, Does::Coins, 200, 99, 0},
        {1012, Does::Coins, 500, 99, 0},
        {1013, Does::Coins, 1000, 99, 0},
        {1021, Does::Health, 50, 99, 40},
        {1031, Does::Hunger, 20, 99, 30},
        {1032, Does::Hunger, 50, 99, 60},
        {1033, Does::Hunger, 15, 99, 25},
        {1034, Does::Hunger, 45, 99, 30},
        {1036, Does::Hunger, 30, 99, 30},
        {1041, Does::Thirst, 25, 99, 25},
        {1042, Does::Thirst, 60, 99, 60},
        {1051, Does::HungerAndThirst, 40, 99, 100},
        {1035, Does::HungerAndThirst, 35, 99, 55},
        {1037, Does::HungerAndThirst, 20, 99, 40},
        {2003, Does::Cooldowns, 0, 99, 130},
        {2001, Does::Boost, 300, 99, 200},
        {2002, Does::Boost, 300, 99, 200},
        {2004, Does::Boost, 180, 99, 110},
        {3001, Does::Nothing, 0, 1, 500},
        {3002, Does::Nothing, 0, 1, 1000},
        {3003, Does::Nothing, 0, 1, 2000},
        {4001, Does::Nothing, 0, 99, 15},
        {4002, Does::Nothing, 0, 99, 60},
        {4003, Does::Nothing, 0, 99, 200},
        {4011, Does::Nothing, 0, 99, 500},
        // Last: experience levels the animal up, which scales feeding.
        {1001, Does::Exp, 100, 99, 50},
        {1002, Does::Exp, 250, 99, 130},
        {1003, Does::Exp, 500, 99, 260},
    };
    ASSERT_EQ(std::size(rows), ItemManager::Instance->itemTemplates.size()) << "every one";
    // All the experience the animal has gathered, across its levels.
    auto totalExp = [&] {
        float sum = player_->CurrentExp;
        for (int level = 1; level < player_->CurrentLevel; ++level)
            sum += static_cast<float>(SaveStore::PlayerLevelExp(level));
        return sum;
    };
    Skill& skill = player_->mSkill->skills.front();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        Stat("Health")->SetValue(20.0f);
        Stat("Hunger")->SetValue(10.0f);
        Stat("Thirst")->SetValue(10.0f);
        skill.cooldownEnd = engine::Time::time() + 100.0f;
        const int coins = SaveStore::GetGameCoins();
        const float exp = totalExp();
        const std::shared_ptr<GameItem> item = Item(r.id);

        EXPECT_EQ(item->Use(), r.does != Does::Nothing);
        EXPECT_EQ(item->quantity, r.does != Does::Nothing ? 4 : 5);
        EXPECT_FLOAT_EQ(totalExp() - exp, r.does == Does::Exp ? r.amount : 0);
        EXPECT_EQ(SaveStore::GetGameCoins() - coins, r.does == Does::Coins ? r.amount : 0);
        EXPECT_EQ(skill.CooldownRemaining() == 0.0f, r.does == Does::Cooldowns);
        if (r.does == Does::Boost) {
            const auto boost = BuffManager::Instance->GetBuffInfo(item->effectType);
            ASSERT_TRUE(boost);
            EXPECT_FLOAT_EQ(boost->duration, r.amount);
        }
        if (r.does != Does::Exp) {  // a level up fills the needs
            EXPECT_FLOAT_EQ(Stat("Health")->Value, r.does == Does::Health ? 20 + r.amount : 20);
            const bool eats = r.does == Does::Hunger || r.does == Does::HungerAndThirst;
            EXPECT_FLOAT_EQ(Stat("Hunger")->Value, eats ? 10 + r.amount : 10);
            const float drink = r.does == Does::Thirst            ? r.amount
                                : r.does == Does::HungerAndThirst ? r.amount * 0.5f
                                                                  : 0.0f;
            EXPECT_FLOAT_EQ(Stat("Thirst")->Value, 10 + drink);
        }

        // Stacked: twice a full stack is two full stacks.
        bag->RemoveItem(r.id, bag->GetItemCount(r.id));
        EXPECT_EQ(bag->AddItem(r.id, 2 * r.stack), 2 * r.stack);
        int stacks = 0;
        for (const auto& s : bag->items) {
            if (s->id != r.id) continue;
            ++stacks;
            EXPECT_EQ(s->quantity, r.stack);
        }
        EXPECT_EQ(stacks, 2);
        bag->RemoveItem(r.id, 2 * r.stack);

        EXPECT_EQ(item->sellPrice, r.sells);
    }
}

// ---------------------------------------------------------------- the whole game

// Booted like the host: the inventory made in the start scene follows the player into the
// map, and what it holds feeds the animal.
TEST(InventoryEndToEndTest, FoodAndDrinkFromTheInventory) {
    engine::Debug::SetConsoleLevel(engine::LogLevel::Off);
    engine::Engine e;
    content::RegisterAll();
    engine::SceneManager::LoadScene("Boot");
    for (int i = 0; i < 60 * 30 && engine::SceneManager::GetActiveSceneName() != "StartScene"; ++i)
        e.Step(16667);
    ASSERT_EQ(engine::SceneManager::GetActiveSceneName(), "StartScene");
    EnhancedInventory* inv = EnhancedInventory::Instance.get();
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(inv->GetItemCount(1001), 2);  // the starter items

    engine::Prefs::SetInt("CurrentPlayer", 0);
    SaveStore::SelectedSceneID = 1;
    SaveStore::_sceneToLoad = content::MapSceneName(1);
    engine::SceneManager::LoadScene("LoadScreen");
    for (int i = 0; i < 60 * 30 && !Player::Instance; ++i)
        e.Step(16667);
    Player* player = Player::Instance.get();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(EnhancedInventory::Instance.get(), inv);  // kept across the loads
    EXPECT_EQ(ItemManager::Instance->gameObject()->transform()->parent(),
              inv->gameObject()->transform()->parent());

    EXPECT_EQ(inv->AddItem(1031, 1), 1);  // Raw Meat
    EXPECT_EQ(inv->AddItem(1042, 1), 1);  // Water Bottle
    engine::Stat* hunger = player->mStats->Stat_Get("Hunger");
    engine::Stat* thirst = player->mStats->Stat_Get("Thirst");
    hunger->SetValue(50.0f);
    thirst->SetValue(30.0f);
    e.RunFor(1.0);
    const float h0 = hunger->Value;
    const float t0 = thirst->Value;
    EXPECT_TRUE(inv->UseItem(1031));
    EXPECT_TRUE(inv->UseItem(1042));
    EXPECT_GT(hunger->Value, h0 + 19.0f);
    EXPECT_GT(thirst->Value, t0 + 59.0f);
    EXPECT_FALSE(inv->HasItem(1031));
    EXPECT_FALSE(inv->HasItem(1042));
    EXPECT_EQ(engine::Prefs::GetString("EnhancedInventory"), inv->ToJson());
    e.Quit();
}

}  // namespace
}  // namespace game
