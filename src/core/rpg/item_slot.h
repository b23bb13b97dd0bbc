#pragma once

#include <string>
#include <utility>

#include "core/rpg/item.h"

namespace game {

// One inventory or equipment slot. A slot with amount 0 is empty, whatever its item.
struct ItemSlot {
    Item item;
    int amount = 0;

    ItemSlot() = default;
    ItemSlot(Item slotItem, int slotAmount) : item(std::move(slotItem)), amount(slotAmount) {}

    bool empty() const { return amount == 0; }

    // Adds what fits (never more than maxStack - amount, never less than 0); returns it.
    int IncreaseAmount(int increaseBy);
    // Removes what is there (0..amount); returns it.
    int DecreaseAmount(int reduceBy);
    // Empty for an empty slot; else the item's tooltip with "{AMOUNT}" filled.
    std::string ToolTip() const;
};

}  // namespace game
