/*
 * Polls the crafting system on frame counts divisible by 60 and tries its craftable recipes in
 * turn until one craft succeeds.
 */
#include "autopilot_crafting.h"

#include "items/item_crafting_system.h"
#include "platform/time.h"

namespace host {

void CraftWhenPossible() {
    if (engine::Time::frameCount() % 60 != 0) return;
    game::ItemCraftingSystem* crafting = game::ItemCraftingSystem::Instance.get();
    if (!crafting) return;
    for (const auto& recipe : crafting->GetCraftableRecipes()) {
        if (crafting->CraftItem(recipe->recipeId)) return;
    }
}

}  // namespace host
