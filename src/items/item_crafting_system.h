#pragma once

#include <memory>
#include <string>
#include <vector>

#include "items/crafting_recipe.h"
#include "items/game_item.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace game {

// Turns inventory items and coins into another item by the built-in recipes. A result that
// cannot be made or stored gives the materials and coins back.
class ItemCraftingSystem : public engine::Script {
  public:
    using RecipePtr = std::shared_ptr<const CraftingRecipe>;

    static inline engine::Ref<ItemCraftingSystem> Instance;

    // Every recipe, in the order used everywhere; readers must not change them.
    std::vector<std::shared_ptr<CraftingRecipe>> craftingRecipes;

    // After every successful craft, with the crafted copy.
    static inline engine::StaticEvent<const std::shared_ptr<GameItem>&> OnItemCrafted;
    static inline engine::StaticEvent<> OnRecipesChanged;

    void Awake() override;

    void InitializeCraftingRecipes();
    // Recipes the player's level unlocks (level 1 without a player), in list order.
    std::vector<RecipePtr> GetAvailableRecipes() const;
    // Those of them the player can afford now.
    std::vector<RecipePtr> GetCraftableRecipes() const;
    bool CanCraftRecipe(const RecipePtr& recipe) const;
    bool CraftItem(int recipeId);
    // Crafts up to count times, stopping at the first failure; the number made.
    int CraftItemBatch(int recipeId, int count);
    RecipePtr GetRecipe(int recipeId) const;
    void ShowCraftingEffect(const std::shared_ptr<GameItem>& item);
    void RefundMaterials(const RecipePtr& recipe);
    void AddRecipe(const std::shared_ptr<CraftingRecipe>& recipe);
    void RemoveRecipe(int recipeId);
    // One coloured line per material: "<color=red>" when short, else "<color=green>".
    std::string GetRecipeMaterialsText(const RecipePtr& recipe) const;

    // The player level recipes are tested against.
    static int PlayerLevel();
};

}  // namespace game
