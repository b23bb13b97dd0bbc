#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/particle_system.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "screens/skin_manager.h"

namespace game {

class SkinShop;

// The countdown text of a span: "HH:mm:ss" of its hours, minutes and seconds components, or
// "00:00:00" when it is not above 0 seconds.
std::string SaleCountdownText(std::int64_t spanSeconds);
// The sale card's price: 70% of the shown price, to the nearest integer with halves to even.
int SalePrice(int shownPrice);

// One card of the skin shop: the skin, its price (and sale price), tags and a buy button.
class SkinShopItem : public engine::Script,
                     public engine::IPointerClickHandler,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler {
  public:
    SkinShopItem() = default;
    SkinShopItem(const SkinShopItem&) = default;

    engine::Ref<engine::Image> skinIcon;
    engine::Ref<engine::Text> skinNameText;
    engine::Ref<engine::Text> skinDescriptionText;
    engine::Ref<engine::Image> rarityBorder;
    engine::Ref<engine::Text> rarityText;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Image> priceIcon;
    engine::Ref<engine::Button> buyButton;
    engine::Ref<engine::Button> previewButton;
    engine::Ref<engine::GameObject> newTag;
    engine::Ref<engine::GameObject> saleTag;
    engine::Ref<engine::GameObject> limitedTag;
    engine::Ref<engine::GameObject> premiumTag;
    engine::Ref<engine::GameObject> hotTag;
    engine::Ref<engine::GameObject> salePanel;
    engine::Ref<engine::Text> originalPriceText;
    engine::Ref<engine::Text> salePriceText;
    engine::Ref<engine::Text> discountText;
    engine::Ref<engine::ParticleSystem> hoverEffect;
    engine::Ref<engine::Animator> itemAnimator;
    engine::Ref<engine::GameObject> glowEffect;

    std::optional<SkinInfo> skinInfo;
    int characterIndex = 0;
    engine::Ref<SkinShop> parentShop;

    void Setup(const SkinInfo& skin, int charIndex, SkinShop* shop);
    void UpdateDisplay();
    void UpdatePriceDisplay();
    void UpdateTags();
    void UpdateSpecialEffects();
    void SetupButtons();
    bool CanAffordSkin() const;
    bool IsNewSkin() const;
    bool IsOnSale() const;
    void OnBuyButtonClick();
    void OnPreviewButtonClick();
    // "Skin_{id}_IsSeen".
    static std::string SeenKey(const std::string& skinId);

    void OnPointerClick(engine::PointerEventData& data) override;
    void OnPointerEnter(engine::PointerEventData& data) override;
    void OnPointerExit(engine::PointerEventData& data) override;
};

// The skin shop: every free or bought skin not owned yet, across the characters, with filters, a
// featured row, a sale row with a countdown to local midnight, balances and a confirmation
// dialog before each purchase.
class SkinShop : public engine::Script {
  public:
    SkinShop() = default;
    SkinShop(const SkinShop&) = default;

    engine::Ref<engine::GameObject> shopPanel;
    engine::Ref<engine::Transform> shopContainer;
    engine::Ref<engine::GameObject> shopItemPrefab;
    engine::Ref<engine::ScrollRect> shopScrollRect;  // no logic reads it
    engine::Ref<engine::Dropdown> characterFilter;
    engine::Ref<engine::Dropdown> rarityFilter;
    engine::Ref<engine::Dropdown> priceFilter;
    engine::Ref<engine::Toggle> saleOnlyToggle;
    engine::Ref<engine::Text> coinsText;
    engine::Ref<engine::Text> gemsText;
    engine::Ref<engine::Button> refreshButton;
    engine::Ref<engine::Text> refreshTimeText;  // no logic reads it
    engine::Ref<engine::Transform> featuredContainer;
    engine::Ref<engine::GameObject> featuredItemPrefab;
    engine::Ref<engine::Transform> saleContainer;
    engine::Ref<engine::GameObject> saleItemPrefab;
    engine::Ref<engine::Text> saleTimeText;
    engine::Ref<engine::GameObject> purchaseConfirmPanel;
    engine::Ref<engine::Image> confirmSkinIcon;
    engine::Ref<engine::Text> confirmSkinName;
    engine::Ref<engine::Text> confirmPrice;
    engine::Ref<engine::Button> confirmBuyButton;
    engine::Ref<engine::Button> confirmCancelButton;

    std::vector<engine::Ref<SkinShopItem>> shopItems;
    // Records of the manager's catalogue, refreshed with the shop.
    std::vector<const SkinInfo*> allAvailableSkins;
    std::optional<SkinInfo> pendingPurchaseSkin;
    int pendingPurchaseCharacterIndex = 0;
    bool pendingUseGems = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void SetupShop();
    void SetupFilters();
    void RefreshShop();
    void LoadAvailableSkins();
    void RefreshShopItems();
    std::vector<const SkinInfo*> GetFilteredSkins() const;
    void CreateShopItem(const SkinInfo& skin);
    void RefreshFeaturedSkins();
    void RefreshSaleItems();
    static bool IsOnSale(const SkinInfo& skin);
    int GetCharacterIndexForSkin(const SkinInfo& skin) const;
    void PurchaseSkin(const SkinInfo& skin, int characterIndex, bool useGems);
    void ShowPurchaseConfirmation(const SkinInfo& skin, bool useGems);
    void OnConfirmPurchase();
    void OnCancelPurchase();
    void RefreshCurrency();
    void UpdateSaleTimer();
    void OnCharacterFilterChanged(int value);
    void OnRarityFilterChanged(int value);
    void OnPriceFilterChanged(int value);
    void OnSaleOnlyToggleChanged(bool value);
    void OnRefreshButtonClick();
    void OnSkinUnlocked(int characterIndex, const SkinInfo& skin);
    void CloseShopAndShowCharacter();

    // The price bucket of the price filter's value (0 and values outside 1..6 keep all).
    static bool PassesPriceFilter(const SkinInfo& skin, int value);

  private:
    // Fills a row with up to `count` cards of the skins that pass `keep`.
    template <class Keep>
    void RefreshRow(engine::Transform* row, engine::GameObject* prefab, int count, Keep keep);

    engine::Subscription unlocked_;
    std::int64_t shownSecond_ = -1;  // the local second the countdown last showed
};

}  // namespace game
