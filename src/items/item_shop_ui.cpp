/*
 * Shows the items for sale in a grid and redraws it when the tab, the refresh button or a purchase
 * calls for it. All of these, and Show too, end in RefreshShop, which filters the database and
 * lays the result over the entries already there. An entry only raises OnItemClicked; the shop
 * hands the item to ItemDetailPanel and hears of the purchase through OnItemBought. Start makes
 * these connections and OnDestroy takes them off before the entries are destroyed.
 */
#include "items/item_shop_ui.h"

#include <fmt/format.h>

#include "ads/mobile_ads_manager.h"
#include "core/save_store.h"
#include "items/inventory_ui.h"
#include "items/item_detail_panel.h"
#include "items/item_manager.h"
#include "platform/engine.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "screens/start_scene_ui.h"

namespace game {

using engine::Debug;
using item_screens::ItemPtr;
using item_screens::SetText;
using item_screens::SetVisible;
using item_screens::Tint;

// ---------------------------------------------------------------- ShopItemUI

void ShopItemUI::Setup(ItemPtr gameItem) {
    item = std::move(gameItem);
    UpdateDisplay();
}

void ShopItemUI::UpdateDisplay() {
    // Without an item the entry keeps whatever it showed before.
    if (!item) return;
    if (engine::Image* icon = itemIcon.get()) icon->sprite = item->icon;
    if (engine::Text* name = itemName.get()) {
        if (auto* binding = name->GetComponent<engine::Localize>()) {
            SetText(name, item->itemName);  // shown while the term has no translation
            // An item named Apple uses the term "Prop_Apple", so renaming an item also changes the
            // translation it needs.
            binding->SetTerm("Prop_" + item->itemName);
        } else {
            SetText(name, item->itemName);
        }
    }
    // Draws one currency's label and icon. An amount of 0 or less hides both, so an item can show
    // coins, gems, both or neither. With an amount of 50, a balance of 50 gives white and 49 gives
    // red.
    const auto price = [](const engine::Ref<engine::Text>& text,
                          const engine::Ref<engine::Image>& icon, int amount, int balance,
                          const std::shared_ptr<engine::Sprite>& sprite) {
        SetVisible(text, amount > 0);
        SetVisible(icon, amount > 0);
        if (amount <= 0) return;
        if (engine::Text* t = text.get()) {
            SetText(t, std::to_string(amount));
            t->color = item_screens::PriceColor(balance, amount);
        }
        if (engine::Image* i = icon.get()) i->sprite = sprite;
    };
    // Balances are read at this moment; the colours don't follow later changes until the entry is
    // drawn again.
    price(priceText, priceIcon, item->buyPrice, SaveStore::GetGameCoins(), coinSprite);
    price(gemPriceText, gemPriceIcon, item->gemPrice, SaveStore::GetGameGems(), gemSprite);
    Tint(qualityBorder, item->GetQualityColor());
    // Each redraw turns the tags off, so one switched on from outside lasts only until the next
    // refresh.
    SetVisible(hotTag, false);
    SetVisible(newTag, false);
    SetVisible(discountTag, false);
}

void ShopItemUI::SetSelected(bool selected) {
    isSelected = selected;
    SetVisible(selectedFrame, selected);
}

void ShopItemUI::OnPointerClick(engine::PointerEventData& /*data*/) {
    Debug::Log("====OnPointerClick====");
    if (!item) return;
    item_screens::PlayButton();
    OnItemClicked.Raise(item);
}

// ---------------------------------------------------------------- ItemShopUI: lifecycle

void ItemShopUI::Awake() {
    Instance = this;
}

void ItemShopUI::Start() {
    // Comes before the bindings, since the close button may be created here and Add skips a button
    // that isn't set.
    if (autoCreateUI) AutoCreateUI();
    buttons_.Add(closeButton, [this] { OnCloseButtonClicked(); });
    buttons_.Add(refreshButton, [this] { OnRefreshButtonClicked(); });
    // The purchase event is connected only if the detail panel has registered itself by now.
    if (ItemDetailPanel* detail = ItemDetailPanel::Instance.get())
        bought_ =
            detail->OnItemBought.Subscribe([this](const ItemPtr& item) { OnItemBought(item); });
    BindCategoryButtons();
}

void ItemShopUI::OnDestroy() {
    buttons_.Clear();
    bought_.Reset();
    UnbindCategoryButtons();
    // Clicks are cut off before the entries go, since the handlers point back to this shop.
    entrySubs_.clear();
    CleanupShopItems();
}

void ItemShopUI::BindCategoryButtons() {
    // Without tabs the category stays as it was. Its initial value None lists every buyable item
    // the diet allows.
    if (categoryButtons.empty()) {
        Debug::LogWarning(
            "ItemShopUI: 没有配置分类按钮！请在 Inspector 中拖拽分类按钮到 categoryButtons 列表。");
        return;
    }
    // Dropping the old subscriptions first keeps a second call from making each click count twice.
    tabSubs_.clear();
    for (const auto& tab : categoryButtons) {
        if (CategoryButtonUI* t = tab.get())
            tabSubs_.push_back(
                t->OnCategoryClicked.Subscribe([this](ItemType type) { OnCategoryClicked(type); }));
    }
    // The first tab in the list decides the starting category. The grid isn't filled here; that
    // waits for Show.
    if (const CategoryButtonUI* first = categoryButtons.front().get()) {
        currentCategory = first->categoryType;
        UpdateCategoryButtonsState();
    }
    Debug::Log(fmt::format("ItemShopUI: 成功绑定 {0} 个分类按钮，默认选中: {1}",
                           categoryButtons.size(), ItemTypeName(currentCategory)));
}

void ItemShopUI::UnbindCategoryButtons() {
    tabSubs_.clear();
}

void ItemShopUI::UpdateCategoryButtonsState() {
    for (const auto& tab : categoryButtons) {
        // Each tab is set, not just the clicked one, so the former choice loses its mark in the
        // same pass.
        if (CategoryButtonUI* t = tab.get()) t->SetSelected(t->categoryType == currentCategory);
    }
}

// ---------------------------------------------------------------- showing

void ItemShopUI::Show() {
    if (MobileAdsManager* ads = MobileAdsManager::Instance.get()) ads->HideBannerAds();
    SetVisible(shopPanel, true);
    item_screens::PlayClipOrButton(openSound);
    // The grid is refilled on every opening, so the price colours match the money the player has
    // now.
    RefreshShop();
}

void ItemShopUI::Hide() {
    MobileAdsManager* ads = MobileAdsManager::Instance.get();
    // The banner comes back only where a StartSceneUI exists, though Show hides it wherever there
    // is an ads manager.
    if (ads && StartSceneUI::main) ads->ShowBannerAds(engine::TextAnchor::UpperCenter);
    SetVisible(shopPanel, false);
    item_screens::PlayClipOrButton(closeSound);
    // The item card was opened from this shop, so it closes along with it.
    if (ItemDetailPanel* detail = ItemDetailPanel::Instance.get()) detail->Hide();
}

// ---------------------------------------------------------------- the list

std::vector<ItemPtr> ItemShopUI::GetItemsByCategory(ItemType category) const {
    std::vector<ItemPtr> out;
    const ItemManager* db = ItemManager::Instance.get();
    // An empty result also stands for a missing database.
    if (!db) return out;
    const auto buyable = db->GetBuyableItems();
    Debug::Log("GetItemsByCategory category: " + std::string(ItemTypeName(category)));
    for (const auto& item : buyable) {
        const int type = static_cast<int>(item->itemType);
        // The category is matched by number range, not by equality: type 42 falls under Consumable
        // and 142 under Functional. None takes every type, including those outside both ranges,
        // and any other category gives an empty list. A new type must get a number inside the
        // range of the tab it belongs to.
        switch (category) {
            case ItemType::None:
                out.push_back(item);
                break;
            case ItemType::Consumable:
                if (type >= 1 && type <= 99) out.push_back(item);
                break;
            case ItemType::Functional:
                if (type >= 100 && type <= 199) out.push_back(item);
                break;
            default:
                break;
        }
    }
    return out;
}

void ItemShopUI::RefreshShop() {
    // Leaves the grid as it is when there is nothing to read from or nowhere to put entries.
    if (!ItemManager::Instance || !itemsContainer) return;
    std::vector<ItemPtr> items;
    for (const ItemPtr& item : GetItemsByCategory(currentCategory)) {
        // The diet is tested here and not in GetItemsByCategory, whose result can therefore be
        // longer than the grid.
        if (item->canBuy && item->CanPlayerUseDiet()) items.push_back(item);
    }
    // Surplus entries go first, so from here on the shown list is no longer than the items. Going
    // from 5 entries to 3 pools the last two; going from 3 to 5 reuses places 0 to 2 and fetches
    // entries for 3 and 4.
    RecycleExcessShopItems(static_cast<int>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool listed = i < activeShopItems.size();
        ShopItemUI* entry = listed ? activeShopItems[i].get() : nullptr;
        // Reached for a place past the end and also for an entry destroyed from outside, which is
        // then replaced in the same place.
        if (!entry) entry = GetOrCreateShopItem();
        if (!entry) {
            Debug::LogError(
                "ItemShopUI: 无法创建商店道具UI！请检查 shopItemPrefab 和 itemsContainer "
                "是否已配置。");
            continue;
        }
        entry->item = items[i];
        entry->UpdateDisplay();
        // Entries from the pool were hidden when they were recycled.
        SetVisible(entry, true);
        item_screens::PlaceEntry(activeShopItems, i, entry);
    }
}

void ItemShopUI::RecycleExcessShopItems(int requiredCount) {
    item_screens::RecycleExcess(activeShopItems, pooledShopItems, requiredCount);
}

ShopItemUI* ItemShopUI::GetOrCreateShopItem() {
    // A pooled entry still has its click subscription, so only newly created ones are connected.
    if (ShopItemUI* entry = item_screens::TakeSpare(pooledShopItems)) return entry;
    return CreateNewShopItem();
}

ShopItemUI* ItemShopUI::CreateNewShopItem() {
    auto* entry = item_screens::NewEntry<ShopItemUI>(shopItemPrefab, itemsContainer);
    if (!entry) return nullptr;
    // Connected once for the entry's whole life. The event passes the item held at the time of the
    // click, so showing another item needs no new binding.
    entrySubs_.push_back(
        entry->OnItemClicked.Subscribe([this](const ItemPtr& item) { OnShopItemClicked(item); }));
    return entry;
}

void ItemShopUI::CleanupShopItems() {
    ClearAllShopItems();
}

void ItemShopUI::ClearAllShopItems() {
    // Pooled entries are hidden but still exist, so both lists are destroyed.
    item_screens::DestroyEntries(activeShopItems, pooledShopItems);
}

// ---------------------------------------------------------------- handlers

void ItemShopUI::OnCategoryClicked(ItemType category) {
    // Stored first, because the tab marks and the grid both read it.
    currentCategory = category;
    UpdateCategoryButtonsState();
    RefreshShop();
    item_screens::PlayButton();
}

void ItemShopUI::OnShopItemClicked(const ItemPtr& item) {
    ShowItemDetail(item);
}

void ItemShopUI::ShowItemDetail(const ItemPtr& item) {
    if (!item) return;
    ItemDetailPanel* detail = ItemDetailPanel::Instance.get();
    if (!detail) {
        Debug::LogWarning(
            "ItemDetailPanel.Instance 为空！请确保场景中存在 ItemDetailPanel 对象且处于激活状态。");
        return;
    }
    Debug::Log("ShowItemDetail: " + item->itemName);
    detail->Show(item, engine::Vector3::zero, true);
    item_screens::PlayButton();
}

void ItemShopUI::OnRefreshButtonClicked() {
    RefreshShop();
    item_screens::PlayButton();
}

void ItemShopUI::OnItemBought(const ItemPtr& item) {
    if (!item) return;
    item_screens::PlayClip(buySound);
    // Redraws every shown price against the current balances, not just the bought item's.
    RefreshShop();
    Debug::Log("商店：成功购买 " + item->itemName);
}

// ---------------------------------------------------------------- run-time layout

void ItemShopUI::AutoCreateUI() {
    using engine::Vector2;
    if (!shopPanel) shopPanel = CreatePanel("ShopPanel", Vector2(800, 600), Vector2(0, 0));
    engine::Transform* panel = shopPanel->transform();
    if (!titleText) titleText = CreateText("道具商店", Vector2(200, 50), Vector2(0, 250), panel);
    if (!closeButton)
        closeButton = CreateButton("关闭", Vector2(100, 40), Vector2(300, 250), panel);
    // The row has no field that could show it exists, so a flag keeps a second call from building
    // it again.
    if (!categoryRowBuilt_) {
        categoryRowBuilt_ = true;
        engine::GameObject* row =
            CreateContainer("CategoryButtons", Vector2(600, 50), Vector2(0, 200), panel);
        // Labels only: the row does not filter (the scene's tabs do).
        for (const char* label : {"全部", "消耗品", "功能", "材料", "收集品"})
            CreateButton(label, Vector2(100, 40), Vector2(0, 0), row->transform());
    }
    if (!itemsContainer)
        itemsContainer = CreateGridContainer("ItemsContainer", Vector2(700, 300), Vector2(0, -50),
                                             Vector2(120, 150), 5, panel);
    // The finished panel stays hidden until Show.
    SetVisible(shopPanel, false);
}

}  // namespace game
