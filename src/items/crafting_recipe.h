#pragma once

#include <string>
#include <vector>

namespace game {

// One required input of a recipe.
struct CraftingMaterial {
    int itemId = 0;
    int quantity = 0;

    CraftingMaterial() = default;
    CraftingMaterial(int id, int qty) : itemId(id), quantity(qty) {}
};

// Materials and coins in, one item out. Recipe ids are their own number space: a recipe id is
// not the id of the item it makes. Crafting is instant and gems are never charged; the time
// and gem cost are carried for the screens.
struct CraftingRecipe {
    int recipeId = 0;
    std::string recipeName;
    int resultItemId = 0;
    int resultQuantity = 1;
    std::vector<CraftingMaterial> materials;
    int unlockLevel = 1;
    float craftingTime = 0.0f;
    int coinCost = 0;
    int gemCost = 0;
    std::string description;
};

}  // namespace game
