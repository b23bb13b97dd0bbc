/*
 * Holds the recipe list and turns materials and coins into a result item. CraftItem finds the
 * recipe, checks level, coins and stock through CanCraftRecipe, takes the cost, then creates the
 * result and stores it; if either of those last steps fails, RefundMaterials gives the cost back.
 * Inventory, item manager and player are looked up through their Instance when needed and may be
 * absent. Listeners hear of finished crafts and of recipes added or removed.
 */
#include "items/item_crafting_system.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/audio_manager.h"
#include "core/player.h"
#include "core/save_store.h"
#include "creatures/spawn_manager.h"
#include "items/enhanced_inventory.h"
#include "items/item_manager.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace game {
namespace {

using engine::Debug;

// resultQuantity is not set here, so built-in recipes keep the default of CraftingRecipe.
std::shared_ptr<CraftingRecipe> Recipe(int id, std::string name,
                                       std::vector<CraftingMaterial> materials, int result,
                                       int unlockLevel, int coinCost) {
    auto r = std::make_shared<CraftingRecipe>();
    r->recipeId = id;
    r->recipeName = std::move(name);
    r->resultItemId = result;
    r->materials = std::move(materials);
    r->unlockLevel = unlockLevel;
    r->coinCost = coinCost;
    return r;
}

}  // namespace

void ItemCraftingSystem::Awake() {
    // A second system removes its own game object and returns before loading recipes, so the first
    // one stays the Instance.
    if (ItemCraftingSystem* first = Instance.get(); first && first != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    InitializeCraftingRecipes();
}

void ItemCraftingSystem::InitializeCraftingRecipes() {
    // The assignment replaces the whole list, so a later call would drop recipes added through
    // AddRecipe. Recipe ids and item ids are separate numbers: recipe 2001 turns five of item 4001
    // into item 4002, from level 8, for 25 coins.
    craftingRecipes = {
        Recipe(1001, "中型经验药水", {{1001, 3}}, 1002, 5, 50),
        Recipe(1002, "大型经验药水", {{1002, 3}}, 1003, 10, 100),
        Recipe(1011, "中金币袋", {{1011, 3}}, 1012, 5, 75),
        Recipe(1012, "大金币袋", {{1012, 3}}, 1013, 10, 150),
        Recipe(2001, "银矿石", {{4001, 5}}, 4002, 8, 25),
        Recipe(2002, "金矿石", {{4002, 3}}, 4003, 15, 100),
        Recipe(3001, "双倍经验卡", {{1003, 2}, {4002, 1}}, 2001, 12, 200),
        Recipe(3002, "金币加成卡", {{1013, 2}, {4002, 1}}, 2002, 12, 200),
        Recipe(4001, "蓝色宝石", {{4003, 3}, {4011, 1}}, 3001, 20, 500),
        Recipe(4002, "红色宝石", {{3001, 3}, {4011, 2}}, 3002, 25, 1000),
    };
    Debug::Log(fmt::format("ItemCraftingSystem: 已加载 {0} 个合成配方", craftingRecipes.size()));
}

int ItemCraftingSystem::PlayerLevel() {
    const Player* player = Player::Instance.get();
    return player ? player->CurrentLevel : 1;
}

std::vector<ItemCraftingSystem::RecipePtr> ItemCraftingSystem::GetAvailableRecipes() const {
    const int level = PlayerLevel();
    std::vector<RecipePtr> out;
    for (const auto& r : craftingRecipes) {
        if (r && r->unlockLevel <= level) out.push_back(r);
    }
    return out;
}

std::vector<ItemCraftingSystem::RecipePtr> ItemCraftingSystem::GetCraftableRecipes() const {
    std::vector<RecipePtr> out;
    for (const RecipePtr& r : GetAvailableRecipes()) {
        if (CanCraftRecipe(r)) out.push_back(r);
    }
    return out;
}

// Without an inventory nothing can be crafted. Exact amounts are enough: recipe 4001 passes at
// level 20 with 500 coins, three of item 4003 and one of 4011.
bool ItemCraftingSystem::CanCraftRecipe(const RecipePtr& recipe) const {
    const EnhancedInventory* inv = EnhancedInventory::Instance.get();
    if (!recipe || !inv) return false;
    if (PlayerLevel() < recipe->unlockLevel) return false;
    if (SaveStore::GetGameCoins() < recipe->coinCost) return false;
    for (const CraftingMaterial& m : recipe->materials) {
        if (inv->GetItemCount(m.itemId) < m.quantity) return false;
    }
    return true;
}

ItemCraftingSystem::RecipePtr ItemCraftingSystem::GetRecipe(int recipeId) const {
    for (const auto& r : craftingRecipes) {
        if (r && r->recipeId == recipeId) return r;
    }
    return nullptr;
}

bool ItemCraftingSystem::CraftItem(int recipeId) {
    // Held as a shared pointer, so the recipe stays alive for the refund even if an event handler
    // removes it from the list during the craft.
    RecipePtr recipe = GetRecipe(recipeId);
    if (!recipe) {
        Debug::LogWarning(fmt::format("未找到配方ID: {0}", recipeId));
        return false;
    }
    if (!CanCraftRecipe(recipe)) {
        Debug::Log("无法制作该道具：条件不满足");
        return false;
    }
    EnhancedInventory* inv = EnhancedInventory::Instance.get();
    // The materials leave before the result is stored, so a slot they empty can take it.
    for (const CraftingMaterial& m : recipe->materials)
        inv->RemoveItem(m.itemId, m.quantity);
    SaveStore::AddGameCoins(-recipe->coinCost);

    // Stays null when there is no item manager, which leads to the refund below just like a failed
    // creation.
    std::shared_ptr<GameItem> made;
    if (const ItemManager* db = ItemManager::Instance.get())
        made = db->CreateItemInstance(recipe->resultItemId, recipe->resultQuantity);
    if (made) {
        // A handler of the removals may have taken the inventory away.
        inv = EnhancedInventory::Instance.get();
        const int stored = inv ? inv->AddItem(made, recipe->resultQuantity) : 0;
        if (stored > 0) {
            Debug::Log(fmt::format("成功合成道具: {0} x{1}", made->itemName, stored));
            if (AudioManager* audio = AudioManager::main.get()) audio->PlaySound("CraftItem");
            ShowCraftingEffect(made);
            OnItemCrafted.Raise(made);
            return true;
        }
        Debug::Log("背包已满，合成失败");
    } else {
        Debug::LogError("合成失败：无法创建结果道具");
    }
    // Reached both when no result was made and when none could be stored; a successful craft has
    // already returned.
    RefundMaterials(recipe);
    return false;
}

// Each round checks everything again. With ten of item 1001, recipe 1001 and a count of 5, three
// crafts use nine, the fourth fails and the result is 3, given the level and 150 coins. A count of
// zero or less crafts nothing.
int ItemCraftingSystem::CraftItemBatch(int recipeId, int count) {
    int made = 0;
    while (made < count && CraftItem(recipeId))
        ++made;
    return made;
}

void ItemCraftingSystem::ShowCraftingEffect(const std::shared_ptr<GameItem>& /*item*/) {
    if (SpawnManager* spawner = SpawnManager::Instance.get())
        spawner->SpawnTipsEffect("CraftSuccess");
}

// Materials come back as fresh copies made from their ids, not as the units that were taken. The
// coins are returned whatever the loop could do.
void ItemCraftingSystem::RefundMaterials(const RecipePtr& recipe) {
    if (!recipe) return;
    for (const CraftingMaterial& m : recipe->materials) {
        const ItemManager* db = ItemManager::Instance.get();
        EnhancedInventory* inv = EnhancedInventory::Instance.get();
        if (!db || !inv) continue;
        if (auto copy = db->CreateItemInstance(m.itemId, m.quantity))
            inv->AddItem(copy, m.quantity);
    }
    SaveStore::AddGameCoins(recipe->coinCost);
}

// Refusing an id that is already listed keeps GetRecipe, which returns the first match,
// unambiguous. A refused recipe raises no event.
void ItemCraftingSystem::AddRecipe(const std::shared_ptr<CraftingRecipe>& recipe) {
    if (!recipe || GetRecipe(recipe->recipeId)) return;
    craftingRecipes.push_back(recipe);
    OnRecipesChanged.Raise();
}

void ItemCraftingSystem::RemoveRecipe(int recipeId) {
    std::erase_if(craftingRecipes, [&](const std::shared_ptr<CraftingRecipe>& r) {
        return r && r->recipeId == recipeId;
    });
    // Raised even when no recipe had this id.
    OnRecipesChanged.Raise();
}

std::string ItemCraftingSystem::GetRecipeMaterialsText(const RecipePtr& recipe) const {
    const ItemManager* db = ItemManager::Instance.get();
    if (!recipe || !db) return "";
    const EnhancedInventory* inv = EnhancedInventory::Instance.get();
    std::string text;
    bool first = true;
    for (const CraftingMaterial& m : recipe->materials) {
        // Materials the item manager does not know get no line, and the first flag keeps them from
        // leaving an empty one.
        if (!db->ItemExists(m.itemId)) continue;
        auto tmpl = db->GetItemTemplate(m.itemId);
        if (!tmpl) continue;
        // Without an inventory the count is 0. Holding 2 of 3 gives a red line ending in "2/3".
        const int have = inv ? inv->GetItemCount(m.itemId) : 0;
        if (!first) text += "\n";
        first = false;
        text += fmt::format("{0}{1} {2}/{3}</color>",
                            have < m.quantity ? "<color=red>" : "<color=green>", tmpl->itemName,
                            have, m.quantity);
    }
    return text;
}

}  // namespace game
