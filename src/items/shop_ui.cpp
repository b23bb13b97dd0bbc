/*
 * Runs the store screen: opening and closing it over the start menu, exchanging gems for coins,
 * and listing and selling items. Opening hides the banner ad and the menu's character preview,
 * then scrolls one frame later; closing brings both back if this store hid the preview. Start
 * fills the category table, from which the list is rebuilt on each refresh. Both kinds of purchase
 * check the balance first, then move currency through SaveStore, raise an event and recolour the
 * gem prices.
 */
#include "items/shop_ui.h"

#include <fmt/format.h>

#include <algorithm>

#include "ads/mobile_ads_manager.h"
#include "core/save_store.h"
#include "items/enhanced_inventory.h"
#include "items/item_manager.h"
#include "items/item_shop_ui.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_particle.h"
#include "screens/start_scene_ui.h"

namespace game {

using engine::Debug;
using item_screens::ItemPtr;
using item_screens::SetText;
using item_screens::SetVisible;

namespace {

constexpr const char* kShortOfMoney = "货币不足，无法购买道具";

// Depth-first search that tests the starting transform itself before its children, so the first
// match in hierarchy order wins. Null in or no match gives null.
engine::Transform* FindNamed(engine::Transform* t, std::string_view name) {
    if (!t) return nullptr;
    if (t->gameObject()->name() == name) return t;
    for (engine::Transform* child : t->children()) {
        if (engine::Transform* found = FindNamed(child, name)) return found;
    }
    return nullptr;
}

// The text and the number are passed separately, so a caller has to keep them in step: the text is
// what the player reads, the number is what the colour is judged by.
void PriceLabel(const engine::Ref<engine::Text>& label, const char* text, int gems, int price) {
    if (engine::Text* t = label.get()) {
        SetText(t, text);
        t->color = item_screens::PriceColor(gems, price);
    }
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void ShopUI::Awake() {
    Instance = this;
}

void ShopUI::Start() {
    RefreshCoinExchangePriceColors();
    InitializeItemShop();
}

void ShopUI::OnEnable() {
    // The gem balance may have changed while the store was disabled, so the colours are worked out
    // again.
    RefreshCoinExchangePriceColors();
}

// ---------------------------------------------------------------- opening and closing

void ShopUI::ShowStorePanel(const std::string& targetChildName) {
    if (MobileAdsManager* ads = MobileAdsManager::Instance.get()) ads->HideBannerAds();
    if (StartSceneUI* menu = StartSceneUI::main.get()) {
        // Opened again while open, the store keeps what the preview was before the first.
        if (engine::GameObject* preview = menu->m_characterParent.get();
            preview && !previewHidden_) {
            // Remembers the state instead of assuming it was visible: a preview that was already
            // inactive is still inactive after the store closes.
            isShowCharacter = preview->activeSelf();
            preview->SetActive(false);
            previewHidden_ = true;
        }
    }
    SetVisible(gameObject(), true);
    SetVisible(Panel_Store, true);
    // Ad readiness is sampled on opening; the tile does not follow later changes by itself.
    RefreshAdsVideoItemVisibility();
    if (targetChildName.empty()) {
        StartRoutine(ResetScrollPosition());
    } else {
        StartRoutine(ScrollToProduct(targetChildName));
    }
}

// While the item shop's panel is still open, neither the preview nor the banner returns, and
// previewHidden_ stays set so that a later close can restore them. The store's own object is
// hidden in either case.
void ShopUI::HideStorePanel() {
    ItemShopUI* itemShop = ItemShopUI::Instance.get();
    // activeInHierarchy, not activeSelf, so a panel under an inactive parent counts as closed.
    const bool itemShopOpen =
        itemShop && itemShop->shopPanel && itemShop->shopPanel->activeInHierarchy();
    StartSceneUI* menu = StartSceneUI::main.get();
    // Only a preview this store hid comes back: closing a store that never opened over the menu
    // leaves the character alone.
    if (!itemShopOpen && menu && menu->m_characterParent && previewHidden_) {
        // Cleared so that the next opening records the preview's state afresh, and a second close
        // does not restore it again.
        previewHidden_ = false;
        menu->m_characterParent->SetActive(isShowCharacter);
        if (MobileAdsManager* ads = MobileAdsManager::Instance.get()) {
            // The banner returns to the edge that matches the menu's current banner state.
            ads->ShowBannerAds(menu->BannerState() == StartSceneUI::kBannerBottom
                                   ? engine::TextAnchor::LowerCenter
                                   : engine::TextAnchor::UpperCenter);
        }
    }
    SetVisible(gameObject(), false);
}

void ShopUI::ShowItemShop() {
    SetVisible(Panel_ItemShop, true);
    RefreshItemShop();
}

void ShopUI::HideItemShop() {
    SetVisible(Panel_ItemShop, false);
}

void ShopUI::HidePurchaseCompletedPanel() {
    SetVisible(Panel_PurchaseCompleted, false);
}

void ShopUI::ButtonSound() {
    item_screens::PlayButton();
}

// ---------------------------------------------------------------- exchange

void ShopUI::BuyCoinWith60Gem(engine::GameObject* effectPanel) {
    BuyCoinWithGem(60, 1600, effectPanel);
}

void ShopUI::BuyCoinWith500Gem(engine::GameObject* effectPanel) {
    BuyCoinWithGem(500, 16000, effectPanel);
}

// All or nothing: with 59 gems a 60-gem exchange returns before any balance changes. The event is
// raised after both balances are updated, so listeners read the new amounts. The effect panel is
// optional.
void ShopUI::BuyCoinWithGem(int gemCost, int coinReward, engine::GameObject* effectPanel) {
    if (SaveStore::GetGameGems() < gemCost) {
        Debug::Log("宝石不足，无法兑换金币");
        return;
    }
    SaveStore::AddGameGems(-gemCost);
    SaveStore::AddGameCoins(coinReward);
    item_screens::PlayNamed("Gold");
    item_screens::ItemScreenEvents::OnExchange.Raise(gemCost, coinReward);
    if (effectPanel) ShowExchangeEffect(effectPanel);
    RefreshCoinExchangePriceColors();
}

void ShopUI::ShowExchangeEffect(engine::GameObject* effectPanel) {
    if (!effectPanel) return;
    SetVisible(effectPanel, true);
    for (engine::UIParticle* fx : effectPanel->GetComponentsInChildren<engine::UIParticle>())
        fx->Play();
    // The routine gets a Ref instead of the raw pointer because the panel may be destroyed during
    // the wait.
    StartRoutine(AutoHidePanel(engine::Ref<engine::GameObject>(effectPanel)));
}

engine::Routine ShopUI::AutoHidePanel(engine::Ref<engine::GameObject> panel) {
    co_await engine::WaitForSeconds{kEffectSeconds};
    SetVisible(panel.get(), false);
}

// The amounts 60 and 500 repeat the costs in BuyCoinWith60Gem and BuyCoinWith500Gem; change them
// together or the label and its colour will disagree with what is charged.
void ShopUI::RefreshCoinExchangePriceColors() {
    const int gems = SaveStore::GetGameGems();
    PriceLabel(gem60PriceText, "60", gems, 60);
    PriceLabel(gem500PriceText, "500", gems, 500);
}

// ---------------------------------------------------------------- item-shop list

void ShopUI::InitializeItemShop() {
    if (!ItemManager::Instance) return;
    // The order of categories and ids is the order of the entries on screen. An id may be listed
    // without being sold, since CreateCategoryUI filters the ids.
    itemCategories = {
        {"消耗品", ItemType::Consumable, {1001, 1002, 1003, 1011, 1012, 1013, 1021}},
        {"功能道具", ItemType::Functional, {2001, 2002, 2003, 2004}},
        {"合成材料", ItemType::Material, {4001, 4002, 4003, 4011}},
    };
    RefreshItemShop();
}

void ShopUI::RefreshItemShop() {
    engine::Transform* content = itemShopContent.get();
    if (!content || !ItemManager::Instance) return;
    // DestroyImmediate removes the child at once and shifts the later ones down, so the loop runs
    // from the last index to 0. Removal is complete before new entries are added to the same
    // parent.
    for (int i = content->childCount(); i-- > 0;)
        engine::DestroyImmediate(content->GetChild(i)->gameObject());
    for (const ItemShopCategory& category : itemCategories)
        CreateCategoryUI(category);
}

// Adds the entries straight to the shared content, without a heading for the category. Ids with no
// template and items that cannot be bought are skipped.
void ShopUI::CreateCategoryUI(const ItemShopCategory& category) {
    const ItemManager* db = ItemManager::Instance.get();
    if (!db) return;
    for (int id : category.items) {
        ItemPtr item = db->GetItemTemplate(id);
        if (item && item->canBuy) CreateItemShopItem(item);
    }
}

// Each part of the prefab is optional: a missing "Name", "Price" or button is passed over and the
// rest of the entry still works.
void ShopUI::CreateItemShopItem(const ItemPtr& item) {
    const engine::GameObject* prefab = itemShopItemPrefab.get();
    if (!prefab || !item) return;
    engine::GameObject* entry = engine::Instantiate(prefab, itemShopContent.get());
    if (!entry) return;
    // The entry shows the item's name and its coin price, else its gem price.
    if (engine::Transform* name = entry->transform()->Find("Name"))
        SetText(name->gameObject()->GetComponent<engine::Text>(), item->itemName);
    if (engine::Transform* price = entry->transform()->Find("Price")) {
        // An item priced at 0 coins and 30 gems shows 30; one with both prices shows the coin
        // price.
        const int amount = item->buyPrice > 0 ? item->buyPrice : item->gemPrice;
        SetText(price->gameObject()->GetComponent<engine::Text>(), std::to_string(amount));
    }
    if (auto* button = entry->GetComponent<engine::Button>()) {
        // The listener keeps the id, not the item, so a click looks up the template at that
        // moment. The Ref makes a click do nothing once this shop is gone.
        const int id = item->id;
        engine::Ref<ShopUI> self(this);
        button->onClick.AddListener([self, id] {
            if (ShopUI* shop = self.get()) shop->BuyItem(id);
        });
    }
}

// Settles the currency, checks for room, charges, then adds one unit and refunds if that fails.
// Each early return before the charge leaves the balances untouched.
void ShopUI::BuyItemWithCurrency(int itemId, const std::string& preferredCurrency) {
    const ItemManager* db = ItemManager::Instance.get();
    EnhancedInventory* inv = EnhancedInventory::Instance.get();
    if (!db || !inv) return;
    ItemPtr item = db->GetItemTemplate(itemId);
    if (!item) {
        Debug::LogWarning(fmt::format("未找到道具ID: {0}", itemId));
        return;
    }
    const int coins = SaveStore::GetGameCoins();
    const int gems = SaveStore::GetGameGems();
    bool withGems = false;
    // A named currency the item has a price in is binding: asking for "coin" at 100 with 80 coins
    // fails even if the gems would do. A named currency without a price counts as no preference.
    if (preferredCurrency == "coin" && item->buyPrice > 0) {
        if (coins < item->buyPrice) {
            Debug::Log(kShortOfMoney);
            return;
        }
    } else if (preferredCurrency == "gem" && item->gemPrice > 0) {
        if (gems < item->gemPrice) {
            Debug::Log(kShortOfMoney);
            return;
        }
        withGems = true;
    } else if (!(item->buyPrice > 0 && coins >= item->buyPrice)) {
        // No usable preference: coins when they cover the price, else gems.
        if (!(item->gemPrice > 0 && gems >= item->gemPrice)) {
            Debug::Log(kShortOfMoney);
            return;
        }
        // For example, at 100 coins or 5 gems, a player with 80 coins and 5 gems pays with gems.
        withGems = true;
    }
    // A full bag refuses a stackable item the player holds none of. One already held may still
    // join its stack, and for the remaining cases AddItem's result decides.
    if (inv->IsInventoryFull() && item->isStackable && !inv->HasItem(itemId, 1)) {
        Debug::Log("背包已满，无法购买道具");
        return;
    }
    // Fixed once, so a refund returns exactly what was charged, in the same currency.
    const int price = withGems ? item->gemPrice : item->buyPrice;
    const auto pay = [withGems](int amount) {
        if (withGems) {
            SaveStore::AddGameGems(amount);
        } else {
            SaveStore::AddGameCoins(amount);
        }
    };
    pay(-price);
    // Zero or less means nothing was added, so the charge is reversed and no sound, event or popup
    // follows.
    if (inv->AddItem(item, 1) <= 0) {
        pay(price);
        Debug::Log("购买失败，已退还货币");
        return;
    }
    item_screens::PlayNamed("BuyItem");
    item_screens::ItemScreenEvents::OnPurchase.Raise(item, withGems, price);
    RefreshCoinExchangePriceColors();
    ShowItemPurchaseEffect(item);
}

void ShopUI::ShowItemPurchaseEffect(const ItemPtr& item) {
    if (!Panel_PurchaseCompleted) return;
    if (engine::Image* img = ProductsImg.get(); img && item && item->icon) img->sprite = item->icon;
    // Matches the single unit that BuyItemWithCurrency adds; change both together. The panel has
    // no timer here and stays up until HidePurchaseCompletedPanel.
    SetText(ProductsAmountText, "+1");
    SetVisible(Panel_PurchaseCompleted, true);
}

// ---------------------------------------------------------------- ad tile and scrolling

void ShopUI::RefreshAdsVideoItemVisibility() {
    MobileAdsManager* ads = MobileAdsManager::Instance.get();
    // Without an ads manager the tile is hidden, just as when no reward ad is ready.
    const bool ready = ads && ads->IsRewardAdReady();
    if (engine::GameObject* tile = GetAdsVideoItem()) SetVisible(tile, ready);
}

// Searches by name once and caches the hit in adsVideoItem; a miss is not cached, so the next call
// searches again.
engine::GameObject* ShopUI::GetAdsVideoItem() {
    if (engine::GameObject* tile = adsVideoItem.get()) return tile;
    // Starts from the narrowest root that is set: the scroll content, then the store panel, then
    // this object.
    engine::Transform* root = storeContent  ? storeContent->transform()
                              : Panel_Store ? Panel_Store->transform()
                                            : transform();
    engine::Transform* found = FindNamed(root, "AdsVideo");
    if (!found) return nullptr;
    adsVideoItem = found->gameObject();
    return found->gameObject();
}

engine::Routine ShopUI::ResetScrollPosition() {
    co_await engine::NextFrame{};
    if (engine::ScrollRect* view = storeScrollView.get()) view->SetHorizontalNormalizedPosition(0);
}

// The name is taken by value because the routine resumes a frame later, when a string passed by
// reference could already be gone.
engine::Routine ShopUI::ScrollToProduct(std::string childName) {
    co_await engine::NextFrame{};
    engine::RectTransform* content = storeContent.get();
    if (!content) co_return;
    // Looks at direct children, not deeper ones, and takes the first match. Its position in this
    // list is the index ScrollToChildIndex expects.
    const auto& tiles = content->transform()->children();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (tiles[i]->gameObject()->name() == childName) {
            ScrollToChildIndex(static_cast<int>(i));
            co_return;
        }
    }
    Debug::LogWarning("未找到名为 '" + childName + "' 的子物体");
}

// Centres the tile in the viewport by turning its position into the 0 to 1 scroll range. An index
// outside the children or a missing component leaves the scroll as it is.
void ShopUI::ScrollToChildIndex(int index) {
    engine::ScrollRect* view = storeScrollView.get();
    engine::RectTransform* content = storeContent.get();
    if (!view || !content || index < 0 || index >= content->transform()->childCount()) return;
    auto* tile =
        content->transform()->GetChild(index)->gameObject()->GetComponent<engine::RectTransform>();
    engine::RectTransform* viewport = view->viewport.get();
    if (!tile || !viewport) return;
    const float viewportWidth = viewport->rect().width;
    const float contentWidth = content->rect().width;
    float position = 0.0f;
    // Content that fits the viewport has nothing to scroll; staying at 0 also avoids dividing by
    // zero or a negative width.
    if (contentWidth > viewportWidth) {
        // Tile centre minus half the viewport, over the scrollable width. With x 900, tile width
        // 200, viewport 800 and content 2000: (900 + 100 - 400) / 1200 = 0.5.
        position = (tile->anchoredPosition().x + tile->rect().width * 0.5f - viewportWidth * 0.5f) /
                   (contentWidth - viewportWidth);
        // Tiles near an end cannot be centred: x 0 in the same layout gives -0.25, which becomes
        // 0.
        position = std::clamp(position, 0.0f, 1.0f);
    }
    view->SetHorizontalNormalizedPosition(position);
}

}  // namespace game
