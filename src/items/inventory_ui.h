/*
 * Declares the three scripts that make up the inventory screen: a category tab, an item slot and
 * the panel that owns the list. Tabs and slots know nothing of the panel; they raise
 * OnCategoryClicked and OnItemClicked, and the panel subscribes to both. The panel keeps its
 * subscriptions as members so that they end with it. The references to texts, images and buttons
 * may be empty, and the code tests them or hands them to helpers.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "items/game_item.h"
#include "items/item_screen_helpers.h"
#include "platform/assets.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/pointer_events.h"

namespace engine {
// Only references to these engine types are held here, so their headers are left to the source
// file.
class Animator;
class Button;
class Image;
class Text;
class UIParticle;
}  // namespace engine

namespace game {

// One category tab: carries an item type and reports it when clicked. The inventory and the
// item shop use it.
class CategoryButtonUI : public engine::Script, public engine::IPointerClickHandler {
  public:
    engine::Ref<engine::Text> categoryText;
    engine::Ref<engine::Image> backgroundImage;
    engine::Ref<engine::Image> selectedIndicator;
    std::string categoryName;
    ItemType categoryType = ItemType::None;
    engine::Color normalColor = engine::Color(1, 1, 1, 1);
    engine::Color selectedColor = item_screens::kYellow;
    bool isSelected = false;
    // Carries the tab's categoryType, not the tab, so a subscriber cannot tell two tabs of the
    // same type apart.
    engine::Event<ItemType> OnCategoryClicked;

    ItemType CategoryType() const { return categoryType; }

    void Awake() override;
    void SetSelected(bool selected);
    void Setup(std::string name, ItemType itemType);
    void OnPointerClick(engine::PointerEventData& data) override;
};

// One inventory slot: icon, quantity, quality border, "new" tag and selection frame. A click
// opens the item card; hovering can show the tooltip.
class ItemSlotUI : public engine::Script,
                   public engine::IPointerClickHandler,
                   public engine::IPointerEnterHandler,
                   public engine::IPointerExitHandler {
  public:
    engine::Ref<engine::Image> itemIcon;
    engine::Ref<engine::Text> quantityText;
    engine::Ref<engine::Image> qualityBorder;
    engine::Ref<engine::Image> selectedFrame;
    engine::Ref<engine::GameObject> newTag;
    engine::Ref<engine::GameObject> lockIcon;
    engine::Ref<engine::UIParticle> hoverEffect;
    engine::Ref<engine::Animator> slotAnimator;
    bool showTooltipOnHover = false;
    // Passed on to the item card when a click selects the slot; it does not change how the slot
    // itself is drawn.
    bool isShopMode = false;
    // The stack shown; the slot does not own it.
    item_screens::ItemPtr item;
    bool isSelected = false;
    engine::Event<const item_screens::ItemPtr&> OnItemClicked;
    // Whether the character preview was active when this slot last opened the card; it decides if
    // closing the card shows the preview again.
    bool isCharacterParentActive = false;

    // The accessors stand in 0 or an empty string for a missing item, so callers need HasItem to
    // tell an empty slot from a stack of quantity 0.
    int ItemQuantity() const { return item ? item->quantity : 0; }
    int ItemId() const { return item ? item->id : 0; }
    std::string ItemName() const { return item ? item->itemName : std::string(); }
    bool HasItem() const { return item != nullptr; }

    void Setup(item_screens::ItemPtr gameItem);
    // Redraws the same item, for use after its quantity or icon was changed in place.
    void ForceRefresh() { UpdateDisplay(); }
    void UpdateDisplay();
    void SetSelected(bool selected);
    void SetShopMode(bool shopMode) { isShopMode = shopMode; }
    item_screens::ItemPtr GetItem() const { return item; }

    void OnPointerClick(engine::PointerEventData& data) override;
    void OnPointerEnter(engine::PointerEventData& data) override;
    void OnPointerExit(engine::PointerEventData& data) override;
    void OnDetailPanelClosed();
    void OnDestroy() override;

  private:
    // Set when a click opens the card, and reset when the card closes or the slot is destroyed.
    engine::Subscription detailClosed_;
};

// The inventory panel: a pooled grid of slots filtered by category tabs, the capacity line, a
// sort button and the paid expansion of the slot count. Its layout comes from the scene.
class InventoryUI : public engine::Script {
  public:
    static inline engine::Ref<InventoryUI> Instance;
    // Prefs key for expandCount; renaming it would make existing players start again at the base
    // price.
    static constexpr const char* kExpandCountKey = "InventoryExpandCount";

    engine::Ref<engine::GameObject> inventoryPanel;
    engine::Ref<engine::GameObject> itemsContainer;
    engine::Ref<engine::GameObject> itemSlotPrefab;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> capacityText;
    std::vector<engine::Ref<CategoryButtonUI>> categoryButtons;
    engine::Ref<engine::Button> sortButton;
    engine::Ref<engine::Button> expandButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::GameObject> expandPanel;
    engine::Ref<engine::Text> expandCostText;
    engine::Ref<engine::Text> expandSlotsText;
    engine::Ref<engine::Button> confirmExpandButton;
    engine::Ref<engine::Button> cancelExpandButton;
    // Slots gained per purchase. The price rises with the number of purchases, not with the slots
    // gained.
    int expandSlotIncrement = 5;
    int baseExpandCost = 500;
    float expandCostMultiplier = 1.5f;
    std::shared_ptr<engine::AudioClip> openSound;
    std::shared_ptr<engine::AudioClip> closeSound;
    std::shared_ptr<engine::AudioClip> useItemSound;
    std::shared_ptr<engine::AudioClip> sortSound;
    // The slots in use, indexed like the filtered stacks; entry i shows stack i after a refresh.
    // Slots beyond the number needed are handed over to pooledSlots for reuse.
    std::vector<engine::Ref<ItemSlotUI>> itemSlots;
    std::vector<engine::Ref<ItemSlotUI>> pooledSlots;
    // None means no filtering. Change it through FilterItems, which also updates the tabs and
    // redraws the list.
    ItemType currentFilter = ItemType::None;
    // Expansions bought so far, the exponent in the price. Start loads it and raises a negative
    // value to 0; OnConfirmExpand adds 1 and stores it after a successful purchase.
    int expandCount = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Show();
    void Hide();
    void RefreshInventory();
    void FilterItems(ItemType filter);
    void OnItemSlotClicked(const item_screens::ItemPtr& item);
    void OnSortButtonClicked();
    void OnExpandButtonClicked();
    void OnConfirmExpand();
    void OnCancelExpand();
    void OnCloseButtonClicked() { Hide(); }
    int CalculateExpandCost() const;

    std::vector<std::shared_ptr<GameItem>> GetFilteredItems() const;
    // Static, as the answer depends only on the two arguments and not on the panel's current
    // filter.
    static bool IsItemMatchFilter(const GameItem& item, ItemType filter);
    void RecycleExcessSlots(int requiredCount);
    ItemSlotUI* GetOrCreateSlot();
    ItemSlotUI* CreateNewSlot();
    void CleanupSlots();
    void ClearAllSlots();
    void InitializeCategoryButtons();
    void UpdateCategoryButtonStates(ItemType selectedType);
    void UpdateCapacityText();

    // Counts the refreshes (for the benchmarks).
    int refreshCount() const { return refreshes_; }

  private:
    item_screens::ButtonBindings buttons_;
    std::vector<engine::Subscription> tabSubs_;
    // Gains one entry per slot created, not per refresh, because pooled slots keep theirs;
    // OnDestroy empties it.
    std::vector<engine::Subscription> slotSubs_;
    engine::Subscription changed_;
    // Counts only refreshes that got past the check for an inventory and a container.
    int refreshes_ = 0;
};

}  // namespace game
