/*
 * Runs the crafting screen: a filtered list of recipe entries, a detail pane for the chosen
 * recipe, and the crafting itself. A click on an entry raises its event, which the panel turns
 * into a stored selection, a count of 1 and a filled detail pane; the craft button then passes
 * that recipe and count to ItemCraftingSystem. A successful craft and an inventory change both
 * lead to RefreshRecipes, which reads the current filter and reuses the entries it has. Start must
 * run before buttons and events have an effect, since it builds missing widgets first and binds
 * them afterwards.
 */
#include "items/crafting_ui.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>

#include "core/player.h"
#include "core/save_store.h"
#include "items/enhanced_inventory.h"
#include "items/item_crafting_system.h"
#include "items/item_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace game {

using engine::Debug;
using engine::Vector2;
using item_screens::SetText;
using item_screens::SetVisible;
using item_screens::Tint;

namespace {

// Gives false, not an error, when the crafting system is absent or the recipe is null, so callers
// can use the answer directly for icons and buttons.
bool CanCraft(const RecipePtr& recipe) {
    const ItemCraftingSystem* crafting = ItemCraftingSystem::Instance.get();
    return crafting && recipe && crafting->CanCraftRecipe(recipe);
}

}  // namespace

// ---------------------------------------------------------------- RecipeItemUI

void RecipeItemUI::Setup(RecipePtr craftingRecipe) {
    recipe = std::move(craftingRecipe);
    UpdateDisplay();
}

// Works from the stored recipe alone, so it can be run again whenever level or inventory changes.
// Without a recipe, item database or result template it returns before touching a widget.
void RecipeItemUI::UpdateDisplay() {
    const ItemManager* db = ItemManager::Instance.get();
    if (!recipe || !db) return;
    const auto result = db->GetItemTemplate(recipe->resultItemId);
    if (!result) return;
    if (engine::Image* icon = resultIcon.get()) icon->sprite = result->icon;
    SetText(resultName, result->itemName);
    Tint(qualityBorder, result->GetQualityColor());
    const bool craftable = CanCraft(recipe);
    const Player* player = Player::Instance.get();
    // With no player the level counts as 1: a recipe with unlockLevel 1 then shows as open and one
    // with unlockLevel 2 as locked.
    const int level = player ? player->CurrentLevel : 1;
    const bool locked = level < recipe->unlockLevel;
    SetVisible(lockIcon, locked);
    SetVisible(canCraftIcon, craftable);
    if (engine::Text* req = levelRequirementText.get()) {
        SetVisible(req, locked);
        // Text and colour are set just for a locked recipe, because the label is hidden otherwise.
        if (locked) {
            SetText(req, fmt::format("等级 {0}", recipe->unlockLevel));
            req->color = item_screens::kRed;
        }
    }
}

void RecipeItemUI::SetSelected(bool selected) {
    isSelected = selected;
    SetVisible(selectedFrame, selected);
}

void RecipeItemUI::OnPointerClick(engine::PointerEventData& /*data*/) {
    if (!recipe) return;
    item_screens::PlayButton();
    // A handler may refresh the list and call Setup on this same entry, which replaces the recipe
    // member. The local copy keeps the reference handed to the handlers valid until Raise returns.
    const RecipePtr clicked = recipe;
    OnRecipeClicked.Raise(clicked);
}

// ---------------------------------------------------------------- MaterialItemUI

void MaterialItemUI::Setup(const item_screens::ItemPtr& item, int required, int current) {
    if (!item) return;
    if (engine::Image* icon = materialIcon.get()) icon->sprite = item->icon;
    SetText(materialName, item->itemName);
    if (engine::Text* q = quantityText.get()) {
        SetText(q, fmt::format("{0}/{1}", current, required));
        // Having exactly the required amount counts as enough: 3/3 is green, 2/3 is red.
        q->color = current < required ? item_screens::kRed : item_screens::kGreen;
    }
    Tint(qualityBorder, item->GetQualityColor());
}

// ---------------------------------------------------------------- CraftingUI: lifecycle

void CraftingUI::Awake() {
    Instance = this;
}

void CraftingUI::Start() {
    // Must come before the bindings below, because they take the button fields as they are now,
    // including those AutoCreateUI has just filled.
    if (autoCreateUI) AutoCreateUI();
    buttons_.Add(closeButton, [this] { OnCloseButtonClicked(); });
    buttons_.Add(craftButton, [this] { OnCraftButtonClicked(); });
    buttons_.Add(craft1Button, [this] { SetCraftCount(1); });
    buttons_.Add(craft5Button, [this] { SetCraftCount(5); });
    // -1 is not a number of crafts but a marker for as many as possible. It is resolved when the
    // craft button is clicked, so the stock at that moment decides.
    buttons_.Add(craftMaxButton, [this] { SetCraftCount(-1); });
    buttons_.Add(allRecipesButton, [this] { FilterRecipes(RecipeFilter::All); });
    buttons_.Add(canCraftButton, [this] { FilterRecipes(RecipeFilter::CanCraft); });
    buttons_.Add(lockedButton, [this] { FilterRecipes(RecipeFilter::Locked); });
    // The lambdas here capture this, so the subscriptions are kept in members and released in
    // OnDestroy.
    crafted_ = ItemCraftingSystem::OnItemCrafted.Subscribe(
        [this](const std::shared_ptr<GameItem>& item) { OnItemCrafted(item); });
    changed_ = EnhancedInventory::OnInventoryChanged.Subscribe([this] { RefreshRecipes(); });
    SetVisible(recipeDetailPanel, false);
}

// Releases the callbacks that point back at this panel. A binding left alive past this point would
// call into a destroyed object.
void CraftingUI::OnDestroy() {
    buttons_.Clear();
    crafted_.Reset();
    changed_.Reset();
    entrySubs_.clear();
}

void CraftingUI::Show() {
    SetVisible(craftingPanel, true);
    item_screens::PlayClipOrButton(openSound);
    RefreshRecipes();
}

void CraftingUI::Hide() {
    SetVisible(craftingPanel, false);
    item_screens::PlayClipOrButton(closeSound);
    SetVisible(recipeDetailPanel, false);
}

// ---------------------------------------------------------------- the recipe list

void CraftingUI::RefreshRecipes() {
    // Without the crafting system or a container the existing entries stay as they are and the
    // rebuild is not counted.
    if (!ItemCraftingSystem::Instance || !recipesContainer) return;
    ++refreshes_;
    const std::vector<RecipePtr> recipes = GetFilteredRecipes();
    // Entries still on screen are set up again in place; only the count that changed is made
    // or removed, so that a rebuild on every inventory change stays cheap.
    std::erase_if(recipeItems, [](const engine::Ref<RecipeItemUI>& e) { return !e; });
    // Entries must be free of dead references by now, or the sizes would not compare and the Setup
    // loop could dereference an empty one. With 5 entries and 3 recipes the last 2 are discarded;
    // with 3 entries and 5 recipes this loop does nothing and 2 are created below.
    while (recipeItems.size() > recipes.size()) {
        if (RecipeItemUI* entry = recipeItems.back().get())
            item_screens::Discard(entry->gameObject());
        recipeItems.pop_back();
    }
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        if (i < recipeItems.size()) {
            // Position i in recipeItems always shows position i of the filtered list. The click
            // subscription made in CreateRecipeItem stays valid on reuse, since the event passes
            // whatever recipe the entry holds when clicked.
            recipeItems[i]->Setup(recipes[i]);
        } else {
            CreateRecipeItem(recipes[i]);
            if (recipeItems.size() <= i) break;  // no template or no container
        }
    }
}

void CraftingUI::ClearRecipeItems() {
    for (const auto& entry : recipeItems) {
        if (RecipeItemUI* e = entry.get()) item_screens::Discard(e->gameObject());
    }
    recipeItems.clear();
}

// Asks the crafting system anew on each call, so the list reflects the present inventory. An
// absent system gives an empty list.
std::vector<RecipePtr> CraftingUI::GetFilteredRecipes() const {
    const ItemCraftingSystem* crafting = ItemCraftingSystem::Instance.get();
    if (!crafting) return {};
    switch (currentFilter) {
        case RecipeFilter::CanCraft:
            return crafting->GetCraftableRecipes();
        case RecipeFilter::Locked: {
            std::vector<RecipePtr> out;
            for (const RecipePtr& r : crafting->GetAvailableRecipes()) {
                if (!crafting->CanCraftRecipe(r)) out.push_back(r);
            }
            return out;
        }
        // Also catches a filter value outside the enum, which then behaves like All.
        default:
            return crafting->GetAvailableRecipes();
    }
}

void CraftingUI::CreateRecipeItem(const RecipePtr& recipe) {
    auto* entry = item_screens::NewEntry<RecipeItemUI>(recipeItemPrefab, recipesContainer);
    // Leaves recipeItems at its old size on failure. RefreshRecipes relies on that to notice that
    // no entry could be made and to stop its loop.
    if (!entry) return;
    entry->Setup(recipe);
    // One subscription per created entry; entries that are set up again get no second one, so a
    // click is handled once.
    entrySubs_.push_back(entry->OnRecipeClicked.Subscribe(
        [this](const RecipePtr& clicked) { OnRecipeItemClicked(clicked); }));
    recipeItems.emplace_back(entry);
}

// ---------------------------------------------------------------- detail

void CraftingUI::OnRecipeItemClicked(const RecipePtr& recipe) {
    selectedRecipe = recipe;
    // A new selection starts at a single craft, so a count of 5 or the maximum chosen for an
    // earlier recipe does not carry over.
    craftCount = 1;
    ShowRecipeDetail(recipe);
}

// Fills the pane from the item template of the recipe's result, then the material rows, cost and
// craft button. It is called for a click and again after a successful craft, when the held amounts
// have changed.
void CraftingUI::ShowRecipeDetail(const RecipePtr& recipe) {
    const ItemManager* db = ItemManager::Instance.get();
    if (!recipeDetailPanel || !recipe || !db) return;
    SetVisible(recipeDetailPanel, true);
    const auto result = db->GetItemTemplate(recipe->resultItemId);
    if (!result) return;
    if (engine::Image* icon = resultIcon.get()) icon->sprite = result->icon;
    SetText(resultName, result->itemName);
    SetText(resultDescription, result->description);
    Tint(resultQualityBorder, result->GetQualityColor());
    ShowMaterials(recipe);
    SetText(costText, std::to_string(recipe->coinCost));
    UpdateCraftButton(recipe);
}

void CraftingUI::ShowMaterials(const RecipePtr& recipe) {
    engine::GameObject* container = materialsContainer.get();
    const engine::GameObject* prefab = materialItemPrefab.get();
    if (!container || !prefab || !recipe) return;
    // Old rows go first because, unlike recipe entries, material rows are rebuilt from scratch and
    // would otherwise pile up.
    item_screens::DiscardChildren(container->transform());
    const ItemManager* db = ItemManager::Instance.get();
    const EnhancedInventory* inv = EnhancedInventory::Instance.get();
    for (const CraftingMaterial& m : recipe->materials) {
        const auto material = db ? db->GetItemTemplate(m.itemId) : nullptr;
        // A material whose item id has no template gets no row; the others are still shown.
        if (!material) continue;
        engine::GameObject* row = engine::Instantiate(prefab, container->transform());
        // The required amount is that of one craft, whatever craftCount says. Without an inventory
        // the held amount counts as 0.
        if (auto* ui = row ? row->GetComponent<MaterialItemUI>() : nullptr)
            ui->Setup(material, m.quantity, inv ? inv->GetItemCount(m.itemId) : 0);
    }
}

void CraftingUI::UpdateCraftButton(const RecipePtr& recipe) {
    engine::Button* button = craftButton.get();
    if (!button) return;
    const bool craftable = CanCraft(recipe);
    button->SetInteractable(craftable);
    SetText(craftButtonText, craftable ? "合成" : "材料不足");
}

void CraftingUI::SetCraftCount(int count) {
    craftCount = count;
    if (count == 1) {
        SetText(craftButtonText, "合成");
    } else if (count == -1) {
        SetText(craftButtonText, "合成全部");
    } else {
        SetText(craftButtonText, fmt::format("合成 x{0}", count));
    }
    item_screens::PlayButton();
}

void CraftingUI::FilterRecipes(RecipeFilter filter) {
    // Stored before the refresh, because GetFilteredRecipes reads this field to choose its list.
    currentFilter = filter;
    RefreshRecipes();
    item_screens::PlayButton();
}

// ---------------------------------------------------------------- crafting

void CraftingUI::OnCraftButtonClicked() {
    ItemCraftingSystem* crafting = ItemCraftingSystem::Instance.get();
    if (!selectedRecipe || !crafting) return;
    // Crafting can raise events whose handlers change the selection. The local pointer keeps the
    // recipe alive and the same through the refresh and detail update below.
    const RecipePtr recipe = selectedRecipe;
    int crafted = 0;
    if (craftCount == -1) {
        const int max = CalculateMaxCraftCount(recipe);
        if (max > 0) {
            // The result is the number really made and may be lower than max, which is why both
            // appear in the log.
            crafted = crafting->CraftItemBatch(recipe->recipeId, max);
            Debug::Log(fmt::format("批量合成完成: {0}/{1}", crafted, max));
        }
    } else {
        crafted = crafting->CraftItemBatch(recipe->recipeId, craftCount);
    }
    if (crafted <= 0) {
        Debug::Log("合成失败");
    } else {
        item_screens::PlayClip(craftSound);
        item_screens::ItemScreenEvents::OnCraftBatch.Raise(recipe->recipeId, crafted);
        // Entries and detail pane are both redrawn, since the craft has used up materials and
        // coins that their icons, counts and button state depend on.
        RefreshRecipes();
        ShowRecipeDetail(recipe);
    }
    item_screens::PlayButton();
}

// Takes the smallest whole number of crafts that each material and the coins allow; integer
// division drops the remainder. Holding 7 of a material needed 2 at a time gives 3, and 250 coins
// at 100 each give 2, so the answer is 2.
int CraftingUI::CalculateMaxCraftCount(const RecipePtr& recipe) const {
    const EnhancedInventory* inv = EnhancedInventory::Instance.get();
    if (!inv || !recipe) return 0;
    int max = INT_MAX;
    for (const CraftingMaterial& m : recipe->materials) {
        // A material needed zero times does not limit the count.
        if (m.quantity > 0) max = std::min(max, inv->GetItemCount(m.itemId) / m.quantity);
    }
    // A free recipe skips this step, which also avoids dividing by zero.
    if (recipe->coinCost > 0) max = std::min(max, SaveStore::GetGameCoins() / recipe->coinCost);
    // A negative coin balance or item count would give a negative limit; it becomes 0, which the
    // caller treats as nothing to craft.
    return std::max(0, max);
}

void CraftingUI::OnItemCrafted(const std::shared_ptr<GameItem>& item) {
    if (item) Debug::Log("合成成功: " + item->itemName);
}

// ---------------------------------------------------------------- run-time layout

void CraftingUI::AutoCreateUI() {
    // Widgets that are already assigned are kept and just the missing ones are built. The panel
    // comes first because the others are placed under its transform.
    if (!craftingPanel)
        craftingPanel = CreatePanel("CraftingPanel", Vector2(800, 600), Vector2(0, 0));
    engine::Transform* panel = craftingPanel->transform();
    if (!titleText) titleText = CreateText("道具合成", Vector2(200, 50), Vector2(0, 250), panel);
    if (!closeButton)
        closeButton = CreateButton("关闭", Vector2(100, 40), Vector2(300, 250), panel);
    // The row container has no field of its own to test, so a flag keeps a second call from adding
    // another row.
    if (!filterRowBuilt_) {
        filterRowBuilt_ = true;
        engine::Transform* row =
            CreateContainer("CategoryButtons", Vector2(600, 50), Vector2(0, 200), panel)
                ->transform();
        if (!allRecipesButton)
            allRecipesButton = CreateButton("全部", Vector2(100, 40), Vector2(-110, 0), row);
        if (!canCraftButton)
            canCraftButton = CreateButton("可合成", Vector2(100, 40), Vector2(0, 0), row);
        if (!lockedButton)
            lockedButton = CreateButton("已锁定", Vector2(100, 40), Vector2(110, 0), row);
    }
    if (!recipesContainer)
        recipesContainer = CreateGridContainer("RecipesContainer", Vector2(700, 300),
                                               Vector2(0, -50), Vector2(150, 100), 4, panel);
    if (!recipeDetailPanel) {
        engine::GameObject* detail =
            CreatePanel("RecipeDetailPanel", Vector2(300, 200), Vector2(250, 0));
        // The detail panel is created on its own and then moved under the crafting panel, so
        // hiding the crafting panel hides it too.
        detail->transform()->SetParent(panel, false);
        recipeDetailPanel = detail;
        engine::Transform* d = detail->transform();
        if (!resultIcon)
            resultIcon = CreateImage("ResultIcon", Vector2(60, 60), Vector2(-100, 50), d);
        if (!resultName) resultName = CreateText("配方名称", Vector2(200, 30), Vector2(0, 50), d);
        if (!resultDescription)
            resultDescription = CreateText("配方描述", Vector2(250, 60), Vector2(0, 10), d);
        if (!craftButton) craftButton = CreateButton("合成", Vector2(80, 30), Vector2(-50, -60), d);
        if (!craft1Button)
            craft1Button = CreateButton("1次", Vector2(60, 30), Vector2(-100, -100), d);
        if (!craft5Button)
            craft5Button = CreateButton("5次", Vector2(60, 30), Vector2(-30, -100), d);
        if (!craftMaxButton)
            craftMaxButton = CreateButton("最大", Vector2(60, 30), Vector2(40, -100), d);
        SetVisible(detail, false);
    }
    // Hidden whether it was just built or already assigned; Show makes it visible.
    SetVisible(craftingPanel, false);
}

}  // namespace game
