// The items section of the host's report, counted from the game's own events.
#include "report_items.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/player.h"
#include "core/save_store.h"
#include "e2e/game_scene_fixture.h"
#include "items/dropped_item_pickup.h"
#include "items/enhanced_inventory.h"
#include "items/item_coins.h"
#include "items/item_crafting_system.h"
#include "items/item_drop_system.h"
#include "items/item_manager.h"
#include "platform/animal/animal_controller.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene_manager.h"

namespace host {
namespace {

using engine::Vector3;

class ItemsReportTest : public testing_support::GameSceneTest {};

TEST_F(ItemsReportTest, InventoryAndBoostsAsStored) {
    {
        // No scene is loaded yet, so the game's services do not exist. Their sections come out as
        // null, while boosts is an empty array, because those are read from stored values and need
        // no service.
        const nlohmann::json none = ItemsReport().Summary();
        EXPECT_EQ(none["inventory"], nullptr);
        EXPECT_EQ(none["boosts"], nlohmann::json::array());
        EXPECT_EQ(none["drops"], nullptr) << "no drop service in this run";
        EXPECT_EQ(none["crafted"], nullptr);
    }
    engine::SceneManager::LoadScene("StartScene");
    // The start scene's bag already holds 1001, 1011 and 1021, so the added stack of 1041 comes
    // fourth in the list below.
    game::EnhancedInventory::Instance->AddItem(1041, 4);
    game::SaveStore::SetItemEffect(game::ItemEffectType::BoostSpeed, 180);
    game::SaveStore::SetItemEffect(game::ItemEffectType::BoostExpMultiplier, -1);  // over
    const nlohmann::json r = ItemsReport().Summary();
    EXPECT_EQ(r["inventory"],
              nlohmann::json::parse(R"({"slots":20,"stacks":[{"id":1001,"quantity":2},)"
                                    R"({"id":1011,"quantity":1},{"id":1021,"quantity":2},)"
                                    R"({"id":1041,"quantity":4}]})"));
    // Two effects were stored, but the one set with -1 has already ended and is left out.
    ASSERT_EQ(r["boosts"].size(), 1u);
    EXPECT_EQ(r["boosts"][0]["effect"], "BoostSpeed");
    EXPECT_EQ(r["boosts"][0]["end"].get<double>(),
              static_cast<double>(engine::Prefs::GetFloat("ItemEffect_BoostSpeed")));
}

TEST_F(ItemsReportTest, ADropAPickupACoinAndACraftInAMap) {
    BootInto(1);
    // The report counts events as they happen, so it has to exist before the first drop, pickup or
    // craft.
    ItemsReport report;
    game::Player* player = game::Player::Instance.get();
    game::ItemDropSystem* drops = game::ItemDropSystem::Instance.get();
    ASSERT_TRUE(player && drops && game::ItemCraftingSystem::Instance);

    // Two rolls of the normal table: one passes (two units of 1001 into the bag), one fails.
    engine::Random::Source().Script({0.0f, 0.0f, 0.99f, 0.99f});
    // The first call meets the two zeros and passes, the second meets 0.99 and fails: two rolled,
    // one dropped.
    drops->ProcessDrop("NormalEnemy", Vector3::zero);
    drops->ProcessDrop("NormalEnemy", Vector3::zero);
    // The scripted values are dropped so that the rest of the run draws its numbers normally.
    engine::Random::Source().ClearScript();

    // An item that lies in the world, and the player walks onto it.
    auto item = game::ItemManager::Instance->CreateItemInstance(1011, 1);
    item->use3DDroppedItem = true;
    const Vector3 at = player->transform()->position() + Vector3(-6, 0, 0);  // away from the coins
    drops->CreateDroppedItem(item, at);
    Run(1.0);
    // Exactly one live pickup means that front() below is the item just dropped and not something
    // else in the map.
    ASSERT_EQ(game::DroppedItemPickup::Live().size(), 1u);
    player->mAnimal->Teleport(game::DroppedItemPickup::Live().front()->startPosition);
    Run(1.0);

    // A coin, touched.
    game::ItemCoins* coin = game::ItemCoins::Live().front().get();
    player->mAnimal->Teleport(coin->transform()->position());
    Frames(5);

    // A craft: three small potions and 50 coins make a medium one.
    player->CurrentLevel = 5;
    // These units go straight into the bag and must not show up in addedToInventory, which counts
    // only what drops put there.
    game::EnhancedInventory::Instance->AddItem(1001, 3);
    ASSERT_TRUE(game::ItemCraftingSystem::Instance->CraftItem(1001));

    const nlohmann::json r = report.Summary();
    // The count of 2 in addedToInventory is units, not stacks: one passing roll gave two of 1001.
    // The item placed by hand adds a world pickup but no roll, so rolled stays at 2.
    EXPECT_EQ(r["drops"], nlohmann::json::parse(R"({"rolled":2,"dropped":1,)"
                                                R"("addedToInventory":2,"worldPickups":1})"));
    EXPECT_EQ(r["worldPickupsPickedUp"], 1);
    EXPECT_EQ(r["coinsCollected"], coin->coinNum);
    EXPECT_EQ(r["crafted"], 1);
}

}  // namespace
}  // namespace host
