/*
 * Declares the crafting panel and the two kinds of row it fills. RecipeItemUI holds a recipe and
 * reports clicks through an event, MaterialItemUI just displays what it is given, and CraftingUI
 * owns the selection, count and filter that tie them together. Widget fields are public references
 * that may be empty: they can be assigned from outside, and AutoCreateUI builds a number of the
 * missing ones.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "items/auto_create_ui_base.h"
#include "items/crafting_recipe.h"
#include "items/game_item.h"
#include "items/item_screen_helpers.h"
#include "platform/assets.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui/pointer_events.h"

namespace engine {
// Forward declarations are enough for the references held here; the source file includes the full
// widget types.
class Button;
class Image;
class ScrollRect;
class Text;
}  // namespace engine

namespace game {

using RecipePtr = std::shared_ptr<const CraftingRecipe>;

// One recipe entry of the crafting panel.
class RecipeItemUI : public engine::Script, public engine::IPointerClickHandler {
  public:
    engine::Ref<engine::Image> resultIcon;
    engine::Ref<engine::Text> resultName;
    engine::Ref<engine::Image> qualityBorder;
    engine::Ref<engine::Image> selectedFrame;
    engine::Ref<engine::GameObject> lockIcon;
    engine::Ref<engine::GameObject> canCraftIcon;
    engine::Ref<engine::Text> levelRequirementText;
    // Null until Setup. A click on an entry without a recipe is ignored.
    RecipePtr recipe;
    bool isSelected = false;
    // Raised with the recipe held at the time of the click, so a listener need not know which
    // entry it came from.
    engine::Event<const RecipePtr&> OnRecipeClicked;

    void Setup(RecipePtr craftingRecipe);
    void UpdateDisplay();
    void SetSelected(bool selected);
    void OnPointerClick(engine::PointerEventData& data) override;
};

// One material row of the crafting panel: have/need in red or green.
class MaterialItemUI : public engine::Script {
  public:
    engine::Ref<engine::Image> materialIcon;
    engine::Ref<engine::Text> materialName;
    engine::Ref<engine::Text> quantityText;
    engine::Ref<engine::Image> qualityBorder;

    void Setup(const item_screens::ItemPtr& item, int required, int current);
};

// The crafting panel: recipe entries under three filters, the selected recipe's detail with
// its material rows and coin cost, and crafting by 1, 5 or as many as possible.
class CraftingUI : public AutoCreateUIBase {
  public:
    // All is the starting filter. GetFilteredRecipes maps each value to a query on the crafting
    // system.
    enum class RecipeFilter : std::int32_t { All = 0, CanCraft = 1, Locked = 2 };

    // Set in Awake, so it is empty until the panel has woken.
    static inline engine::Ref<CraftingUI> Instance;

    engine::Ref<engine::GameObject> craftingPanel;
    engine::Ref<engine::GameObject> recipesContainer;
    engine::Ref<engine::GameObject> recipeItemPrefab;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::GameObject> recipeDetailPanel;
    engine::Ref<engine::Image> resultIcon;
    engine::Ref<engine::Text> resultName;
    engine::Ref<engine::Text> resultDescription;
    engine::Ref<engine::Image> resultQualityBorder;
    engine::Ref<engine::GameObject> materialsContainer;
    engine::Ref<engine::GameObject> materialItemPrefab;
    engine::Ref<engine::Text> costText;
    engine::Ref<engine::Button> craftButton;
    engine::Ref<engine::Text> craftButtonText;
    engine::Ref<engine::Button> craft1Button;
    engine::Ref<engine::Button> craft5Button;
    engine::Ref<engine::Button> craftMaxButton;
    engine::Ref<engine::Button> allRecipesButton;
    engine::Ref<engine::Button> canCraftButton;
    engine::Ref<engine::Button> lockedButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::ScrollRect> scrollRect;
    std::shared_ptr<engine::AudioClip> openSound;
    std::shared_ptr<engine::AudioClip> closeSound;
    std::shared_ptr<engine::AudioClip> craftSound;
    // Kept in the order of the filtered list, one entry per recipe shown. References can go empty
    // when an entry is destroyed elsewhere, so RefreshRecipes prunes them first.
    std::vector<engine::Ref<RecipeItemUI>> recipeItems;
    // Null until an entry is clicked; the craft button does nothing before that.
    RecipePtr selectedRecipe;
    // The number of crafts per click, or -1 for as many as materials and coins allow.
    int craftCount = 1;
    RecipeFilter currentFilter = RecipeFilter::All;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void AutoCreateUI() override;

    void Show();
    void Hide();
    void RefreshRecipes();
    void ClearRecipeItems();
    std::vector<RecipePtr> GetFilteredRecipes() const;
    void CreateRecipeItem(const RecipePtr& recipe);
    void OnRecipeItemClicked(const RecipePtr& recipe);
    void ShowRecipeDetail(const RecipePtr& recipe);
    void ShowMaterials(const RecipePtr& recipe);
    void UpdateCraftButton(const RecipePtr& recipe);
    void SetCraftCount(int count);
    void FilterRecipes(RecipeFilter filter);
    void OnCloseButtonClicked() { Hide(); }
    void OnCraftButtonClicked();
    // Returns 0 without an inventory or recipe.
    int CalculateMaxCraftCount(const RecipePtr& recipe) const;
    void OnItemCrafted(const std::shared_ptr<GameItem>& item);

    // The slots point into this object, so they must not be used after the panel is gone.
    std::vector<NamedPanelSlot> NamedPanelSlots() {
        return {{"craftingPanel", &craftingPanel}, {"recipeDetailPanel", &recipeDetailPanel}};
    }

    // Counts the list rebuilds (for the benchmarks).
    int refreshCount() const { return refreshes_; }

  private:
    item_screens::ButtonBindings buttons_;
    // These two hold the panel's subscriptions to the static events of the crafting system and the
    // inventory. They are reset in OnDestroy because the callbacks capture the panel.
    engine::Subscription crafted_;
    engine::Subscription changed_;
    // Click subscriptions of the created entries, held until OnDestroy.
    std::vector<engine::Subscription> entrySubs_;
    bool filterRowBuilt_ = false;
    int refreshes_ = 0;
};

}  // namespace game
