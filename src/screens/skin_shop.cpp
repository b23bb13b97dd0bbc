/*
 * Builds the cards of a skin shop from the SkinManager catalogue and carries a purchase from card
 * to confirmation dialog to SkinManager. RefreshShop first collects pointers to the catalogue's
 * locked free and purchasable skins, then fills the grid, the featured row and the sale row from
 * that one list. A card works on its own copy of a skin and sends a buy click back to the shop,
 * which keeps it pending until the player confirms or cancels. Filter changes rebuild only the
 * grid, while a confirmed purchase, an unlock event or the refresh button reloads the list and
 * rebuilds all three.
 */
#include "screens/skin_shop.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/save_store.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/prefs.h"
#include "screens/screen_calls.h"
#include "screens/start_scene_ui.h"

namespace game {

namespace {

// A gem price above 0 wins over the coin price: gemPrice 50 with price 200 shows 50.
int ShownPrice(const SkinInfo& s) {
    return s.gemPrice > 0 ? s.gemPrice : s.price;
}

void ShowText(const engine::Ref<engine::Text>& t, bool shown) {
    if (engine::Text* text = t.get()) text->gameObject()->SetActive(shown);
}

void SetText(const engine::Ref<engine::Text>& t, std::string value) {
    if (engine::Text* text = t.get()) text->text = std::move(value);
}

// The listener holds a Ref instead of the raw pointer and looks it up on each click, so a click
// that comes after the target is gone does nothing.
template <class T, class F>
void HookClick(const engine::Ref<engine::Button>& button, T* self, F handler) {
    engine::Button* b = button.get();
    if (!b) return;
    engine::Ref<T> ref(self);
    b->onClick.AddListener([ref, handler] {
        if (T* s = ref.get()) (s->*handler)();
    });
}

// Same guard as HookClick, for events that pass a value on to the handler.
template <class T, class Arg>
void HookValue(engine::UIEvent<Arg>& event, T* self, void (T::*handler)(Arg)) {
    engine::Ref<T> ref(self);
    event.AddListener([ref, handler](Arg v) {
        if (T* s = ref.get()) (s->*handler)(v);
    });
}

void DestroyChildren(engine::Transform* row) {
    // Counts down from the last child, so that taking one out of the row cannot shift the indexes
    // still to be visited.
    for (int i = row->childCount(); i-- > 0;)
        screens::RemoveFromRow(row->GetChild(i)->gameObject());
}

}  // namespace

std::string SaleCountdownText(std::int64_t spanSeconds) {
    if (spanSeconds <= 0) return "00:00:00";
    // Whole days are dropped from the hours: 90061 seconds is one day, 1 h, 1 min and 1 s, and
    // gives "01:01:01".
    const std::int64_t hours = (spanSeconds / 3600) % 24;
    const std::int64_t minutes = (spanSeconds / 60) % 60;
    const std::int64_t seconds = spanSeconds % 60;
    return fmt::format("{:02}:{:02}:{:02}", hours, minutes, seconds);
}

// A shown price of 15 gives 10.5 and so 10, while 5 gives 3.5 and so 4.
int SalePrice(int shownPrice) {
    return engine::Mathf::RoundToInt(static_cast<float>(shownPrice) * 0.7f);
}

// ---------------------------------------------------------------- the card

std::string SkinShopItem::SeenKey(const std::string& skinId) {
    // IsNewSkin reads this key and OnPointerClick writes it. Changing its form would make skins
    // the player has already clicked count as new again.
    return "Skin_" + skinId + "_IsSeen";
}

// Stores a copy of the skin, so the card does not depend on the catalogue record later. The fields
// have to be set before the two calls, since both read skinInfo.
void SkinShopItem::Setup(const SkinInfo& skin, int charIndex, SkinShop* shop) {
    skinInfo = skin;
    characterIndex = charIndex;
    parentShop = shop;
    UpdateDisplay();
    SetupButtons();
}

// Does nothing until Setup has given the card a skin. The buy button is not touched here, as its
// state comes from SetupButtons.
void SkinShopItem::UpdateDisplay() {
    if (!skinInfo) return;
    const SkinInfo& s = *skinInfo;
    if (engine::Image* i = skinIcon.get()) i->sprite = s.icon;
    SetText(skinNameText, s.skinName);
    SetText(skinDescriptionText, s.description);
    if (engine::Image* i = rarityBorder.get()) i->color = s.rarityColor;
    SetText(rarityText, SkinManager::GetRarityName(s.rarity));
    UpdatePriceDisplay();
    UpdateTags();
    UpdateSpecialEffects();
}

// Uses the shop's own rule, so the card's tag and sale panel agree with the choice of skins for
// the sale row.
bool SkinShopItem::IsOnSale() const {
    return skinInfo && SkinShop::IsOnSale(*skinInfo);
}

void SkinShopItem::UpdatePriceDisplay() {
    if (!skinInfo) return;
    const SkinInfo& s = *skinInfo;
    // The sale layout needs its panel. A card without one falls through to the plain price even
    // when its skin is on sale. With the panel, a shown price of 200 appears as 200 and 140.
    if (IsOnSale() && salePanel.get()) {
        screens::Show(salePanel, true);
        SetText(originalPriceText, std::to_string(ShownPrice(s)));
        SetText(salePriceText, std::to_string(SalePrice(ShownPrice(s))));
        SetText(discountText, "30% OFF");
        ShowText(priceText, false);
        return;
    }
    // Both are set back here because the sale branch hides priceText, and a card may be updated
    // again with a skin that is not on sale.
    screens::Show(salePanel, false);
    ShowText(priceText, true);
    auto showIcon = [this](bool shown) {
        if (engine::Image* i = priceIcon.get()) i->gameObject()->SetActive(shown);
    };
    if (s.unlockType == SkinUnlockType::Purchase) {
        SetText(priceText, std::to_string(ShownPrice(s)));
        showIcon(true);
    } else if (s.unlockType == SkinUnlockType::Free) {
        SetText(priceText, "免费");
        showIcon(false);
    } else {
        // The shop lists only Free and Purchase skins. This branch covers a card set up with
        // another unlock type and shows words instead of a number, so the currency icon is hidden.
        SetText(priceText, SkinManager::GetUnlockTypeDescription(s.unlockType));
        showIcon(false);
    }
}

// A key that was never written reads as 0, so a skin is new until its card is clicked.
bool SkinShopItem::IsNewSkin() const {
    return skinInfo && engine::Prefs::GetInt(SeenKey(skinInfo->skinId), 0) == 0;
}

void SkinShopItem::UpdateTags() {
    if (!skinInfo) return;
    const SkinInfo& s = *skinInfo;
    screens::Show(newTag, IsNewSkin());
    screens::Show(saleTag, IsOnSale());
    screens::Show(limitedTag, s.isLimitedTime);
    screens::Show(premiumTag, s.isPremium);
    // The comparison is strict, so a Rare skin itself gets no hot tag.
    screens::Show(hotTag, s.rarity > SkinRarity::Rare);
}

// Both thresholds are strict: "IsRare" stays false for a Rare skin, and "IsLegendary" and the glow
// stay off for an Epic one.
void SkinShopItem::UpdateSpecialEffects() {
    if (!skinInfo) return;
    const SkinRarity r = skinInfo->rarity;
    screens::Show(glowEffect, r > SkinRarity::Epic);
    if (engine::Animator* a = itemAnimator.get()) {
        a->SetBool("IsRare", r > SkinRarity::Rare);
        a->SetBool("IsLegendary", r > SkinRarity::Epic);
    }
}

// Checks one currency only, chosen by the same gemPrice > 0 test that OnBuyButtonClick uses. With
// gemPrice 50 and price 200, 60 gems are enough even with no coins. A balance equal to the price
// is enough too.
bool SkinShopItem::CanAffordSkin() const {
    if (!skinInfo) return false;
    const SkinInfo& s = *skinInfo;
    if (s.unlockType == SkinUnlockType::Free) return true;
    if (s.gemPrice <= 0) return SaveStore::GetGameCoins() >= s.price;
    return SaveStore::GetGameGems() >= s.gemPrice;
}

void SkinShopItem::SetupButtons() {
    if (engine::Button* b = buyButton.get()) {
        // Old listeners go first, otherwise a second Setup on the same card would make one click
        // run the handler twice.
        b->onClick.RemoveAllListeners();
        HookClick(buyButton, this, &SkinShopItem::OnBuyButtonClick);
        // Affordability is read once here. A later change of balance reaches the button only when
        // the card is set up again or rebuilt, which is why a purchase ends with RefreshShop.
        const bool affordable = CanAffordSkin();
        b->SetInteractable(affordable);
        if (engine::Text* label = b->GetComponentInChildren<engine::Text>(true)) {
            const bool free = skinInfo && skinInfo->unlockType == SkinUnlockType::Free;
            label->text = free ? "免费获取" : (affordable ? "购买" : "余额不足");
        }
    }
    if (engine::Button* b = previewButton.get()) {
        b->onClick.RemoveAllListeners();
        HookClick(previewButton, this, &SkinShopItem::OnPreviewButtonClick);
    }
}

void SkinShopItem::OnBuyButtonClick() {
    if (SkinShop* shop = parentShop.get(); shop && skinInfo) {
        // The shop gets a reference to this local copy, which stays valid whatever happens to the
        // card during the call. Nothing is bought yet: the call only opens the confirmation.
        const SkinInfo skin = *skinInfo;
        shop->PurchaseSkin(skin, characterIndex, skin.gemPrice > 0);
    }
    screens::ButtonSound();
}

void SkinShopItem::OnPreviewButtonClick() {
    screens::ButtonSound();
}

// Marks the skin as seen for good but hides the tag on this card only. Another card of the same
// skin, say in the featured row, loses its tag when it is next built.
void SkinShopItem::OnPointerClick(engine::PointerEventData&) {
    if (skinInfo) engine::Prefs::SetInt(SeenKey(skinInfo->skinId), 1);
    screens::Show(newTag, false);
    if (engine::Animator* a = itemAnimator.get()) a->SetTrigger("Click");
    screens::ButtonSound();
}

void SkinShopItem::OnPointerEnter(engine::PointerEventData&) {
    if (engine::ParticleSystem* p = hoverEffect.get()) p->Play();
    if (engine::Animator* a = itemAnimator.get()) a->SetBool("Hover", true);
}

void SkinShopItem::OnPointerExit(engine::PointerEventData&) {
    if (engine::ParticleSystem* p = hoverEffect.get()) p->Stop();
    if (engine::Animator* a = itemAnimator.get()) a->SetBool("Hover", false);
}

// ---------------------------------------------------------------- the shop

void SkinShop::Awake() {
    SetupShop();
}

// Meant to run once, from Awake. It adds listeners without removing earlier ones, so a second call
// would run each handler twice per event.
void SkinShop::SetupShop() {
    HookClick(refreshButton, this, &SkinShop::OnRefreshButtonClick);
    HookClick(confirmBuyButton, this, &SkinShop::OnConfirmPurchase);
    HookClick(confirmCancelButton, this, &SkinShop::OnCancelPurchase);
    if (engine::Dropdown* d = characterFilter.get())
        HookValue(d->onValueChanged, this, &SkinShop::OnCharacterFilterChanged);
    if (engine::Dropdown* d = rarityFilter.get())
        HookValue(d->onValueChanged, this, &SkinShop::OnRarityFilterChanged);
    if (engine::Dropdown* d = priceFilter.get())
        HookValue(d->onValueChanged, this, &SkinShop::OnPriceFilterChanged);
    if (engine::Toggle* t = saleOnlyToggle.get())
        HookValue(t->onValueChanged, this, &SkinShop::OnSaleOnlyToggleChanged);
    SetupFilters();
    screens::Show(purchaseConfirmPanel, false);
}

// Options are matched by position, not by text: option 0 means no filter, and GetFilteredSkins and
// PassesPriceFilter read the rest by index.
void SkinShop::SetupFilters() {
    if (engine::Dropdown* d = characterFilter.get()) {
        d->ClearOptions();
        std::vector<std::string> options{"全部角色"};
        if (SkinManager* m = SkinManager::Instance.get()) {
            // A null entry still gets an empty option. Leaving it out would shift the later
            // characters away from index option - 1 in characterSkinDatas.
            for (const auto& data : m->characterSkinDatas)
                options.push_back(data ? data->characterName : std::string());
        }
        d->AddOptions(options);
    }
    if (engine::Dropdown* d = rarityFilter.get()) {
        d->ClearOptions();
        std::vector<std::string> options{"全部稀有度"};
        // Option r + 1 stands for rarity value r, which needs the enum to run from 0 to Mythic
        // without gaps.
        for (int r = 0; r <= static_cast<int>(SkinRarity::Mythic); ++r)
            options.push_back(SkinManager::GetRarityName(static_cast<SkinRarity>(r)));
        d->AddOptions(options);
    }
    if (engine::Dropdown* d = priceFilter.get()) {
        d->ClearOptions();
        // These seven positions are the values 0 to 6 that PassesPriceFilter switches on, so
        // reordering them means changing its cases as well.
        d->AddOptions({"全部价格", "免费", "金币", "宝石", "0-100", "100-500", "500+"});
    }
}

void SkinShop::OnEnable() {
    RefreshCurrency();
    RefreshShop();
    // Forgets the last shown second, so the next call writes the countdown at once even if the
    // shop is reopened within the same second.
    shownSecond_ = -1;
    UpdateSaleTimer();
    if (SkinManager* m = SkinManager::Instance.get()) {
        engine::Ref<SkinShop> self(this);
        // The subscription lasts while the shop is enabled. Unlocks that happen while it is closed
        // are picked up by the RefreshShop above on the next opening.
        unlocked_ = m->OnSkinUnlocked.Subscribe([self](int i, const SkinInfo& s) {
            if (SkinShop* shop = self.get()) shop->OnSkinUnlocked(i, s);
        });
    }
}

void SkinShop::OnDisable() {
    unlocked_.Reset();
}

void SkinShop::Update() {
    UpdateSaleTimer();
}

void SkinShop::RefreshCurrency() {
    SetText(coinsText, std::to_string(SaveStore::GetGameCoins()));
    SetText(gemsText, std::to_string(SaveStore::GetGameGems()));
}

// The list has to be loaded first, because the three other steps only read allAvailableSkins.
void SkinShop::RefreshShop() {
    LoadAvailableSkins();
    RefreshShopItems();
    RefreshFeaturedSkins();
    RefreshSaleItems();
}

// Stores addresses of catalogue records, not copies, because GetFilteredSkins and
// GetCharacterIndexForSkin recognise a skin by its address. Without a manager the list ends up
// empty.
void SkinShop::LoadAvailableSkins() {
    allAvailableSkins.clear();
    SkinManager* m = SkinManager::Instance.get();
    if (!m) return;
    for (const auto& data : m->characterSkinDatas) {
        if (!data) continue;
        for (const SkinInfo& s : data->skins) {
            if (s.IsUnlocked(data->characterIndex)) continue;
            if (s.unlockType == SkinUnlockType::Free || s.unlockType == SkinUnlockType::Purchase)
                allAvailableSkins.push_back(&s);
        }
    }
}

// Bucket 4 wants both prices at 100 or less, while 5 and 6 accept either price in range. A skin
// with price 80 and gemPrice 120 therefore fails 4 and passes 5, and one with 200 and 600 passes
// both 5 and 6.
bool SkinShop::PassesPriceFilter(const SkinInfo& s, int value) {
    switch (value) {
        case 1:
            return s.unlockType == SkinUnlockType::Free;
        case 2:
            return s.price > 0 && s.gemPrice == 0;
        case 3:
            return s.gemPrice > 0;
        case 4:
            return s.price <= 100 && s.gemPrice <= 100;
        case 5:
            return (s.price >= 101 && s.price <= 500) || (s.gemPrice >= 101 && s.gemPrice <= 500);
        case 6:
            return s.price > 500 || s.gemPrice > 500;
        default:
            return true;
    }
}

// A skin has to pass all the filters that are set. A control that is not wired counts as 0 or off,
// so it filters nothing.
std::vector<const SkinInfo*> SkinShop::GetFilteredSkins() const {
    std::vector<const SkinInfo*> out;
    const int character = characterFilter.get() ? characterFilter->value() : 0;
    const int rarity = rarityFilter.get() ? rarityFilter->value() : 0;
    const int price = priceFilter.get() ? priceFilter->value() : 0;
    const bool saleOnly = saleOnlyToggle.get() && saleOnlyToggle->isOn();
    const CharacterSkinData* data = nullptr;
    if (character > 0) {
        SkinManager* m = SkinManager::Instance.get();
        const auto index = static_cast<std::size_t>(character - 1);
        // If the chosen character cannot be found, data stays null and the loop below rejects all
        // skins instead of ignoring the filter.
        if (m && index < m->characterSkinDatas.size()) data = m->characterSkinDatas[index].get();
    }
    for (const SkinInfo* s : allAvailableSkins) {
        if (character > 0) {
            if (!data) continue;
            const bool contained = std::any_of(data->skins.begin(), data->skins.end(),
                                               [s](const SkinInfo& o) { return &o == s; });
            if (!contained) continue;
        }
        if (rarity > 0 && static_cast<int>(s->rarity) != rarity - 1) continue;
        if (!PassesPriceFilter(*s, price)) continue;
        if (saleOnly && !IsOnSale(*s)) continue;
        out.push_back(s);
    }
    return out;
}

// Works on the list from the last LoadAvailableSkins, so filter changes can call it alone.
void SkinShop::RefreshShopItems() {
    for (const auto& item : shopItems) {
        if (SkinShopItem* card = item.get()) screens::RemoveFromRow(card->gameObject());
    }
    shopItems.clear();
    std::vector<const SkinInfo*> skins = GetFilteredSkins();
    // Highest rarity first, then highest coin price. The gem price plays no part, and the stable
    // sort keeps catalogue order among equals.
    std::stable_sort(skins.begin(), skins.end(), [](const SkinInfo* a, const SkinInfo* b) {
        if (a->rarity != b->rarity) return a->rarity > b->rarity;
        return a->price > b->price;
    });
    for (const SkinInfo* s : skins)
        CreateShopItem(*s);
}

void SkinShop::CreateShopItem(const SkinInfo& skin) {
    if (!shopItemPrefab.get() || !shopContainer.get()) return;
    engine::GameObject* copy = engine::Instantiate(shopItemPrefab.get(), shopContainer.get());
    if (!copy) return;
    copy->SetActive(true);
    SkinShopItem* card = copy->GetComponent<SkinShopItem>();
    if (!card) return;
    card->Setup(skin, GetCharacterIndexForSkin(skin), this);
    shopItems.emplace_back(card);
}

template <class Keep>
void SkinShop::RefreshRow(engine::Transform* row, engine::GameObject* prefab, int count,
                          Keep keep) {
    if (!row) return;
    // These cards are not recorded in shopItems, so the row is emptied through its children,
    // whatever they are.
    DestroyChildren(row);
    int made = 0;
    for (const SkinInfo* s : allAvailableSkins) {
        if (made >= count) break;
        if (!keep(*s)) continue;
        // Counts matching skins, not finished cards: a skin whose copy fails still uses up one of
        // the places.
        ++made;
        if (!prefab) continue;
        engine::GameObject* copy = engine::Instantiate(prefab, row);
        if (!copy) continue;
        copy->SetActive(true);
        if (SkinShopItem* card = copy->GetComponent<SkinShopItem>())
            card->Setup(*s, GetCharacterIndexForSkin(*s), this);
    }
}

// Takes the first three matches in catalogue order. The dropdown filters and the grid's sorting do
// not apply here.
void SkinShop::RefreshFeaturedSkins() {
    RefreshRow(featuredContainer.get(), featuredItemPrefab.get(), 3,
               [](const SkinInfo& s) { return s.rarity > SkinRarity::Epic; });
}

void SkinShop::RefreshSaleItems() {
    RefreshRow(saleContainer.get(), saleItemPrefab.get(), 5,
               [](const SkinInfo& s) { return IsOnSale(s); });
}

// The one sale rule for cards, the sale row and the sale filter: Epic exactly, or limited time at
// any rarity.
bool SkinShop::IsOnSale(const SkinInfo& skin) {
    return skin.rarity == SkinRarity::Epic || skin.isLimitedTime;
}

// Compares addresses, so the argument must be a catalogue record such as those in
// allAvailableSkins. An equal copy is not found and gives 0, the same result as having no manager.
int SkinShop::GetCharacterIndexForSkin(const SkinInfo& skin) const {
    SkinManager* m = SkinManager::Instance.get();
    if (!m) return 0;
    for (const auto& data : m->characterSkinDatas) {
        if (!data) continue;
        for (const SkinInfo& s : data->skins) {
            if (&s == &skin) return data->characterIndex;
        }
    }
    return 0;
}

// Buys nothing yet. It keeps a copy that survives a rebuild of the list, replaces any earlier
// pending purchase, and leaves the rest to the dialog's buttons.
void SkinShop::PurchaseSkin(const SkinInfo& skin, int characterIndex, bool useGems) {
    pendingPurchaseSkin = skin;
    pendingPurchaseCharacterIndex = characterIndex;
    pendingUseGems = useGems;
    ShowPurchaseConfirmation(skin, useGems);
}

void SkinShop::ShowPurchaseConfirmation(const SkinInfo& skin, bool useGems) {
    if (!purchaseConfirmPanel.get()) return;
    screens::Show(purchaseConfirmPanel, true);
    if (engine::Image* i = confirmSkinIcon.get()) i->sprite = skin.icon;
    SetText(confirmSkinName, skin.skinName);
    SetText(confirmPrice,
            useGems ? fmt::format("{0} 宝石", skin.gemPrice) : fmt::format("{0} 金币", skin.price));
}

void SkinShop::OnConfirmPurchase() {
    if (!pendingPurchaseSkin) return;
    // The id is copied out before the reset, and the reset comes before the purchase, so a second
    // click on confirm finds nothing pending.
    const std::string skinId = pendingPurchaseSkin->skinId;
    pendingPurchaseSkin.reset();
    screens::Show(purchaseConfirmPanel, false);
    SkinManager* m = SkinManager::Instance.get();
    // The purchase may run other listeners, so the Ref is checked afterwards, before this shop's
    // members are used again.
    engine::Ref<SkinShop> self(this);
    if (m && m->PurchaseSkin(pendingPurchaseCharacterIndex, skinId, pendingUseGems) && self.get()) {
        RefreshCurrency();
        RefreshShop();
        screens::ButtonSound();
    }
}

void SkinShop::OnCancelPurchase() {
    screens::Show(purchaseConfirmPanel, false);
    pendingPurchaseSkin.reset();
    screens::ButtonSound();
}

void SkinShop::UpdateSaleTimer() {
    if (!saleTimeText.get()) return;
    const engine::DateTime local = engine::DateTimeNow::Local();
    const std::int64_t now = local.ToUnixMicros();
    // The text changes once a second: format it only then.
    const std::int64_t second = now >= 0 ? now / 1000000 : (now - 999999) / 1000000;
    if (second == shownSecond_) return;
    shownSecond_ = second;
    // Both ends come from the same clock reading. At 23:59:58.5 the span is 1.5 seconds, which is
    // cut to 1 and shown as "00:00:01".
    const std::int64_t span = local.Date().AddDays(1).ToUnixMicros() - now;
    SetText(saleTimeText, SaleCountdownText(span > 0 ? span / 1000000 : 0));
}

// The four filter handlers ignore the passed value, since GetFilteredSkins reads the current state
// of all the controls itself.
void SkinShop::OnCharacterFilterChanged(int) {
    RefreshShopItems();
}
void SkinShop::OnRarityFilterChanged(int) {
    RefreshShopItems();
}
void SkinShop::OnPriceFilterChanged(int) {
    RefreshShopItems();
}
void SkinShop::OnSaleOnlyToggleChanged(bool) {
    RefreshShopItems();
}

void SkinShop::OnRefreshButtonClick() {
    RefreshShop();
    screens::ButtonSound();
}

// The arguments are not needed: reloading the list drops the unlocked skin from the grid and both
// rows at once.
void SkinShop::OnSkinUnlocked(int, const SkinInfo&) {
    RefreshShop();
    RefreshCurrency();
}

void SkinShop::CloseShopAndShowCharacter() {
    screens::Show(shopPanel, false);
    if (StartSceneUI* menu = StartSceneUI::main.get()) screens::Show(menu->m_characterParent, true);
    engine::Debug::Log("[SkinShop] closed, back to the character");
}

}  // namespace game
