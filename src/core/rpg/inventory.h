#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/rpg/item.h"
#include "core/rpg/item_slot.h"
#include "platform/game_object.h"

namespace game {

// Slots of items on an object. Empty slots (amount 0) are skipped by every rule unless it says
// otherwise. Only its kinds (PlayerInventory) are put on objects.
class Inventory : public engine::Script {
  public:
    std::vector<ItemSlot> slots;
    std::int64_t gold = 0;

    // The first non-empty slot holding an item of that name, or -1.
    int GetItemIndexByName(std::string_view itemName) const;
    int SlotsFree() const;
    // Units of the item over all non-empty slots.
    int Count(const Item& item) const;
    // Whether amount units fit into the free room of matching stacks and empty slots.
    bool CanAdd(const Item& item, int amount) const;
    // Tops up matching stacks first, then fills empty slots; false (and no change) when the
    // units do not fit.
    bool Add(const Item& item, int amount);
    // Takes units from matching stacks in slot order; false when there were not enough (what
    // was taken stays taken).
    bool Remove(const Item& item, int amount);

  protected:
    Inventory() = default;
    Inventory(const Inventory&) = default;
};

}  // namespace game
