/*
 * Declares the shop grid and its entries. An entry holds one item and reports clicks through its
 * own event, while the shop owns the filter, the pool and the connections to tabs, buttons and the
 * item card. Entries move between a shown and a spare list instead of being destroyed, and
 * OnDestroy clears both.
 */
#pragma once

#include <memory>
#include <vector>

#include "items/auto_create_ui_base.h"
#include "items/game_item.h"
#include "items/item_screen_helpers.h"
#include "platform/assets.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui/pointer_events.h"

namespace engine {
class Button;
class Image;
class ScrollRect;
class Text;
}  // namespace engine

namespace game {

class CategoryButtonUI;

// One item shop entry: icon, localized name, coin and gem prices coloured by what the player
// can pay, quality border. A click opens the item card in shop mode.
class ShopItemUI : public engine::Script, public engine::IPointerClickHandler {
  public:
    engine::Ref<engine::Image> itemIcon;
    engine::Ref<engine::Text> itemName;
    // Each price has a label and an icon that are shown or hidden together, depending on whether
    // the amount is above 0.
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Image> priceIcon;
    engine::Ref<engine::Text> gemPriceText;
    engine::Ref<engine::Image> gemPriceIcon;
    engine::Ref<engine::Image> qualityBorder;
    engine::Ref<engine::Image> selectedFrame;
    engine::Ref<engine::GameObject> hotTag;
    engine::Ref<engine::GameObject> newTag;
    engine::Ref<engine::GameObject> discountTag;
    engine::Ref<engine::Text> discountText;
    std::shared_ptr<engine::Sprite> coinSprite;
    std::shared_ptr<engine::Sprite> gemSprite;
    // The database template shown; not owned.
    item_screens::ItemPtr item;
    bool isSelected = false;
    // Raised with the current item on a click, and not at all while the entry has none.
    engine::Event<const item_screens::ItemPtr&> OnItemClicked;

    void Setup(item_screens::ItemPtr gameItem);
    void UpdateDisplay();
    void SetSelected(bool selected);
    void OnPointerClick(engine::PointerEventData& data) override;
};

// The item shop: the buyable items of the selected category that suit the player's diet, as a
// pooled grid; purchases happen on the item card.
class ItemShopUI : public AutoCreateUIBase {
  public:
    static inline engine::Ref<ItemShopUI> Instance;

    engine::Ref<engine::GameObject> shopPanel;
    engine::Ref<engine::GameObject> itemsContainer;
    engine::Ref<engine::GameObject> shopItemPrefab;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::ScrollRect> scrollRect;
    // Order matters: the first tab gives the category selected at the start.
    std::vector<engine::Ref<CategoryButtonUI>> categoryButtons;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> refreshButton;
    std::shared_ptr<engine::AudioClip> openSound;
    std::shared_ptr<engine::AudioClip> closeSound;
    std::shared_ptr<engine::AudioClip> buySound;
    // Place i shows the i-th item of the filtered list, so the order here is the order of the
    // refresh.
    std::vector<engine::Ref<ShopItemUI>> activeShopItems;
    // Hidden entries waiting for reuse, still under the container and still connected to the click
    // handler.
    std::vector<engine::Ref<ShopItemUI>> pooledShopItems;
    // None means no filter by type.
    ItemType currentCategory = ItemType::None;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void AutoCreateUI() override;

    void Show();
    void Hide();
    void RefreshShop();
    // Filters by category only; RefreshShop applies the diet afterwards.
    std::vector<item_screens::ItemPtr> GetItemsByCategory(ItemType category) const;

    void OnCategoryClicked(ItemType category);
    void OnShopItemClicked(const item_screens::ItemPtr& item);
    void OnRefreshButtonClicked();
    void OnCloseButtonClicked() { Hide(); }
    void OnItemBought(const item_screens::ItemPtr& item);

    void BindCategoryButtons();
    void UnbindCategoryButtons();
    void UpdateCategoryButtonsState();
    void ShowItemDetail(const item_screens::ItemPtr& item);
    void RecycleExcessShopItems(int requiredCount);
    ShopItemUI* GetOrCreateShopItem();
    ShopItemUI* CreateNewShopItem();
    void CleanupShopItems();
    void ClearAllShopItems();

    std::vector<NamedPanelSlot> NamedPanelSlots() { return {{"shopPanel", &shopPanel}}; }

  private:
    // The bound actions hold this shop, so they are taken off in OnDestroy even if the buttons
    // live on.
    item_screens::ButtonBindings buttons_;
    std::vector<engine::Subscription> tabSubs_;
    // One for each entry ever created. Recycling an entry leaves its subscription in place.
    std::vector<engine::Subscription> entrySubs_;
    engine::Subscription bought_;
    // Set once the category row exists, as no other field refers to it.
    bool categoryRowBuilt_ = false;
};

}  // namespace game
