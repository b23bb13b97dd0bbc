// Recipes: availability by level, affordability, crafting, batches and the refund.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/save_store.h"
#include "drops_fixture.h"
#include "items/game_system_manager.h"
#include "items/item_crafting_system.h"

namespace game {
namespace {

using engine::LogLevel;

// Runs the crafting component against an empty inventory, the coin balance in SaveStore and, where
// a test asks for one, a player of a chosen level. The fixture's set-up builds the inventory
// first, adds the component and then listens to the static craft event, which notes the id of each
// announced result. Tests then set level, coins and materials, craft, and compare the bag, the
// balance and the noted ids. Refusals matter as much as successes here: a craft that fails must
// leave all three as they were.
class ItemCraftingTest : public items_testing::DropsTest {
  protected:
    void SetUp() override {
        DropsTest::SetUp();
        inv_ = EmptyInventory();
        crafting_ =
            engine::GameObject::Create("ItemCraftingSystem")->AddComponent<ItemCraftingSystem>();
        craftedSub_ = ItemCraftingSystem::OnItemCrafted.Subscribe(
            [this](const std::shared_ptr<GameItem>& item) { crafted_.push_back(item->id); });
    }
    static std::vector<int> Ids(const std::vector<ItemCraftingSystem::RecipePtr>& recipes) {
        std::vector<int> out;
        for (const auto& r : recipes)
            out.push_back(r->recipeId);
        return out;
    }
    // Adds the difference, so the balance ends at exactly this amount whatever was there before:
    // going from 5000 to 199 adds -4801.
    static void SetCoins(int coins) { SaveStore::AddGameCoins(coins - SaveStore::GetGameCoins()); }
    std::string Name(int id) const { return ItemManager::Instance->GetItemTemplate(id)->itemName; }

    EnhancedInventory* inv_ = nullptr;
    ItemCraftingSystem* crafting_ = nullptr;
    std::vector<int> crafted_;
    engine::Subscription craftedSub_;
};

TEST_F(ItemCraftingTest, TheLevelUnlocksRecipes) {
    ASSERT_EQ(crafting_->craftingRecipes.size(), 10u);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "ItemCraftingSystem: 已加载 10 个合成配方"));
    EXPECT_TRUE(crafting_->GetAvailableRecipes().empty());  // no player: level 1

    const std::vector<int> all{1001, 1002, 1011, 1012, 2001, 2002, 3001, 3002, 4001, 4002};
    struct Case {
        int level;
        std::vector<int> ids;
    };
    // The ids come back in the order of the recipe list, not in the order they unlock: level 10
    // adds 1002 and 1012, yet both stand before 2001, which level 8 already had.
    for (const Case& c : {Case{4, {}}, Case{5, {1001, 1011}}, Case{8, {1001, 1011, 2001}},
                          Case{10, {1001, 1002, 1011, 1012, 2001}}, Case{25, all}}) {
        PlayerAtLevel(c.level);
        EXPECT_EQ(Ids(crafting_->GetAvailableRecipes()), c.ids) << c.level;
    }
    // Recipe ids are not item ids.
    EXPECT_EQ(crafting_->GetRecipe(2001)->resultItemId, 4002);
    EXPECT_EQ(crafting_->GetRecipe(9999), nullptr);
}

TEST_F(ItemCraftingTest, LevelCoinsAndEveryMaterialMustBeThere) {
    auto recipe = crafting_->GetRecipe(3001);  // 2 x 1003 + 1 x 4002, 200 coins, level 12
    struct Case {
        int level;
        int coins;
        int potions;
        int ore;
        bool can;
    };
    // The first row meets each requirement exactly and passes, so equality is enough. The next
    // four rows each fall one short in a single input, so a check that ignored that input would
    // show up here.
    for (const Case& c :
         {Case{12, 200, 2, 1, true}, Case{11, 200, 2, 1, false}, Case{12, 199, 2, 1, false},
          Case{12, 200, 1, 1, false}, Case{12, 200, 2, 0, false}, Case{30, 5000, 9, 9, true}}) {
        PlayerAtLevel(c.level);
        SetCoins(c.coins);
        // Without this the materials of earlier rows would add up and hide a shortage.
        inv_->ClearInventory();
        inv_->AddItem(1003, c.potions);
        inv_->AddItem(4002, c.ore);
        EXPECT_EQ(crafting_->CanCraftRecipe(recipe), c.can)
            << c.level << " " << c.coins << " " << c.potions << " " << c.ore;
        const std::vector<int> craftable = Ids(crafting_->GetCraftableRecipes());
        // The craftable list has to agree with CanCraftRecipe for the same state, and may hold the
        // recipe only once.
        EXPECT_EQ(std::count(craftable.begin(), craftable.end(), 3001), c.can ? 1 : 0);
    }

    // Gems are never looked at nor taken.
    auto gems = std::make_shared<CraftingRecipe>();
    gems->recipeId = 77;
    gems->resultItemId = 1001;
    // The recipe sets no materials, level or coin cost, so the gem cost is the one thing that
    // could refuse it; the gem balance is 0 during the craft.
    gems->gemCost = 100;
    crafting_->AddRecipe(gems);
    EXPECT_TRUE(crafting_->CanCraftRecipe(gems));
    EXPECT_TRUE(crafting_->CraftItem(77));
    EXPECT_EQ(SaveStore::GetGameGems(), 0);

    // Nothing changes when a craft is refused.
    PlayerAtLevel(12);
    SetCoins(199);
    // One coin short of 200, while the level and the nine units of each material left by the last
    // row are enough, so coins alone cause the refusal.
    EXPECT_FALSE(crafting_->CraftItem(3001));
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "无法制作该道具：条件不满足"));
    EXPECT_EQ(SaveStore::GetGameCoins(), 199);
    EXPECT_EQ(inv_->GetItemCount(1003), 9);
    EXPECT_FALSE(crafting_->CraftItem(4242));
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "未找到配方ID: 4242"));
    // The single entry comes from recipe 77 above; neither the refused craft nor the unknown id
    // was announced.
    EXPECT_EQ(crafted_, (std::vector<int>{1001}));
}

TEST_F(ItemCraftingTest, ACraftTakesTheInputsAndAnnouncesTheResult) {
    // The bootstrap answers the event with its own sound.
    engine::GameObject::Create("Bootstrap")->AddComponent<GameSystemManager>();
    Frames(1);
    PlayerAtLevel(5);
    SetCoins(120);
    inv_->AddItem(1001, 3);
    const std::size_t soundsBefore = Sounds().size();

    ASSERT_TRUE(crafting_->CraftItem(1001));
    EXPECT_EQ(inv_->GetItemCount(1001), 0);
    EXPECT_EQ(inv_->GetItemCount(1002), 1);
    // The recipe takes three 1001 and 50 coins for one 1002, so 120 coins become 70.
    EXPECT_EQ(SaveStore::GetGameCoins(), 70);
    EXPECT_EQ(crafted_, (std::vector<int>{1002}));
    EXPECT_EQ(CountSound("CraftItem"), 1);
    EXPECT_EQ(CountSound("CraftSuccess"), 1);
    EXPECT_EQ(Popups("CraftSuccess").size(), 1u);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "成功合成道具: " + Name(1002) + " x1"));
    EXPECT_GT(Sounds().size(), soundsBefore);

    // A batch stops at the first craft that cannot be made.
    inv_->AddItem(1001, 7);
    SetCoins(1000);
    // The return value is the number made, not the number asked for. Seven potions at three per
    // craft allow two and leave one; the coins, 1000 less 100, would have paid for more.
    EXPECT_EQ(crafting_->CraftItemBatch(1001, 5), 2);
    EXPECT_EQ(inv_->GetItemCount(1001), 1);
    EXPECT_EQ(inv_->GetItemCount(1002), 3);
    EXPECT_EQ(SaveStore::GetGameCoins(), 900);
    EXPECT_EQ(crafting_->CraftItemBatch(1001, 0), 0);
    EXPECT_EQ(crafting_->CraftItemBatch(1001, -3), 0);
}

TEST_F(ItemCraftingTest, AResultThatCannotBeStoredGivesEverythingBack) {
    PlayerAtLevel(5);
    SetCoins(60);
    FillInventory(inv_, 4001);
    // Every slot holds a full stack of 99, so removing 99 frees exactly one slot for the potions
    // below.
    inv_->RemoveItem(4001, 99);
    inv_->AddItem(1001, 5);  // the last slot; three taken still leave the stack
    const std::vector<std::pair<int, int>> before = [&] {
        std::vector<std::pair<int, int>> s;
        for (const auto& st : inv_->items)
            s.emplace_back(st->id, st->quantity);
        return s;
    }();

    EXPECT_FALSE(crafting_->CraftItem(1001));
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "背包已满，合成失败"));
    // 60 coins and five potions cover the cost of 50 coins and three potions, so the craft is
    // affordable and fails only for want of a slot for 1002.
    EXPECT_EQ(SaveStore::GetGameCoins(), 60);
    EXPECT_EQ(inv_->GetItemCount(1001), 5);
    // A refund that opened a second stack of 1001 would change this count.
    EXPECT_EQ(inv_->items.size(), before.size());
    EXPECT_TRUE(crafted_.empty());

    // A result the database does not hold: the same refund.
    auto broken = std::make_shared<CraftingRecipe>();
    broken->recipeId = 9000;
    broken->resultItemId = 9999;
    broken->materials = {{1001, 2}};
    broken->coinCost = 10;
    crafting_->AddRecipe(broken);
    EXPECT_FALSE(crafting_->CraftItem(9000));
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "合成失败：无法创建结果道具"));
    EXPECT_EQ(SaveStore::GetGameCoins(), 60);
    EXPECT_EQ(inv_->GetItemCount(1001), 5);
}

TEST_F(ItemCraftingTest, RecipesChangeOnlyThroughAddAndRemove) {
    int changes = 0;
    // Declared after the counter it captures by reference, so it is destroyed first.
    engine::Subscription sub = ItemCraftingSystem::OnRecipesChanged.Subscribe([&] { ++changes; });
    // A separate object with the same recipeId: the refusal of duplicates has to compare ids, not
    // pointers.
    auto copy = std::make_shared<CraftingRecipe>(*crafting_->GetRecipe(1001));
    crafting_->AddRecipe(copy);  // an id that exists
    crafting_->AddRecipe(nullptr);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(crafting_->craftingRecipes.size(), 10u);
    crafting_->RemoveRecipe(31337);  // absent, still announced
    EXPECT_EQ(changes, 1);
    crafting_->RemoveRecipe(1001);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(crafting_->GetRecipe(1001), nullptr);
    EXPECT_EQ(crafting_->craftingRecipes.size(), 9u);

    // A second crafting system removes itself.
    engine::GameObject::Create("Second")->AddComponent<ItemCraftingSystem>();
    EXPECT_EQ(ItemCraftingSystem::Instance.get(), crafting_);
}

TEST_F(ItemCraftingTest, MaterialsTextShowsWhatIsShort) {
    inv_->AddItem(1003, 1);
    inv_->AddItem(4002, 2);
    // Lines follow the order of the recipe's materials and show held/needed. One of two is red;
    // two of one is green, and the held count is not capped at the need.
    EXPECT_EQ(
        crafting_->GetRecipeMaterialsText(crafting_->GetRecipe(3001)),
        "<color=red>" + Name(1003) + " 1/2</color>\n<color=green>" + Name(4002) + " 2/1</color>");
    EXPECT_EQ(crafting_->GetRecipeMaterialsText(nullptr), "");
    auto odd = std::make_shared<CraftingRecipe>();
    // 9999 has no template, so its line is left out together with its line break. For 4002,
    // holding exactly the two needed counts as enough.
    odd->materials = {{9999, 1}, {4002, 2}};
    EXPECT_EQ(crafting_->GetRecipeMaterialsText(odd),
              "<color=green>" + Name(4002) + " 2/2</color>");
}

}  // namespace
}  // namespace game
