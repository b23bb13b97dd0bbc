#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "core/rpg/catalogue_error.h"
#include "core/rpg/inventory.h"
#include "core/rpg/player_inventory.h"
#include "kit_fixture.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/ui/messages.h"

namespace {

using game::ItemSlot;
using game::PlayerInventory;

class KitInventoryTest : public kit_testing::KitTest {
  protected:
    KitInventoryTest() {
        AddStandardItems();
        inv_ = engine::GameObject::Create("Player")->AddComponent<PlayerInventory>();
    }
    // "Sword:1 -:0 Potion:3" style summary of the slots.
    std::string Slots() const {
        std::string out;
        for (const ItemSlot& s : inv_->slots) {
            if (!out.empty()) out += " ";
            out += s.amount == 0 ? std::string("-") : s.item.name + ":" + std::to_string(s.amount);
        }
        return out;
    }
    void Set(std::vector<ItemSlot> slots) { inv_->slots = std::move(slots); }

    PlayerInventory* inv_ = nullptr;
};

TEST_F(KitInventoryTest, LookupsSkipEmptySlots) {
    Set({Slot("Potion", 0), Slot("Sword", 1), Slot("Potion", 3), {}, Slot("Potion", 2)});
    EXPECT_EQ(inv_->GetItemIndexByName("Potion"), 2);
    EXPECT_EQ(inv_->GetItemIndexByName("Sword"), 1);
    EXPECT_EQ(inv_->GetItemIndexByName("Arrow"), -1);
    EXPECT_EQ(inv_->SlotsFree(), 2);
    EXPECT_EQ(inv_->Count(game::Item("Potion")), 5);
    EXPECT_EQ(inv_->Count(game::Item("Arrow")), 0);
}

TEST_F(KitInventoryTest, CanAddAndAdd) {
    const game::Item potion("Potion");
    Set({Slot("Sword", 1), {}, Slot("Potion", 3)});
    EXPECT_FALSE(inv_->CanAdd(potion, 8));
    EXPECT_FALSE(inv_->Add(potion, 8));
    EXPECT_EQ(Slots(), "Sword:1 - Potion:3");
    EXPECT_TRUE(inv_->CanAdd(potion, 7));
    EXPECT_TRUE(inv_->Add(potion, 7));  // tops the stack up first, then fills the empty slot
    EXPECT_EQ(Slots(), "Sword:1 Potion:5 Potion:5");
    EXPECT_FALSE(inv_->CanAdd(potion, 1));

    // Filling splits into stacks of maxStack over several empty slots.
    Set({{}, {}, {}});
    EXPECT_TRUE(inv_->Add(game::Item("Arrow"), 45));
    EXPECT_EQ(Slots(), "Arrow:20 Arrow:20 Arrow:5");

    // No slots, no room.
    Set({});
    EXPECT_FALSE(inv_->CanAdd(potion, 1));
    EXPECT_FALSE(inv_->Add(potion, 1));

    // A stack above its limit offers no room, and CanAdd agrees with Add.
    Set({Slot("Potion", 9), {}});
    EXPECT_TRUE(inv_->CanAdd(potion, 5));
    EXPECT_FALSE(inv_->CanAdd(potion, 6));
    EXPECT_TRUE(inv_->Add(potion, 5));
    EXPECT_EQ(Slots(), "Potion:9 Potion:5");

    // An item the catalogue lacks is the catalogue's error.
    Set({{}});
    EXPECT_THROW(inv_->Add(game::Item("Ghost"), 1), game::CatalogueError);
}

TEST_F(KitInventoryTest, RemoveTakesInSlotOrderWithoutRollback) {
    const game::Item potion("Potion");
    Set({Slot("Potion", 2), Slot("Sword", 1), Slot("Potion", 3)});
    EXPECT_TRUE(inv_->Remove(potion, 4));
    EXPECT_EQ(Slots(), "- Sword:1 Potion:1");
    Set({Slot("Potion", 3)});
    EXPECT_FALSE(inv_->Remove(potion, 4));
    EXPECT_EQ(Slots(), "-");
    Set({Slot("Sword", 1)});
    EXPECT_FALSE(inv_->Remove(potion, 1));
    EXPECT_EQ(Slots(), "Sword:1");
}

TEST_F(KitInventoryTest, SplitMergeAndSwap) {
    Set({Slot("Potion", 5), {}, Slot("Potion", 4), Slot("Sword", 1)});
    inv_->InventorySplit(0, 1);
    EXPECT_EQ(Slots(), "Potion:3 Potion:2 Potion:4 Sword:1");
    inv_->InventorySplit(3, 1);  // target not empty
    inv_->InventorySplit(0, 0);  // same index
    inv_->InventorySplit(-1, 1);
    inv_->InventorySplit(0, 9);
    EXPECT_EQ(Slots(), "Potion:3 Potion:2 Potion:4 Sword:1");

    inv_->InventoryMerge(0, 2);  // the target takes what fits
    EXPECT_EQ(Slots(), "Potion:2 Potion:2 Potion:5 Sword:1");
    inv_->InventoryMerge(0, 3);  // different items
    EXPECT_EQ(Slots(), "Potion:2 Potion:2 Potion:5 Sword:1");

    inv_->SwapInventoryInventory(0, 3);
    EXPECT_EQ(Slots(), "Sword:1 Potion:2 Potion:5 Potion:2");
    inv_->SwapInventoryInventory(0, 4);
    inv_->SwapInventoryInventory(-1, 0);
    EXPECT_EQ(Slots(), "Sword:1 Potion:2 Potion:5 Potion:2");

    // A single unit cannot be split.
    Set({Slot("Sword", 1), {}});
    inv_->InventorySplit(0, 1);
    EXPECT_EQ(Slots(), "Sword:1 -");
}

TEST_F(KitInventoryTest, DragAndDropMessages) {
    Set({Slot("Potion", 5), {}, Slot("Potion", 4), Slot("Sword", 1)});
    inv_->OnDragAndDrop_InventorySlot_InventorySlot({2, 0});  // same items merge
    EXPECT_EQ(Slots(), "Potion:5 - Potion:4 Sword:1");        // nothing fits
    inv_->OnDragAndDrop_InventorySlot_InventorySlot({0, 1});  // swap without a split key
    EXPECT_EQ(Slots(), "- Potion:5 Potion:4 Sword:1");
    engine::Input::State().SetKey(engine::KeyCode::LeftShift, true);
    inv_->OnDragAndDrop_InventorySlot_InventorySlot({1, 0});  // split while shift is held
    EXPECT_EQ(Slots(), "Potion:2 Potion:3 Potion:4 Sword:1");
    inv_->OnDragAndDrop_InventorySlot_InventorySlot({3, 0});  // a split needs an empty target
    EXPECT_EQ(Slots(), "Potion:2 Potion:3 Potion:4 Sword:1");
    engine::Input::State().SetKey(engine::KeyCode::LeftShift, false);
    inv_->OnDragAndDrop_InventorySlot_InventorySlot({3, 7});  // outside: nothing
    EXPECT_EQ(Slots(), "Potion:2 Potion:3 Potion:4 Sword:1");

    // The slots send them by name to the player's object.
    engine::GameObject* player = inv_->gameObject();
    EXPECT_EQ(engine::Messages::Send(player, "OnDragAndDrop_InventorySlot_InventorySlot",
                                     std::make_pair(3, 0)),
              1);
    EXPECT_EQ(Slots(), "Sword:1 Potion:3 Potion:4 Potion:2");
    EXPECT_EQ(engine::Messages::Send(player, "OnDragAndClear_InventorySlot", 0), 1);
    EXPECT_EQ(Slots(), "- Potion:3 Potion:4 Potion:2");
    EXPECT_EQ(engine::Messages::Send(player, "OnDragAndClear_EquipmentSlot", 1), 0);
    engine::Messages::Send(player, "OnDragAndClear_InventorySlot");  // no index: ignored
    // A slot naming an unknown item: the message warns instead of throwing into the UI.
    inv_->slots[1] = Slot("Ghost", 2);
    inv_->slots[2] = Slot("Ghost", 1);
    EXPECT_NO_THROW(engine::Messages::Send(player, "OnDragAndDrop_InventorySlot_InventorySlot",
                                           std::make_pair(1, 2)));
    EXPECT_TRUE(
        log_.Contains(engine::LogLevel::Warning, "There is no ScriptableItem with name=Ghost"));
    inv_->slots[1] = Slot("Potion", 3);
    inv_->slots[2] = Slot("Potion", 4);
    inv_->slots[0] = Slot("Sword", 1);
    inv_->SwapInventoryInventory(0, 3);

    inv_->OnDragAndClear_InventorySlot(3);
    EXPECT_EQ(Slots(), "Potion:2 Potion:3 Potion:4 -");
    inv_->DropItem(3);   // empty
    inv_->DropItem(-1);  // outside
    inv_->DropItem(12);
    EXPECT_EQ(Slots(), "Potion:2 Potion:3 Potion:4 -");
}

TEST_F(KitInventoryTest, UseItemOnlyWhenUsable) {
    auto wand = AddItem<kit_testing::ScriptedUsable>("Wand", 10);
    wand->consumes = 1;
    Set({Slot("Wand", 3), Slot("Potion", 2), {}});
    inv_->UseItem(0);
    EXPECT_EQ(wand->inventoryUses, 1);
    EXPECT_EQ(wand->inventoryUsed, 1);
    EXPECT_EQ(Slots(), "Wand:2 Potion:2 -");
    // Its last unit: OnUsed still hears of the item as it was.
    inv_->slots[0].amount = 1;
    inv_->UseItem(0);
    EXPECT_EQ(wand->inventoryUsed, 2);
    EXPECT_EQ(Slots(), "- Potion:2 -");

    inv_->slots[0].amount = 3;
    for (auto answer :
         {game::Usability::Cooldown, game::Usability::Empty, game::Usability::Never}) {
        wand->answer = answer;
        inv_->UseItem(0);
    }
    EXPECT_EQ(wand->inventoryUses, 2);
    inv_->UseItem(1);   // not a usable item
    inv_->UseItem(2);   // empty
    inv_->UseItem(-1);  // outside
    inv_->UseItem(3);
    EXPECT_EQ(Slots(), "Wand:3 Potion:2 -");
}

TEST_F(KitInventoryTest, DeathAndRespawn) {
    Set({Slot("Potion", 2), {}, Slot("Sword", 1), Slot("Arrow", 4)});
    inv_->OnDeath();
    EXPECT_EQ(Slots(), "- - - -");
    auto& items = game::ScriptableItem::dict();
    inv_->defaultItems = {{items.at("Sword"), 1}, {nullptr, 3}, {items.at("Arrow"), 15}};
    inv_->OnRespawn();
    EXPECT_EQ(Slots(), "Sword:1 - Arrow:15 -");
    // The slot count stays what the scene gave.
    Set({{}});
    inv_->OnRespawn();
    EXPECT_EQ(Slots(), "Sword:1");
}

}  // namespace
