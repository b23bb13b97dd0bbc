/*
 * Counts an inventory use and takes the number of units the test set.
 */
#include "kit_fixture.h"

#include "core/rpg/player_inventory.h"

namespace kit_testing {

void ScriptedUsable::Use(game::PlayerInventory& inventory, int index) {
    ++inventoryUses;
    inventory.slots[static_cast<std::size_t>(index)].DecreaseAmount(consumes);
}

}  // namespace kit_testing
