/*
 * Declares two displays for a single item: a card with buttons that act on what it shows, and a
 * hover card that only presents it. Show gives the card its item together with the mode;
 * currentItem and isShopMode are the state its handlers share, and a use, a sale, a purchase or a
 * hide is told to other code through events. Both classes have a static Instance, so callers can
 * reach them without holding a reference of their own.
 */
#pragma once

#include <memory>
#include <string>

#include "items/auto_create_ui_base.h"
#include "items/game_item.h"
#include "items/item_screen_helpers.h"
#include "platform/assets.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
// These types appear below only as the argument of Ref, so forward declarations are enough here;
// code that calls into a widget has to include its header.
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

// The one item card: localized name, type and description, effect, count owned and a price
// line; Use and Sell for a stack, Buy with coins or gems for a shop item. A missing currency
// opens the store at its tiles.
class ItemDetailPanel : public engine::Script {
  public:
    static inline engine::Ref<ItemDetailPanel> Instance;

    engine::Ref<engine::GameObject> panelRoot;
    engine::Ref<engine::Image> detailIcon;
    engine::Ref<engine::Image> detailQualityBorder;
    engine::Ref<engine::Text> detailNameText;
    engine::Ref<engine::Text> detailTypeText;
    engine::Ref<engine::Text> detailDescriptionText;
    engine::Ref<engine::Text> detailEffectText;
    engine::Ref<engine::Text> detailQuantityText;
    engine::Ref<engine::Text> detailPriceText;
    engine::Ref<engine::Image> detailPriceIcon;
    engine::Ref<engine::GameObject> priceDivider;
    engine::Ref<engine::Text> detailGemPriceText;
    engine::Ref<engine::Image> detailGemPriceIcon;
    // Held by shared_ptr, so the panel keeps both sprites alive for as long as these fields point
    // to them.
    std::shared_ptr<engine::Sprite> coinSprite;
    std::shared_ptr<engine::Sprite> gemSprite;
    engine::Ref<engine::Button> useButton;
    engine::Ref<engine::Button> sellButton;
    engine::Ref<engine::Button> buyButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::GameObject> currencySelectPanel;
    engine::Ref<engine::Button> selectCoinBuyButton;
    engine::Ref<engine::Button> selectGemBuyButton;
    engine::Ref<engine::Text> selectCoinPriceText;
    engine::Ref<engine::Text> selectGemPriceText;
    engine::Ref<engine::Image> selectCoinIcon;
    engine::Ref<engine::Image> selectGemIcon;
    engine::Ref<engine::Button> currencySelectCloseButton;
    // The item shown: a stack or a database template; not owned.
    item_screens::ItemPtr currentItem;
    bool isShopMode = false;
    // Listeners receive a reference to the pointer; one that wants the item later has to copy the
    // ItemPtr.
    engine::Event<const item_screens::ItemPtr&> OnItemUsed;
    engine::Event<const item_screens::ItemPtr&> OnItemSold;
    engine::Event<const item_screens::ItemPtr&> OnItemBought;
    // On every hide.
    engine::Event<> OnPanelClosed;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The position is not used.
    void Show(item_screens::ItemPtr item, engine::Vector3 position, bool shopMode);
    void Hide();
    // Only stores the flag. Buttons already on screen are not touched here; UpdateButtons is a
    // separate call.
    void SetShopMode(bool shopMode) { isShopMode = shopMode; }

    void OnUseButtonClicked();
    void OnSellButtonClicked();
    void OnBuyButtonClicked();
    // Goes through Hide, so closing by button raises OnPanelClosed like other hides.
    void OnCloseButtonClicked() { Hide(); }
    void OnSelectCoinBuy();
    void OnSelectGemBuy();
    void HideCurrencySelectPanel();

    void UpdateDisplay();
    void UpdateButtons();
    void ShowCurrencySelectPanel();
    void DoBuyWithCoins();
    void DoBuyWithGems();
    void OpenStorePanelForCurrency(const std::string& panelName);
    static std::string GetItemTypeName(ItemType type);
    static std::string GetEffectDescription(const GameItem& item);

  private:
    // Private, so outside code cannot name a currency and buys through DoBuyWithCoins or
    // DoBuyWithGems instead.
    enum class Currency { Coins, Gems };
    void DoBuy(Currency currency);
    void BindButtons(bool bind);

    item_screens::ButtonBindings buttons_;
    bool primary_ = false;
};

// A small hover card with fixed Chinese texts that follows the pointer.
class ItemTooltipUI : public AutoCreateUIBase {
  public:
    static inline engine::Ref<ItemTooltipUI> Instance;

    engine::Ref<engine::GameObject> tooltipPanel;
    engine::Ref<engine::Text> itemNameText;
    engine::Ref<engine::Text> itemDescriptionText;
    engine::Ref<engine::Text> itemTypeText;
    engine::Ref<engine::Text> effectText;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Image> qualityBorder;
    engine::Ref<engine::Image> itemIcon;
    engine::Vector2 offset = engine::Vector2(10, -10);
    engine::Ref<engine::RectTransform> rectTransform;

    void Awake() override;
    void Update() override;
    void AutoCreateUI() override;

    void Show(const item_screens::ItemPtr& item, engine::Vector3 position);
    void Hide();
    // Separate from the functions of the same name in ItemDetailPanel: a new item type or effect
    // needs attention in both classes.
    static std::string GetItemTypeName(ItemType type);
    static std::string GetEffectDescription(const GameItem& item);

    // The slot carries the address of this object's own field, so it must not outlive the
    // component.
    std::vector<NamedPanelSlot> NamedPanelSlots() { return {{"tooltipPanel", &tooltipPanel}}; }
};

}  // namespace game
