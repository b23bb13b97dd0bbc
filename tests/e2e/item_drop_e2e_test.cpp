// Items in a map's real game scene: a kill drops an item into the world that the player picks
// up into the inventory, and the map's coin objects pay when the player walks over them.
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
#include "items/drop_table.h"
#include "items/dropped_item_pickup.h"
#include "items/enhanced_inventory.h"
#include "items/item_coins.h"
#include "items/item_drop_system.h"
#include "items/item_manager.h"
#include "items/scriptable_game_item.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/modes.h"
#include "platform/engine.h"
#include "platform/scene_manager.h"

namespace game {
namespace {

constexpr int kFeather = 9901;  // the test-only item

// Adds nothing to the shared fixture and only gives these tests a suite name of their own.
// BootInto, Frames and Run come from the fixture.
class ItemDropE2E : public testing_support::GameSceneTest {};

TEST_F(ItemDropE2E, AKillDropsAWorldItemThatThePlayerPicksUp) {
    BootInto(1);
    Player* player = Player::Instance.get();
    SpawnManager* spawner = SpawnManager::Instance.get();
    ItemDropSystem* drops = ItemDropSystem::Instance.get();
    EnhancedInventory* inventory = EnhancedInventory::Instance.get();
    ASSERT_TRUE(player && spawner && drops && inventory && ItemManager::Instance);
    ASSERT_TRUE(drops->defaultDroppedItemPrefab) << "the world model template";

    // An item asset that asks to lie in the world, and every creature table dropping two.
    auto asset = std::make_shared<ScriptableGameItem>();
    asset->id = kFeather;
    asset->itemName = "Test Feather";
    asset->itemType = ItemType::Material;
    asset->use3DDroppedItem = true;
    // The template has to be registered before the kill, because the drop entries below carry only
    // the item's id.
    ItemManager::Instance->AddItemTemplate(asset->CreateInstance(1));
    for (const char* table : {"NormalEnemy", "EliteEnemy", "Boss"}) {
        // The old table goes before the new one is added, so nothing but the feather can drop. The
        // checks for exactly one pickup holding two units rest on this.
        drops->RemoveDropTable(table);
        drops->AddDropTable(
            std::make_shared<DropTable>(table, 1.0f, std::vector<DropEntry>{{kFeather, 1, 2, 2}}));
    }

    engine::AnimalController* animal = player->mAnimal.get();
    // The deer is placed 1.6 units ahead of the player, who doesn't move during the fight, so it
    // has to start within reach of the attack.
    const engine::Vector3 front =
        player->transform()->position() + player->transform()->forward() * 1.6f;
    engine::GameObject* deer = spawner->SpawnAnimalAtPosition("Deer", front);
    ASSERT_NE(deer, nullptr);
    auto* stats = deer->GetComponent<AnimalStats>();
    // Without the lock the deer could walk out of reach and the loop would run out before it died.
    stats->mAnimal->LockMovement(true);
    // The count is a limit of 1800 frames, 30 s at 60 frames a second, so a fight that does no
    // damage ends in a failed assertion rather than a hang.
    for (int i = 0; i < 60 * 30 && !stats->IsDead; ++i) {
        // A new attack is asked for only when no mode is active, so one that is still playing runs
        // to its end.
        if (animal->ActiveModeID() == engine::ModeId::None)
            animal->Mode_TryActivate(engine::ModeId::Attack1);
        Frames(1);
    }
    ASSERT_TRUE(stats->IsDead);
    Frames(1);  // it starts running
    ASSERT_EQ(DroppedItemPickup::Live().size(), 1u) << "the drop lies in the world";
    DroppedItemPickup* pickup = DroppedItemPickup::Live().front().get();
    ASSERT_TRUE(pickup->itemData);
    EXPECT_EQ(pickup->itemData->id, kFeather);
    EXPECT_EQ(pickup->quantity, 2);
    EXPECT_EQ(inventory->GetItemCount(kFeather), 0) << "not before the player takes it";
    // A Ref turns false once its object is destroyed, which is what the check after the pickup
    // asks. The raw pickup pointer must not be used by then.
    engine::Ref<engine::GameObject> obj = pickup->gameObject();

    // The player walks onto it once it has landed.
    Run(0.6);
    // The landing place is read from the pickup while it still exists; the second of running after
    // this is when it gets taken.
    animal->Teleport(pickup->startPosition);
    Run(1.0);
    EXPECT_EQ(inventory->GetItemCount(kFeather), 2);
    EXPECT_FALSE(obj) << "gone from the world";
    EXPECT_TRUE(DroppedItemPickup::Live().empty());
}

TEST_F(ItemDropE2E, WalkingOverACoinPaysIt) {
    BootInto(1);
    Player* player = Player::Instance.get();
    ASSERT_NE(player, nullptr);
    ASSERT_GE(ItemCoins::Live().size(), 2u);
    ItemCoins* coin = ItemCoins::Live().front().get();
    const int coins = SaveStore::GetGameCoins();
    std::vector<int> paid;
    // The handler writes to paid by reference, so paid is declared first and outlives the
    // subscription held in sub.
    auto sub = ItemCoins::OnCoinsPaid.Subscribe([&](int n) { paid.push_back(n); });
    player->mAnimal->Teleport(coin->transform()->position());
    Frames(5);
    // The coin is still read after it has paid, so unlike the dropped feather it has to stay in
    // the scene.
    EXPECT_EQ(SaveStore::GetGameCoins(), coins + coin->coinNum);
    EXPECT_EQ(paid, std::vector<int>{coin->coinNum});
    // The player is still standing on the coin, so these frames would show a second payment if
    // touching it paid on every frame.
    Frames(30);
    EXPECT_EQ(SaveStore::GetGameCoins(), coins + coin->coinNum) << "once per touch";
}

}  // namespace
}  // namespace game
