/*
 * Handles what the player does with inventory slots: dragging between them, splitting and merging
 * stacks, dropping and using items. Drag messages arrive by name in ReceiveMessage, and the drag
 * handler then chooses one of merge, split or swap, each of which checks its own indices. Drops of
 * a slot clear it first and then pass the copied item and amount to the last DropItem overload.
 * Death drops the filled slots and respawn rewrites the list from the defaults.
 */
#include "core/rpg/player_inventory.h"

#include <memory>
#include <variant>

#include "core/rpg/catalogue_error.h"
#include "core/rpg/usable_item.h"
#include "core/rpg/utils.h"
#include "platform/log.h"

namespace game {

bool PlayerInventory::ReceiveMessage(std::string_view name,
                                     const engine::MessageArgument& argument) {
    const bool slotToSlot = name == "OnDragAndDrop_InventorySlot_InventorySlot";
    if (!slotToSlot && name != "OnDragAndClear_InventorySlot") return false;
    // The UI sends these from its event handlers: a slot naming an item the catalogue lacks
    // is a warning there, not a crash.
    try {
        // Each name accepts one kind of argument, a pair for slot to slot and a single int for
        // clearing. A mismatch does nothing, yet the message still counts as handled.
        if (const auto* pair = std::get_if<std::pair<int, int>>(&argument); pair && slotToSlot)
            OnDragAndDrop_InventorySlot_InventorySlot(*pair);
        if (const int* index = std::get_if<int>(&argument); index && !slotToSlot)
            OnDragAndClear_InventorySlot(*index);
    } catch (const CatalogueError& e) {
        engine::Debug::LogWarning(gameObject()->name() + " PlayerInventory: " + e.what());
    }
    return true;
}

// Equal indices are refused, so the two slot references taken after this check never name the same
// slot.
bool PlayerInventory::ValidPair(int fromIndex, int toIndex) const {
    const int count = static_cast<int>(slots.size());
    return fromIndex >= 0 && fromIndex != toIndex && fromIndex < count && toIndex >= 0 &&
           toIndex < count;
}

void PlayerInventory::SwapInventoryInventory(int fromIndex, int toIndex) {
    if (!ValidPair(fromIndex, toIndex)) return;
    std::swap(slots[static_cast<std::size_t>(fromIndex)], slots[static_cast<std::size_t>(toIndex)]);
}

void PlayerInventory::InventorySplit(int fromIndex, int toIndex) {
    if (!ValidPair(fromIndex, toIndex)) return;
    ItemSlot& from = slots[static_cast<std::size_t>(fromIndex)];
    ItemSlot& to = slots[static_cast<std::size_t>(toIndex)];
    if (from.amount <= 1 || to.amount != 0) return;
    // Division rounds down: 5 units give the target 2 and leave 3. The check for at least 2 units
    // ensures that neither side ends up empty.
    const int half = from.amount / 2;
    to = ItemSlot(from.item, half);
    from.amount -= half;
}

void PlayerInventory::InventoryMerge(int fromIndex, int toIndex) {
    if (!ValidPair(fromIndex, toIndex)) return;
    ItemSlot& from = slots[static_cast<std::size_t>(fromIndex)];
    ItemSlot& to = slots[static_cast<std::size_t>(toIndex)];
    if (from.amount == 0 || to.amount == 0 || !(from.item == to.item)) return;
    // With a limit of 10, 7 in the target and 5 in the source, 3 move, leaving 10 and 2. A full
    // target takes 0 and nothing changes.
    from.DecreaseAmount(to.IncreaseAmount(from.amount));
}

void PlayerInventory::OnDragAndDrop_InventorySlot_InventorySlot(std::pair<int, int> slotIndices) {
    const auto [from, to] = slotIndices;
    const int count = static_cast<int>(slots.size());
    const bool inside = from >= 0 && from < count && to >= 0 && to < count;
    if (inside) {
        const ItemSlot& a = slots[static_cast<std::size_t>(from)];
        const ItemSlot& b = slots[static_cast<std::size_t>(to)];
        // Matching stacks merge even while a split key is held, as this test comes before the keys
        // are read. A slot dropped on itself also gets here, and InventoryMerge refuses it.
        if (a.amount != 0 && b.amount != 0 && a.item == b.item) {
            InventoryMerge(from, to);
            return;
        }
    }
    // Indices outside the list reach this point too; both branches reject them through ValidPair.
    if (Utils::AnyKeyPressed(splitKeys)) {
        InventorySplit(from, to);
    } else {
        SwapInventoryInventory(from, to);
    }
}

void PlayerInventory::OnDragAndClear_InventorySlot(int slotIndex) {
    DropItem(slotIndex);
}

void PlayerInventory::DropItem(int index) {
    if (index < 0 || index >= static_cast<int>(slots.size())) return;
    // Only this entry point skips empty slots; DropItemAndClearSlot passes on whatever amount it
    // finds, so OnDeath tests the amount itself.
    if (slots[static_cast<std::size_t>(index)].amount == 0) return;
    DropItemAndClearSlot(index);
}

void PlayerInventory::DropItemAndClearSlot(int index) {
    if (index < 0 || index >= static_cast<int>(slots.size())) return;
    ItemSlot& slot = slots[static_cast<std::size_t>(index)];
    const Item item = slot.item;
    const int amount = slot.amount;
    slot.amount = 0;
    DropItem(item, amount);
}

void PlayerInventory::DropItem(const Item& /*item*/, int /*amount*/) {
    // Nothing lies in the world for a dropped kit item; the point is picked all the same so
    // that a later pickup has its place.
    (void)Utils::ReachableRandomUnitCircleOnNavMesh(transform()->position(), dropRadius,
                                                    dropSolverAttempts);
}

void PlayerInventory::UseItem(int index) {
    if (index < 0 || index >= static_cast<int>(slots.size())) return;
    const ItemSlot& slot = slots[static_cast<std::size_t>(index)];
    if (slot.amount == 0) return;
    auto usable = std::dynamic_pointer_cast<UsableItem>(slot.item.data());
    if (!usable) return;
    if (usable->CanUse(*this, index) != Usability::Usable) return;
    // The item is copied because slot is a reference into the list and Use may change or empty it,
    // while OnUsedItem still needs the name that was used.
    const Item before = slot.item;
    usable->Use(*this, index);
    OnUsedItem(before);
}

void PlayerInventory::OnUsedItem(const Item& item) {
    // The definition is looked up again by name, so this works without the slot. An item that is
    // not usable is ignored.
    if (auto usable = std::dynamic_pointer_cast<UsableItem>(item.data())) usable->OnUsed(*this);
}

void PlayerInventory::OnDeath() {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].amount != 0) DropItemAndClearSlot(static_cast<int>(i));
    }
}

void PlayerInventory::OnRespawn() {
    // The list keeps its length: defaults beyond it are ignored, and slots beyond the defaults are
    // emptied.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (i < defaultItems.size() && defaultItems[i].item) {
            slots[i] = ItemSlot(Item(*defaultItems[i].item), defaultItems[i].amount);
        } else {
            slots[i] = ItemSlot();
        }
    }
}

}  // namespace game
