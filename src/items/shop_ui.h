/*
 * Declares the script behind the store screen: its scene references, the calls that open and close
 * its panels, the gem exchange and the item shop. The two exchange buttons and the general
 * BuyCoinWithGem take the effect panel as an argument, so a caller chooses which effect is shown.
 * Work spread over several frames, such as hiding a panel or scrolling to a tile, is declared as a
 * Routine and takes its arguments by value.
 */
#pragma once

#include <string>
#include <vector>

#include "items/game_item.h"
#include "items/item_screen_helpers.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace engine {
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

namespace game {

// The store screen: a sideways row of tiles (the two gem-to-coin exchanges, where gems come
// from, the ad video), a flat item-shop list of built-in categories, the exchange effect that
// closes itself after 3 s and the purchase-completed panel. Other screens open it at a tile.
class ShopUI : public engine::Script {
  public:
    struct ItemShopCategory {
        std::string categoryName;
        ItemType itemType = ItemType::None;
        std::vector<int> items;
    };

    // Starts out empty, so code that reaches the store through it has to test it first.
    static inline engine::Ref<ShopUI> Instance;
    static constexpr float kEffectSeconds = 3.0f;

    engine::Ref<engine::GameObject> Panel_Store;
    engine::Ref<engine::GameObject> Panel_PurchaseCompleted;
    engine::Ref<engine::Image> ProductsImg;
    engine::Ref<engine::Text> ProductsAmountText;
    engine::Ref<engine::Text> gem60PriceText;
    engine::Ref<engine::Text> gem500PriceText;
    engine::Ref<engine::GameObject> Panel_ItemShop;
    engine::Ref<engine::Transform> itemShopContent;
    engine::Ref<engine::GameObject> itemShopItemPrefab;
    std::vector<ItemShopCategory> itemCategories;
    engine::Ref<engine::ScrollRect> storeScrollView;
    engine::Ref<engine::RectTransform> storeContent;
    engine::Ref<engine::GameObject> adsVideoItem;
    bool isShowCharacter = false;

    void Awake() override;
    void Start() override;
    void OnEnable() override;

    void ShowStorePanel(const std::string& targetChildName = {});
    void HideStorePanel();
    void ShowItemShop();
    void HideItemShop();
    void HidePurchaseCompletedPanel();
    void ButtonSound();

    void BuyCoinWith60Gem(engine::GameObject* effectPanel);
    void BuyCoinWith500Gem(engine::GameObject* effectPanel);
    void BuyCoinWithGem(int gemCost, int coinReward, engine::GameObject* effectPanel);
    void ShowExchangeEffect(engine::GameObject* effectPanel);
    // The panel comes as a Ref held by the routine, because it may be destroyed while the routine
    // is waiting.
    engine::Routine AutoHidePanel(engine::Ref<engine::GameObject> panel);
    void RefreshCoinExchangePriceColors();

    void InitializeItemShop();
    void RefreshItemShop();
    void CreateCategoryUI(const ItemShopCategory& category);
    void CreateItemShopItem(const item_screens::ItemPtr& item);
    // The three wrappers differ only in the string they hand on, so a purchase rule placed in
    // BuyItemWithCurrency holds for all of them.
    void BuyItem(int itemId) { BuyItemWithCurrency(itemId, ""); }
    void BuyItemWithCoins(int itemId) { BuyItemWithCurrency(itemId, "coin"); }
    void BuyItemWithGems(int itemId) { BuyItemWithCurrency(itemId, "gem"); }
    void BuyItemWithCurrency(int itemId, const std::string& preferredCurrency);
    void ShowItemPurchaseEffect(const item_screens::ItemPtr& item);

    void RefreshAdsVideoItemVisibility();
    engine::GameObject* GetAdsVideoItem();
    engine::Routine ResetScrollPosition();
    // Takes the name by value: a reference to a caller's temporary, such as the default argument
    // of ShowStorePanel, would dangle once the routine is suspended.
    engine::Routine ScrollToProduct(std::string childName);
    void ScrollToChildIndex(int index);

  private:
    bool previewHidden_ = false;
};

}  // namespace game
