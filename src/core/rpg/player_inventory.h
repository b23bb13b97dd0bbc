#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "core/rpg/inventory.h"
#include "core/rpg/scriptable_item.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/ui/messages.h"

namespace game {

// The player's kit inventory: slot drag and drop, use and drop. The drag messages of the skill
// bar's slots arrive by name with [from, to] as the int pair.
class PlayerInventory : public Inventory, public engine::IMessageReceiver {
  public:
    PlayerInventory() = default;
    PlayerInventory(const PlayerInventory&) = default;

    int size = 10;
    std::vector<ScriptableItemAndAmount> defaultItems;
    std::vector<engine::KeyCode> splitKeys{engine::KeyCode::LeftShift, engine::KeyCode::RightShift};
    float dropRadius = 1.0f;
    int dropSolverAttempts = 3;

    // "OnDragAndDrop_InventorySlot_InventorySlot" (an int pair), "OnDragAndClear_InventorySlot"
    // (an int).
    bool ReceiveMessage(std::string_view name, const engine::MessageArgument& argument) override;

    // Index rules of the three: from >= 0, from != to, both inside the slot list.
    void SwapInventoryInventory(int fromIndex, int toIndex);
    // Into an empty target: it gets amount / 2, the source keeps the rest (needs 2 units).
    void InventorySplit(int fromIndex, int toIndex);
    // Same item in both: the target takes what fits from the source.
    void InventoryMerge(int fromIndex, int toIndex);

    // Drag messages: merge same items, split while a split key is held, else swap.
    void OnDragAndDrop_InventorySlot_InventorySlot(std::pair<int, int> slotIndices);
    void OnDragAndClear_InventorySlot(int slotIndex);

    void DropItem(int index);
    void DropItemAndClearSlot(int index);
    // Receives every item that leaves through a drop; the slot is already cleared. Picks a
    // reachable point around the object and places nothing there.
    void DropItem(const Item& item, int amount);

    // Uses the usable item in the slot when it says it can be used now.
    void UseItem(int index);
    void OnUsedItem(const Item& item);

    void OnDeath();
    void OnRespawn();

  private:
    bool ValidPair(int fromIndex, int toIndex) const;
};

}  // namespace game
