/*
 * Finds a worn item by name in slot order, skipping slots whose amount is 0.
 */
#include "core/rpg/equipment.h"

namespace game {

int Equipment::GetItemIndexByName(std::string_view itemName) const {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].amount != 0 && slots[i].item.name == itemName) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace game
