// The crafting panel: filters, detail and material rows, crafting by 1, 5 and most, and its
// run-time layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "item_screens_fixture.h"

namespace game {
namespace {

using engine::LogLevel;

// Builds a small crafting panel by hand so that each test knows exactly which parts exist. The
// helpers read what the panel displays and select by clicking, which keeps the tests on the same
// path as a player.
class CraftingUITest : public items_testing::ItemScreensTest {
  protected:
    // The base set-up and the scene come first, because the panel is parented to that scene's
    // canvas. The last frame starts the panel after its fields have been filled.
    void SetUp() override {
        ItemScreensTest::SetUp();
        inv_ = Enter("Test/GameScene");
        ui_ = MakeCrafting();
        Frames(1);
    }
    CraftingUI* MakeCrafting() {
        engine::BuildScope scope;
        engine::GameObject* root = engine::CreateUIObject("CraftingUI", Canvas()->transform());
        auto* ui = root->AddComponent<CraftingUI>();
        // Turned off before the first frame, so that starting keeps the parts wired below instead
        // of building a layout of its own.
        ui->autoCreateUI = false;
        engine::GameObject* panel = engine::CreateUIObject("Panel", root->transform());
        ui->craftingPanel = panel;
        ui->recipesContainer = engine::CreateUIObject("Recipes", panel->transform());
        ui->recipeItemPrefab = Prefab("Test/Recipe");
        engine::GameObject* detail = engine::CreateUIObject("Detail", panel->transform());
        ui->recipeDetailPanel = detail;
        ui->resultName = AddText("Result", detail->transform());
        ui->materialsContainer = engine::CreateUIObject("Materials", detail->transform());
        ui->materialItemPrefab = Prefab("Test/Material");
        ui->costText = AddText("Cost", detail->transform());
        ui->craftButton = AddButton("Craft", detail->transform());
        // The caption is the Text under the button; passing true finds it even while it is
        // inactive.
        ui->craftButtonText = ui->craftButton->GetComponentInChildren<engine::Text>(true);
        ui->craft1Button = AddButton("One", detail->transform());
        ui->craft5Button = AddButton("Five", detail->transform());
        ui->craftMaxButton = AddButton("Max", detail->transform());
        ui->allRecipesButton = AddButton("All", panel->transform());
        ui->canCraftButton = AddButton("Can", panel->transform());
        ui->lockedButton = AddButton("Locked", panel->transform());
        return ui;
    }
    // Gives recipe ids in display order and skips references whose entry has been destroyed.
    std::vector<int> Listed() const {
        std::vector<int> out;
        for (const auto& e : ui_->recipeItems)
            if (e) out.push_back(e->recipe->recipeId);
        return out;
    }
    // Clicks the list entry itself, so the recipe has to be listed under the current filter; for
    // an id that is not listed nothing happens.
    void Select(int recipeId) {
        for (const auto& e : ui_->recipeItems) {
            if (e && e->recipe->recipeId == recipeId)
                engine::EventSystem::ExecutePointerClick(e->gameObject());
        }
    }
    // Reads the rows from the container's children and not from a list kept by the panel, so rows
    // left over from an earlier selection would show up here.
    std::vector<std::string> MaterialLines() const {
        std::vector<std::string> out;
        for (engine::Transform* row : ui_->materialsContainer->transform()->children())
            out.push_back(row->gameObject()->GetComponent<MaterialItemUI>()->quantityText->text);
        return out;
    }

    EnhancedInventory* inv_ = nullptr;
    CraftingUI* ui_ = nullptr;
};

TEST_F(CraftingUITest, FiltersListOnlyUnlockedRecipes) {
    SetCoins(1000);
    PlayerAtLevel(4);
    // At level 4 even the Locked filter is empty: a recipe above the player's level is left out of
    // the list altogether.
    for (auto f : {CraftingUI::RecipeFilter::All, CraftingUI::RecipeFilter::CanCraft,
                   CraftingUI::RecipeFilter::Locked}) {
        ui_->FilterRecipes(f);
        EXPECT_TRUE(Listed().empty());
    }
    PlayerAtLevel(5);
    ui_->allRecipesButton->Click();
    EXPECT_EQ(Listed(), (std::vector<int>{1001, 1011}));
    // Every listed entry is unlocked: no lock, no level text.
    for (const auto& e : ui_->recipeItems) {
        EXPECT_FALSE(e->lockIcon->activeSelf());
        EXPECT_FALSE(e->levelRequirementText->gameObject()->activeSelf());
    }
    // This is item 1001, the material, and not recipe 1001, though the numbers are the same. Three
    // units are what one craft of that recipe takes.
    inv_->AddItem(1001, 3);
    ui_->canCraftButton->Click();
    EXPECT_EQ(Listed(), (std::vector<int>{1001}));
    EXPECT_TRUE(ui_->recipeItems[0]->canCraftIcon->activeSelf());
    ui_->lockedButton->Click();
    // Locked therefore means reached by level but not craftable now: 1001 has its materials and is
    // gone, 1011 still lacks them.
    EXPECT_EQ(Listed(), (std::vector<int>{1011}));
    // A recipe that becomes craftable leaves the Locked list at that change, panel shown or not.
    inv_->AddItem(1011, 3);
    EXPECT_TRUE(Listed().empty());
}

TEST_F(CraftingUITest, DetailShowsMaterialsCostAndCaption) {
    SetCoins(1000);
    PlayerAtLevel(5);
    // One unit short of the three needed, which gives the "2/3" row, the red colour, the caption
    // about missing materials and the disabled button below.
    inv_->AddItem(1001, 2);
    ui_->Show();
    Select(1001);
    EXPECT_TRUE(ui_->recipeDetailPanel->activeSelf());
    EXPECT_EQ(ui_->resultName->text, "中型经验药水");  // the result item's, not the recipe's
    EXPECT_EQ(ui_->costText->text, "50");
    EXPECT_EQ(MaterialLines(), (std::vector<std::string>{"2/3"}));
    auto* row = ui_->materialsContainer->transform()
                    ->GetChild(0)
                    ->gameObject()
                    ->GetComponent<MaterialItemUI>();
    EXPECT_EQ(row->quantityText->color, item_screens::kRed);
    EXPECT_EQ(ui_->craftButtonText->text, "材料不足");
    EXPECT_FALSE(ui_->craftButton->interactable());

    inv_->AddItem(1001, 1);
    // The recipe is selected again after the item is added, and the detail is filled afresh with
    // the new count.
    Select(1001);
    EXPECT_EQ(MaterialLines(), (std::vector<std::string>{"3/3"}));  // rows replaced, not added
    EXPECT_EQ(ui_->materialsContainer->transform()
                  ->GetChild(0)
                  ->gameObject()
                  ->GetComponent<MaterialItemUI>()
                  ->quantityText->color,
              item_screens::kGreen);
    EXPECT_EQ(ui_->craftButtonText->text, "合成");

    struct Case {
        engine::Button* button;
        const char* caption;
        int count;
    };
    // The single craft comes last because the panel starts at 1: after 5 and -1, its click has to
    // change both caption and count. The count -1 is a marker for as many as possible, not a
    // number of crafts.
    for (const Case& c : {Case{ui_->craft5Button.get(), "合成 x5", 5},
                          Case{ui_->craftMaxButton.get(), "合成全部", -1},
                          Case{ui_->craft1Button.get(), "合成", 1}}) {
        c.button->Click();
        EXPECT_EQ(ui_->craftButtonText->text, c.caption);
        EXPECT_EQ(ui_->craftCount, c.count);
    }
    ui_->craft5Button->Click();
    Select(1001);  // a new selection starts again from one craft
    EXPECT_EQ(ui_->craftCount, 1);
    EXPECT_EQ(ui_->craftButtonText->text, "合成");
}

TEST_F(CraftingUITest, CraftingByOneFiveAndMost) {
    PlayerAtLevel(5);
    SetCoins(1000);
    inv_->AddItem(1001, 7);
    ui_->Show();
    Select(1001);
    // 7 units, 3 a craft, 1000 coins, 50 a craft: two at most.
    EXPECT_EQ(ui_->CalculateMaxCraftCount(ui_->selectedRecipe), 2);
    // Materials allow 7 / 3 = 2 crafts and coins 1000 / 50 = 20, so the smaller number decides.
    ui_->craftMaxButton->Click();
    ui_->craftButton->Click();
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "批量合成完成: 2/2"));
    EXPECT_EQ(inv_->GetItemCount(1002), 2);
    // Two crafts take 6 of the 7 units and 2 * 50 = 100 coins, leaving 1 unit and 900 coins.
    EXPECT_EQ(inv_->GetItemCount(1001), 1);
    EXPECT_EQ(SaveStore::GetGameCoins(), 900);
    EXPECT_EQ(MaterialLines(), (std::vector<std::string>{"1/3"}));  // the detail follows

    // Too few for one: the button is off, and a press anyway fails before asking the service.
    EXPECT_FALSE(ui_->craftButton->interactable());
    // The log keeps earlier lines, so failures are compared with the count taken here and not with
    // a fixed number.
    const int failsBefore = log_.Count(LogLevel::Info, "合成失败");
    // The handler is called directly to get past the disabled button and reach its own check.
    ui_->OnCraftButtonClicked();
    EXPECT_EQ(log_.Count(LogLevel::Info, "合成失败"), failsBefore + 1);
    EXPECT_EQ(inv_->GetItemCount(1002), 2);

    // Five asked, materials for three: three made, and that counts as success.
    inv_->AddItem(1001, 8);
    // Selecting again puts the count back to one before five is chosen, since the panel was last
    // set to the most possible.
    Select(1001);
    ui_->craft5Button->Click();
    ui_->craftButton->Click();
    // With 1 + 8 = 9 units, three crafts are possible, and 900 coins cover their 150. The two
    // results from before and these three make five.
    EXPECT_EQ(inv_->GetItemCount(1002), 5);
    EXPECT_EQ(log_.Count(LogLevel::Info, "合成失败"), failsBefore + 1);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "合成成功: 中型经验药水"));
}

TEST_F(CraftingUITest, AMaterialNeededZeroTimesDoesNotDivideByZero) {
    auto recipe = std::make_shared<CraftingRecipe>();
    recipe->recipeId = 9000;
    recipe->resultItemId = 1002;
    // The first material is needed zero times, so it sets no limit although none is held. The
    // second gives 7 / 2 = 3 in whole crafts.
    recipe->materials = {{1001, 0}, {4001, 2}};
    inv_->AddItem(4001, 7);
    EXPECT_EQ(ui_->CalculateMaxCraftCount(recipe), 3);
    inv_->ClearInventory();
    // With the inventory empty, the material that is needed allows 0 / 2 = 0 crafts; the one
    // needed zero times must not turn this into an unlimited count.
    EXPECT_EQ(ui_->CalculateMaxCraftCount(recipe), 0);
}

TEST_F(CraftingUITest, TheLayoutBuilderRunsTwiceWithoutAddingAnything) {
    engine::GameObject* go = engine::CreateUIObject("Built", Canvas()->transform());
    auto* built = go->AddComponent<CraftingUI>();
    // The builder is called before the component has started, so the frame below is its second run
    // over parts that already exist.
    built->AutoCreateUI();
    Frames(1);  // starting runs the builder again
    ASSERT_TRUE(built->craftingPanel);
    EXPECT_FALSE(built->craftingPanel->activeSelf());
    EXPECT_FALSE(built->recipeDetailPanel->activeSelf());
    // The detail panel has to hang under the crafting panel so that it is hidden and shown
    // together with it.
    EXPECT_EQ(built->recipeDetailPanel->transform()->parent(), built->craftingPanel->transform());
    std::vector<std::string> children;
    for (engine::Transform* c : built->craftingPanel->transform()->children())
        children.push_back(c->gameObject()->name());
    // The full list is compared in order, so a part built twice or put in another place fails
    // here.
    EXPECT_EQ(children, (std::vector<std::string>{"Text", "关闭Button", "CategoryButtons",
                                                  "RecipesContainer", "RecipeDetailPanel"}));
    auto* row = built->craftingPanel->transform()->Find("CategoryButtons");
    ASSERT_EQ(row->childCount(), 3);
    EXPECT_EQ(
        row->GetChild(0)->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition(),
        engine::Vector2(-110, 0));
    EXPECT_EQ(go->transform()->childCount(), 1);  // the detail panel moved under the panel
    // The filters built here work; without an entry template nothing is listed.
    PlayerAtLevel(5);
    built->Show();
    built->canCraftButton->Click();
    // The filter changes even though nothing can be listed: the choice is kept apart from the
    // entries, which need a template to be made from.
    EXPECT_EQ(built->currentFilter, CraftingUI::RecipeFilter::CanCraft);
    EXPECT_TRUE(built->recipeItems.empty());
}

}  // namespace
}  // namespace game
