/*
 * Lets a player browse, preview, buy, unlock, try and wear the skins of one character.
 * ShowCharacterSkins finds the character's data and builds a row of cards for the skins that pass
 * the filters. The snap widget reports which card is centred, and that report drives the
 * selection, the details, the preview model and the buttons. A click on a card just scrolls to it,
 * so it reaches selection by the same route. Ownership changes go through SkinManager, whose
 * events bring the panel up to date. Cards and currentFilteredSkins are matched by index, so they
 * are rebuilt together.
 */
#include "screens/skin_select_ui.h"

#include <fmt/format.h>

#include <algorithm>

#include "ads/mobile_ads_manager.h"
#include "core/audio_manager.h"
#include "core/ui/center_scale_snap_scroll.h"
#include "platform/engine.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/ui/layout_rebuilder.h"
#include "platform/ui/rect_transform.h"
#include "screens/character_select.h"
#include "screens/screen_calls.h"

namespace game {

namespace {

// Switches the whole game object, not just the image component. An unset reference is skipped, so
// a layout may leave the widget out; the helpers below treat a missing target the same way.
void ShowImage(const engine::Ref<engine::Image>& image, bool shown) {
    if (engine::Image* i = image.get()) i->gameObject()->SetActive(shown);
}

// Stays silent when there is no AudioManager. The clip is passed on unchecked, so callers test it
// first.
void PlayClip(const std::shared_ptr<engine::AudioClip>& clip) {
    if (AudioManager* audio = AudioManager::main.get()) audio->PlaySound(clip);
}

void Trigger(const engine::Ref<engine::Animator>& animator, std::string_view name) {
    if (engine::Animator* a = animator.get()) a->SetTrigger(name);
}

void SetBool(const engine::Ref<engine::Animator>& animator, std::string_view name, bool value) {
    if (engine::Animator* a = animator.get()) a->SetBool(name, value);
}

void ShowButton(const engine::Ref<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.get()) b->gameObject()->SetActive(shown);
}

// Connects a button to a SkinSelectUI method. The listener holds a Ref instead of the raw pointer
// and looks it up at click time, so a click that comes after the panel is gone finds null and does
// nothing.
template <class F>
void Hook(const engine::Ref<engine::Button>& button, SkinSelectUI* self, F handler) {
    engine::Button* b = button.get();
    if (!b) return;
    engine::Ref<SkinSelectUI> ref(self);
    b->onClick.AddListener([ref, handler] {
        if (SkinSelectUI* s = ref.get()) (s->*handler)();
    });
}

}  // namespace

// Character 3 with skin id "ninja" gives "Char_3_Skin_ninja_Name". The id goes in unchanged, so a
// translation entry must match it exactly.
std::string SkinNameTerm(int characterIndex, const std::string& skinId) {
    return fmt::format("Char_{0}_Skin_{1}_Name", characterIndex, skinId);
}

std::string SkinDescriptionTerm(int characterIndex, const std::string& skinId) {
    return fmt::format("Char_{0}_Skin_{1}_Des", characterIndex, skinId);
}

// An empty translation counts as missing at both steps, so a term that exists but has no text
// still ends at the fallback and the label is not left blank by it.
std::string LocalizedSkinText(const std::string& term, const std::string& fallback) {
    std::string text = CharacterSelectMgr::GetLocalizedFromSkinSource(term);
    if (!text.empty()) return text;
    if (engine::LocalizationManager::TryGetTranslation(term, text) && !text.empty()) return text;
    return fallback;
}

void ShowRarity(engine::Text* label, SkinRarity rarity, const std::string& termPrefix) {
    if (!label) return;
    const std::string name = SkinManager::GetRarityName(rarity);
    // With a Localize component the label is given a term, such as "Rarity_" + "Common" =
    // "Rarity_Common", and the component supplies the text. Writing the text directly is for
    // labels without one.
    if (auto* loc = label->GetComponent<engine::Localize>()) {
        loc->SetTerm(termPrefix + name);
    } else {
        label->text = name;
    }
}

// ---------------------------------------------------------------- the card

std::string SkinItemUI::NewKey(int characterIndex, const std::string& skinId) {
    // This is the preference key behind the "new" tag. UpdateTags reads a missing key as 1, so
    // changing the format would make owned skins that were already clicked show as new again.
    return fmt::format("Character_{0}_Skin_{1}_IsNew", characterIndex, skinId);
}

// Stores its own copy of the record, then redraws. Both fields must be set before the redraw,
// because the name term, the lock and the tag key depend on the character as well as the skin.
void SkinItemUI::Setup(const SkinInfo& skin, int charIndex) {
    skinInfo = skin;
    characterIndex = charIndex;
    UpdateDisplay();
}

// Redraws the card from skinInfo and does nothing until a skin has been set. Widgets that are not
// assigned are skipped one by one, so a simpler card prefab still works.
void SkinItemUI::UpdateDisplay() {
    if (!skinInfo) return;
    const SkinInfo& s = *skinInfo;
    if (engine::Image* i = skinIcon.get()) i->sprite = s.icon;
    if (engine::Text* t = skinNameText.get())
        t->text = LocalizedSkinText(SkinNameTerm(characterIndex, s.skinId), s.skinName);
    if (engine::Image* i = rarityBorder.get()) i->color = s.rarityColor;
    if (engine::Text* t = rarityText.get()) {
        if (auto* loc = t->GetComponent<engine::Localize>()) {
            loc->SetTerm(GetRarityTermKey(s.rarity));
        } else {
            t->text = SkinManager::GetRarityName(s.rarity);
        }
    }
    // Ownership is asked once and shared by the lock and the price. It comes from IsUnlocked
    // alone; the panel's set of trial skins is not consulted by the card.
    const bool owned = s.IsUnlocked(characterIndex);
    ShowImage(lockIcon, !owned);
    UpdatePriceDisplay(owned);
    UpdateTags();
    UpdateSelectedState();
}

std::string SkinItemUI::GetRarityTermKey(SkinRarity rarity) const {
    // GetRarityName reads every value outside the table as "Common".
    return rarityTermPrefix + SkinManager::GetRarityName(rarity);
}

// Decides what the price area shows: nothing for an owned skin, "免费" (free) for a free one not yet
// owned, an amount with a currency icon for a purchase, and nothing for other unlock types. Both
// flags start false, so a case without its own branch hides label and icon.
void SkinItemUI::UpdatePriceDisplay(bool isUnlocked) {
    engine::Text* label = priceText.get();
    if (!label || !skinInfo) return;
    const SkinInfo& s = *skinInfo;
    bool labelShown = false, iconShown = false;
    if (!isUnlocked && s.unlockType == SkinUnlockType::Free) {
        label->text = "免费";
        labelShown = true;
    } else if (!isUnlocked && s.unlockType == SkinUnlockType::Purchase) {
        // A gem price above zero wins over the coin price. With gemPrice 30 and price 500 the card
        // reads 30 with the gem sprite; with gemPrice 0 it reads 500 with the coin sprite.
        const bool gems = s.gemPrice > 0;
        label->text = std::to_string(gems ? s.gemPrice : s.price);
        labelShown = iconShown = true;
        if (engine::Image* icon = priceIcon.get()) {
            const auto& picture = gems ? gemSprite : coinSprite;
            // When no sprite is assigned for the currency, the icon keeps the picture it already
            // has.
            if (picture) icon->sprite = picture;
        }
    }
    label->gameObject()->SetActive(labelShown);
    ShowImage(priceIcon, iconShown);
}

void SkinItemUI::UpdateTags() {
    if (!skinInfo) return;
    const SkinInfo& s = *skinInfo;
    // The "new" tag needs ownership and a stored value of 1. The default of 1 makes a freshly
    // unlocked skin new without anything being written; OnPointerClick later stores 0.
    screens::Show(newTag, s.IsUnlocked(characterIndex) &&
                              engine::Prefs::GetInt(NewKey(characterIndex, s.skinId), 1) == 1);
    screens::Show(limitedTag, s.isLimitedTime);
    screens::Show(premiumTag, s.isPremium);
}

void SkinItemUI::SetSelected(bool value) {
    isSelected = value;
    UpdateSelectedState();
}

// Applies isSelected to the frame and the animator. UpdateDisplay calls it too, so a redraw keeps
// the highlight the card had.
void SkinItemUI::UpdateSelectedState() {
    ShowImage(selectedFrame, isSelected);
    SetBool(itemAnimator, "Selected", isSelected);
}

// Plays the card's own click sound or the shared button sound, then tells listeners which skin was
// clicked. The selection is left to the panel, and the "new" mark is cleared last, for owned
// skins.
void SkinItemUI::OnPointerClick(engine::PointerEventData&) {
    if (clickSound) {
        PlayClip(clickSound);
    } else {
        screens::ButtonSound();
    }
    Trigger(itemAnimator, "Click");
    if (!skinInfo) return;
    const SkinInfo skin = *skinInfo;  // a listener may rebuild the row and destroy this card
    engine::Ref<SkinItemUI> self(this);
    OnSkinClicked.Raise(skin);
    // From here on the code reads characterIndex and newTag, which belong to the card, so it must
    // stop if a listener destroyed it. In that case the stored "new" value is left as it was.
    if (!self.get()) return;
    if (skin.IsUnlocked(characterIndex)) {
        engine::Prefs::SetInt(NewKey(characterIndex, skin.skinId), 0);
        screens::Show(newTag, false);
    }
}

// Unlike a click, hovering has no fallback sound: without hoverSound it is silent. The effect and
// the "Hover" flag started here are undone in OnPointerExit.
void SkinItemUI::OnPointerEnter(engine::PointerEventData&) {
    if (hoverSound) PlayClip(hoverSound);
    if (engine::ParticleSystem* p = hoverEffect.get()) p->Play();
    SetBool(itemAnimator, "Hover", true);
}

void SkinItemUI::OnPointerExit(engine::PointerEventData&) {
    if (engine::ParticleSystem* p = hoverEffect.get()) p->Stop();
    SetBool(itemAnimator, "Hover", false);
}

// ---------------------------------------------------------------- the panel

std::string SkinSelectUI::GetCollectionName(SkinCollection collection) {
    // The names read default, seasonal, holiday, premium, achievement, special and community. A
    // value outside these cases falls past the switch to "未知" (unknown).
    switch (collection) {
        case SkinCollection::Default:
            return "默认";
        case SkinCollection::Seasonal:
            return "季节";
        case SkinCollection::Holiday:
            return "节日";
        case SkinCollection::Premium:
            return "高级";
        case SkinCollection::Achievement:
            return "成就";
        case SkinCollection::Special:
            return "特殊";
        case SkinCollection::Community:
            return "社区";
    }
    return "未知";
}

// Wires the controls and fills the filters once. Each control is optional. Subscriptions to
// SkinManager wait for Start, and no skin data is needed yet.
void SkinSelectUI::Awake() {
    Hook(selectButton, this, &SkinSelectUI::OnSelectButtonClick);
    Hook(purchaseButton, this, &SkinSelectUI::OnPurchaseButtonClick);
    Hook(unlockButton, this, &SkinSelectUI::OnUnlockButtonClick);
    Hook(previewButton, this, &SkinSelectUI::OnPreviewButtonClick);
    Hook(backButton, this, &SkinSelectUI::OnBackButtonClick);
    Hook(nextButton, this, &SkinSelectUI::OnNextButtonClick);
    Hook(tryItButton, this, &SkinSelectUI::OnTryItButtonClick);
    engine::Ref<SkinSelectUI> self(this);
    if (engine::Dropdown* d = rarityFilter.get()) {
        d->onValueChanged.AddListener([self](int v) {
            if (SkinSelectUI* s = self.get()) s->OnRarityFilterChanged(v);
        });
        d->ClearOptions();
        // Entry 0, "全部稀有度" (all rarities), shifts the rarities up by one, which GetFilteredSkins
        // undoes by subtracting 1. The loop relies on the enum running without gaps from 0 to
        // Mythic; a rarity added after Mythic needs a new bound here.
        std::vector<std::string> options{"全部稀有度"};
        for (int r = 0; r <= static_cast<int>(SkinRarity::Mythic); ++r)
            options.push_back(SkinManager::GetRarityName(static_cast<SkinRarity>(r)));
        d->AddOptions(options);
    }
    if (engine::Dropdown* d = collectionFilter.get()) {
        d->onValueChanged.AddListener([self](int v) {
            if (SkinSelectUI* s = self.get()) s->OnCollectionFilterChanged(v);
        });
        d->ClearOptions();
        // Built like the rarity list: entry 0 means all collections, and the collection with value
        // c sits at c + 1. Community must stay the highest value, or later ones would be missing
        // from the filter.
        std::vector<std::string> options{"全部系列"};
        for (int c = 0; c <= static_cast<int>(SkinCollection::Community); ++c)
            options.push_back(GetCollectionName(static_cast<SkinCollection>(c)));
        d->AddOptions(options);
    }
    if (engine::Toggle* t = unlockedOnlyToggle.get()) {
        t->onValueChanged.AddListener([self](bool v) {
            if (SkinSelectUI* s = self.get()) s->OnUnlockedOnlyToggleChanged(v);
        });
    }
    // The try-it button stays hidden until UpdateButtonStates has a selected skin and finds both
    // an ad and a trial available.
    ShowButton(tryItButton, false);
    EnsureCenterSnapAttached();
}

// Subscribes to the manager's events, so SkinManager::Instance must be set by the time this runs;
// without it the panel gets no updates from those events. The handles are kept in members because
// OnDestroy has to release them.
void SkinSelectUI::Start() {
    SkinManager* m = SkinManager::Instance.get();
    if (!m) return;
    engine::Ref<SkinSelectUI> self(this);
    unlocked_ = m->OnSkinUnlocked.Subscribe([self](int i, const SkinInfo& s) {
        if (SkinSelectUI* p = self.get()) p->OnSkinUnlocked(i, s);
    });
    selected_ = m->OnSkinSelected.Subscribe([self](int i, const SkinInfo& s) {
        if (SkinSelectUI* p = self.get()) p->OnSkinSelected(i, s);
    });
    dataUpdated_ = m->OnSkinDataUpdated.Subscribe([self] {
        if (SkinSelectUI* p = self.get()) p->RefreshUI();
    });
}

// Gives up the manager subscriptions and the card click subscriptions, so no event handler
// registered through them outlives the panel.
void SkinSelectUI::OnDestroy() {
    unlocked_.Reset();
    selected_.Reset();
    dataUpdated_.Reset();
    cardClicks_.clear();
}

// Finds or adds the snap widget on the scroll view and configures it. Calling it again is cheap:
// once centerSnap is set, the setup block is skipped, so the centre listener is not added a second
// time. RefreshSkinList relies on this.
void SkinSelectUI::EnsureCenterSnapAttached() {
    engine::ScrollRect* sr = skinScrollRect.get();
    if (!sr) return;
    if (!centerSnap.get()) {
        CenterScaleSnapScroll* snap = sr->GetComponent<CenterScaleSnapScroll>();
        if (!snap) snap = sr->gameObject()->AddComponent<CenterScaleSnapScroll>();
        snap->scrollView = sr;
        snap->maxScale = 1.15f;
        snap->minScale = 0.75f;
        snap->scaleSmoothTime = 12;
        snap->falloffDistance = 220;
        snap->snapOnEndDrag = true;
        snap->snapSpeed = 18;
        snap->autoSnapOnVelocityStop = true;
        snap->autoSnapVelocityThreshold = 50;
        // The widget follows the scroll view's own axes, so a change of direction is made on the
        // ScrollRect.
        snap->horizontal = sr->horizontal;
        snap->vertical = sr->vertical;
        snap->includeInactiveChildren = false;
        // A widget added here woke before it knew its scroll view.
        if (!snap->content.get()) {
            snap->viewport =
                sr->viewport.get() ? sr->viewport.get() : sr->GetComponent<engine::RectTransform>();
            snap->content = sr->content;
        }
        snap->OnCenterIndexChanged.AddPersistentListener(this,
                                                         &SkinSelectUI::HandleCenterIndexChanged);
        centerSnap = snap;
    }
    // This also applies to a widget that was already assigned. RefreshSkinList rebuilds the child
    // list itself, after the old cards have left the row and the layout is done.
    centerSnap->autoRebuildChildrenOnEnable = false;
}

const SkinInfo* SkinSelectUI::Live(const std::string& skinId) const {
    return currentSkinData ? currentSkinData->GetSkinById(skinId) : nullptr;
}

// Ownership as the panel sees it: truly unlocked, or on trial through an ad. Price and buttons use
// this, while the unlocked-only filter asks IsUnlocked.
bool SkinSelectUI::Owned(const SkinInfo& skin) const {
    return skin.IsUnlocked(currentCharacterIndex) || IsTemporarilyUnlocked(skin);
}

// Opens the panel for one character. The index is stored first because filters, terms and
// ownership checks all read it. If no data matches, the error is logged and the panel is not
// shown.
void SkinSelectUI::ShowCharacterSkins(int characterIndex) {
    currentCharacterIndex = characterIndex;
    currentSkinData.reset();
    if (SkinManager* m = SkinManager::Instance.get()) {
        for (const auto& d : m->characterSkinDatas) {
            if (d && d->characterIndex == characterIndex) {
                currentSkinData = d;
                break;
            }
        }
    }
    if (!currentSkinData) {
        engine::Debug::LogError(fmt::format("找不到角色 {0} 的皮肤数据", characterIndex));
        return;
    }
    // The panel is activated before its animator gets the trigger and before the row is laid out.
    screens::Show(skinPanel, true);
    Trigger(panelAnimator, "Show");
    RefreshUI();
    if (const SkinInfo* current = currentSkinData->GetCurrentSkin()) {
        const SkinInfo skin = *current;
        // The current skin may not be recorded as selected yet; recording it here lets
        // UpdateButtonStates treat it as worn.
        if (!skin.IsSelected(characterIndex)) skin.SelectSkin(characterIndex);
        // Selecting explicitly covers the cases where the centre report does not do it, such as
        // when the filters hide the current skin or no snap widget exists.
        SelectSkin(skin);
    }
}

// Rebuilds the cards and the progress figures, but does not itself redraw the details of the
// selected skin. Before a character has been shown there is no data, so an early event from the
// manager has no effect.
void SkinSelectUI::RefreshUI() {
    if (!currentSkinData) return;
    RefreshSkinList();
    RefreshProgress();
}

// Replaces the row in a fixed order: remove old cards, filter, create, lay out, let the widget
// collect the children, then snap. The widget must not be asked to snap before it knows the new
// children.
void SkinSelectUI::RefreshSkinList() {
    // The layout and the widget's item list must see the new cards only.
    for (const auto& item : skinItems) {
        if (SkinItemUI* card = item.get()) screens::RemoveFromRow(card->gameObject());
    }
    skinItems.clear();
    // The old click subscriptions go together with the cards they belong to.
    cardClicks_.clear();
    currentFilteredSkins = GetFilteredSkins();
    for (const SkinInfo& skin : currentFilteredSkins)
        CreateSkinItem(skin);
    if (skinItems.empty()) return;
    EnsureCenterSnapAttached();
    CenterScaleSnapScroll* snap = centerSnap.get();
    if (!snap) return;
    if (engine::Transform* row = skinContainer.get()) {
        if (auto* rt = row->gameObject()->GetComponent<engine::RectTransform>()) {
            // Places the new cards now instead of at the next layout pass, so the snapping below
            // works with their real positions.
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(
                engine::LayoutRebuilder::LayoutRoot(rt));
        }
    }
    // The cards are new, so the first scale pass reports its centre card.
    snap->currentCenterIndex = -1;
    snap->RebuildChildren();
    // Centres the current skin, or the first card when the filter hides it. For filtered ids a, b,
    // c with c current the index is 2; if c is filtered out it stays 0.
    int index = 0;
    if (const SkinInfo* current = currentSkinData ? currentSkinData->GetCurrentSkin() : nullptr) {
        for (std::size_t i = 0; i < currentFilteredSkins.size(); ++i) {
            if (currentFilteredSkins[i].skinId == current->skinId) {
                index = static_cast<int>(i);
                break;
            }
        }
    }
    snap->SnapToCenter(index);
    snap->ForceUpdateScales();
}

// Copies the skins that pass all three filters, in catalogue order. A control that is not assigned
// filters nothing.
std::vector<SkinInfo> SkinSelectUI::GetFilteredSkins() const {
    std::vector<SkinInfo> out;
    if (!currentSkinData) return out;
    const int rarity = rarityFilter.get() ? rarityFilter->value() : 0;
    const int collection = collectionFilter.get() ? collectionFilter->value() : 0;
    const bool ownedOnly = unlockedOnlyToggle.get() && unlockedOnlyToggle->isOn();
    for (const SkinInfo& s : currentSkinData->skins) {
        // Dropdown value 0 means no filter, and value v keeps enum value v - 1. With the dropdown
        // at 3, a skin whose rarity value is 2 stays and the others are dropped.
        if (rarity > 0 && static_cast<int>(s.rarity) != rarity - 1) continue;
        if (collection > 0 && static_cast<int>(s.collection) != collection - 1) continue;
        if (ownedOnly && !s.IsUnlocked(currentCharacterIndex)) continue;
        out.push_back(s);
    }
    return out;
}

// Makes one card under the container and records it. RefreshSkinList calls it in the order of
// currentFilteredSkins, which is what lets a card's position in skinItems serve as an index into
// that list.
void SkinSelectUI::CreateSkinItem(const SkinInfo& skin) {
    if (!skinItemPrefab.get() || !skinContainer.get()) return;
    engine::GameObject* copy = engine::Instantiate(skinItemPrefab.get(), skinContainer.get());
    if (!copy) return;
    // The copy is activated explicitly because the template may be kept inactive in the scene.
    copy->SetActive(true);
    SkinItemUI* card = copy->GetComponent<SkinItemUI>();
    if (!card) return;
    card->skinInfo = skin;
    card->characterIndex = currentCharacterIndex;
    card->UpdateDisplay();
    engine::Ref<SkinSelectUI> self(this);
    // The subscription is stored because the panel has to drop it when the row is rebuilt or the
    // panel is destroyed.
    cardClicks_.push_back(card->OnSkinClicked.Subscribe([self](const SkinInfo& s) {
        if (SkinSelectUI* p = self.get()) p->OnItemClicked(s);
    }));
    skinItems.emplace_back(card);
}

// Does not select directly. The snap moves the card to the centre, and HandleCenterIndexChanged
// selects it from there, so clicking and dragging share one path.
void SkinSelectUI::OnItemClicked(const SkinInfo& skin) {
    SnapToSkin(skin);
}

// Turns a skin into its row index by id. A skin that the current filter hides is not found, and
// the row stays where it is.
void SkinSelectUI::SnapToSkin(const SkinInfo& skin) {
    for (std::size_t i = 0; i < currentFilteredSkins.size(); ++i) {
        if (currentFilteredSkins[i].skinId == skin.skinId) {
            if (CenterScaleSnapScroll* snap = centerSnap.get())
                snap->SnapToCenter(static_cast<int>(i));
            return;
        }
    }
}

// Receives the centred card's index from the snap widget and makes that skin the selected one. An
// index outside the filtered list is ignored.
void SkinSelectUI::HandleCenterIndexChanged(int index) {
    if (index < 0 || index >= static_cast<int>(currentFilteredSkins.size())) return;
    const SkinInfo skin = currentFilteredSkins[static_cast<std::size_t>(index)];
    // Selecting again for the same id would destroy and recreate the preview model for nothing,
    // for instance after a rebuild that centres the same skin.
    if (!selectedSkin || selectedSkin->skinId != skin.skinId) SelectSkin(skin);
    // The smaller size bounds the loop, so it stays in range if fewer cards were made than skins
    // were filtered.
    const std::size_t n = std::min(skinItems.size(), currentFilteredSkins.size());
    for (std::size_t k = 0; k < n; ++k) {
        if (SkinItemUI* card = skinItems[k].get()) card->SetSelected(static_cast<int>(k) == index);
    }
}

// Makes a skin the one being looked at: it fills the details, swaps the model, asks the character
// screen for a preview and marks the matching card. It does not equip the skin; that happens in
// OnSelectButtonClick.
void SkinSelectUI::SelectSkin(const SkinInfo& skin) {
    selectedSkin = skin;
    UpdateSkinDetails();
    UpdatePreview();
    if (CharacterSelectMgr* mgr = CharacterSelectMgr::m_Mgr.get())
        mgr->PreviewSkinForCurrentCharacter(skin);
    for (const auto& item : skinItems) {
        if (SkinItemUI* card = item.get())
            card->SetSelected(card->skinInfo && card->skinInfo->skinId == skin.skinId);
    }
}

// Fills the detail area from selectedSkin and ends with price and buttons, so one call is enough
// after the selection or its ownership has changed.
void SkinSelectUI::UpdateSkinDetails() {
    if (!selectedSkin) return;
    const SkinInfo& s = *selectedSkin;
    if (engine::Image* i = skinIcon.get()) i->sprite = s.icon;
    if (engine::Text* t = skinNameText.get())
        t->text = LocalizedSkinText(SkinNameTerm(currentCharacterIndex, s.skinId), s.skinName);
    if (engine::Text* t = skinDescriptionText.get()) {
        t->text =
            LocalizedSkinText(SkinDescriptionTerm(currentCharacterIndex, s.skinId), s.description);
    }
    ShowRarity(skinRarityText.get(), s.rarity, "Rarity_");
    if (engine::Image* i = skinRarityBg.get()) i->color = s.rarityColor;
    UpdatePriceDisplay();
    UpdateButtonStates();
}

// Shows "已拥有" (owned) for unlocked and trial skins, an amount for purchases, and otherwise a
// description of how to unlock. Ownership is tested first, so a bought skin no longer shows its
// price.
void SkinSelectUI::UpdatePriceDisplay() {
    engine::Text* label = skinPriceText.get();
    if (!selectedSkin || !label) return;
    const SkinInfo& s = *selectedSkin;
    if (Owned(s)) {
        label->text = "已拥有";
        ShowImage(skinPriceIcon, false);
    } else if (s.unlockType == SkinUnlockType::Purchase) {
        // This is the same gems-before-coins rule that OnPurchaseButtonClick passes to the
        // manager, so the shown currency is the one requested. Change both together.
        const bool gems = s.gemPrice > 0;
        label->text = std::to_string(gems ? s.gemPrice : s.price);
        ShowImage(skinPriceIcon, true);
        if (engine::Image* icon = skinPriceIcon.get()) {
            const auto& picture = gems ? gemSprite : coinSprite;
            if (picture) icon->sprite = picture;
        }
    } else {
        label->text = SkinManager::GetUnlockTypeDescription(s.unlockType);
        ShowImage(skinPriceIcon, false);
    }
}

// Works out the buttons from ownership, worn state and unlock type. An owned skin gets select or
// next, depending on whether it is worn. A purchase skin that is not owned but can be unlocked
// gets the purchase button, and try-it as well if an ad and a trial are available.
void SkinSelectUI::UpdateButtonStates() {
    if (!selectedSkin) return;
    const SkinInfo& s = *selectedSkin;
    SkinManager* m = SkinManager::Instance.get();
    const bool owned = Owned(s);
    const bool worn = s.IsSelected(currentCharacterIndex);
    const bool unlockable = m && m->CanUnlockSkin(s);
    const bool adReady = screens::RewardAdReady();
    // A trial needs the character's enableAdTrial switch as well as the manager's consent for this
    // skin.
    const bool trial = currentSkinData && currentSkinData->enableAdTrial && m &&
                       m->CanTrySkin(currentCharacterIndex, s.skinId);
    const bool purchase = s.unlockType == SkinUnlockType::Purchase;
    ShowButton(selectButton, owned && !worn);
    ShowButton(nextButton, owned && worn);
    ShowButton(purchaseButton, !owned && purchase && unlockable);
    ShowButton(unlockButton, !owned && !purchase && unlockable);
    ShowButton(tryItButton, adReady && trial && !owned);
    ShowButton(previewButton, true);
}

// Replaces the preview model. The reference is cleared before the prefab is checked, so a skin
// without a model leaves the preview empty.
void SkinSelectUI::UpdatePreview() {
    engine::Transform* anchor = previewTransform.get();
    if (!selectedSkin || !anchor) return;
    if (engine::GameObject* old = currentPreviewObject.get()) engine::Destroy(old);
    currentPreviewObject = engine::Ref<engine::GameObject>();
    if (engine::GameObject* model = selectedSkin->skinPrefab.get()) {
        currentPreviewObject =
            engine::Instantiate(model, anchor->position(), anchor->rotation(), anchor);
    }
}

void SkinSelectUI::CloseSkinPanel() {
    Trigger(panelAnimator, "Hide");
    screens::Show(skinPanel, false);
    if (engine::GameObject* old = currentPreviewObject.get()) engine::Destroy(old);
    currentPreviewObject = engine::Ref<engine::GameObject>();
}

// The key joins character and skin, so a trial of skin "a" by character 2 is stored as "2_a" and
// does not count for character 3. OnTrialRewarded must build its key the same way.
bool SkinSelectUI::IsTemporarilyUnlocked(const SkinInfo& skin) const {
    return temporaryUnlockedSkins.count(
               fmt::format("{0}_{1}", currentCharacterIndex, skin.skinId)) > 0;
}

void SkinSelectUI::AddTemporaryUnlock(const SkinInfo& skin) {
    temporaryUnlockedSkins.insert(fmt::format("{0}_{1}", currentCharacterIndex, skin.skinId));
}

// ---------------------------------------------------------------- buttons

void SkinSelectUI::OnSelectButtonClick() {
    if (!selectedSkin) return;
    const SkinInfo skin = *selectedSkin;
    // A trial skin is selected on the record itself instead of through the manager, so this branch
    // refreshes the preview and the buttons on its own.
    if (IsTemporarilyUnlocked(skin)) {
        skin.SelectSkin(currentCharacterIndex);
        if (CharacterSelectMgr* mgr = CharacterSelectMgr::m_Mgr.get())
            mgr->PreviewSkinForCurrentCharacter(skin);
        UpdateButtonStates();
        screens::Design(
            fmt::format("skin:selectTemporary:{0}:{1}", currentCharacterIndex, skin.skinId));
    } else if (SkinManager* m = SkinManager::Instance.get()) {
        m->SelectSkin(currentCharacterIndex, skin.skinId);
    }
    screens::ButtonSound();
}

void SkinSelectUI::OnPurchaseButtonClick() {
    SkinManager* m = SkinManager::Instance.get();
    if (!selectedSkin || !m) return;
    const SkinInfo skin = *selectedSkin;
    engine::Ref<SkinSelectUI> self(this);
    // The purchase can raise events that rebuild the panel and change the selection, hence the
    // copied skin and the Ref. The effect and sound play only after success and only if the panel
    // still exists.
    if (m->PurchaseSkin(currentCharacterIndex, skin.skinId, skin.gemPrice > 0) && self.get()) {
        if (engine::ParticleSystem* p = unlockEffect.get()) p->Play();
        screens::ButtonSound();
    }
}

void SkinSelectUI::OnUnlockButtonClick() {
    SkinManager* m = SkinManager::Instance.get();
    if (!selectedSkin || !m) return;
    const SkinInfo skin = *selectedSkin;
    engine::Ref<SkinSelectUI> self(this);
    // Follows the same pattern as a purchase: work from a copy, and touch the panel's members
    // afterwards only if the Ref still finds it.
    if (m->UnlockSkin(currentCharacterIndex, skin.skinId) && self.get()) {
        if (engine::ParticleSystem* p = unlockEffect.get()) p->Play();
        screens::ButtonSound();
    }
}

void SkinSelectUI::OnPreviewButtonClick() {
    screens::ButtonSound();
}

void SkinSelectUI::OnNextButtonClick() {
    screens::ButtonSound();
}

void SkinSelectUI::OnBackButtonClick() {
    CloseSkinPanel();
    // Browsing changed the character's previewed skin through SelectSkin, so leaving the panel
    // asks the manager to restore the current one.
    if (CharacterSelectMgr* mgr = CharacterSelectMgr::m_Mgr.get()) mgr->RestoreCurrentSkin();
    screens::ButtonSound();
}

// Checks the trial and the ad again, because either may have changed since the buttons were last
// updated. The skin is granted later, in OnTrialRewarded.
void SkinSelectUI::OnTryItButtonClick() {
    if (!selectedSkin) return;
    SkinManager* m = SkinManager::Instance.get();
    const std::string skinId = selectedSkin->skinId;
    if (!m || !m->CanTrySkin(currentCharacterIndex, skinId)) {
        engine::Debug::Log("该皮肤不允许试用或试用次数已用完");
        return;
    }
    MobileAdsManager* ads = MobileAdsManager::Instance.get();
    if (!ads || !ads->IsRewardAdReady()) {
        engine::Debug::Log("广告不可用");
        return;
    }
    screens::ButtonSound();
    // The reward goes to the skin asked for, not to whichever card is centred when it comes.
    const int character = currentCharacterIndex;
    ads->ShowRewardedAdWithCoundownPanel(AdCallback(
        this, [this, character, skinId] { OnTrialRewarded(character, skinId); },
        "SkinSelectUI.OnTrialRewarded"));
}

// Grants the trial for the character and skin that were captured when the ad was requested. The
// record is looked up afresh, and a skin that can no longer be found ends the call without a
// grant.
void SkinSelectUI::OnTrialRewarded(int characterIndex, const std::string& skinId) {
    SkinManager* m = SkinManager::Instance.get();
    const CharacterSkinData* data = m ? m->GetCharacterSkinData(characterIndex) : nullptr;
    const SkinInfo* live = data ? data->GetSkinById(skinId) : nullptr;
    if (!live) return;
    // Owned or out of trials meanwhile: the trial is no longer due.
    if (!m->CanTrySkin(characterIndex, skinId)) {
        engine::Debug::Log(fmt::format("[SkinSelectUI] trial of {0} no longer allowed", skinId));
        return;
    }
    const SkinInfo skin = *live;
    m->TrySkinAfterAd(characterIndex, skinId);
    // The key uses the rewarded character, not currentCharacterIndex, since the panel may have
    // moved to another character during the ad.
    temporaryUnlockedSkins.insert(fmt::format("{0}_{1}", characterIndex, skinId));
    UpdateSkinDetails();
    UpdateButtonStates();
    if (engine::ParticleSystem* p = unlockEffect.get()) p->Play();
    screens::Design(fmt::format("skin:adTrial:{0}:{1}:{2}",
                                skin.trialMode == SkinTrialMode::AdTrialOnce ? "once" : "unlimited",
                                characterIndex, skinId));
    engine::Debug::Log(
        fmt::format("[SkinSelectUI] trying skin {0} of character {1}", skinId, characterIndex));
}

// ---------------------------------------------------------------- filters and events

void SkinSelectUI::OnRarityFilterChanged(int) {
    // Reading the filters is left to GetFilteredSkins, so the new value is not needed here. The
    // same holds for the other two filter handlers.
    RefreshSkinList();
}

void SkinSelectUI::OnCollectionFilterChanged(int) {
    RefreshSkinList();
}

void SkinSelectUI::OnUnlockedOnlyToggleChanged(bool) {
    RefreshSkinList();
}

// Ignores unlocks for other characters. Details are redrawn explicitly because a rebuild that
// centres the already selected skin does not select it again.
void SkinSelectUI::OnSkinUnlocked(int characterIndex, const SkinInfo&) {
    if (characterIndex != currentCharacterIndex) return;
    RefreshUI();
    UpdateSkinDetails();
}

// A change of the worn skin affects just the select and next buttons, so the row is not rebuilt.
void SkinSelectUI::OnSkinSelected(int characterIndex, const SkinInfo&) {
    if (characterIndex != currentCharacterIndex) return;
    UpdateButtonStates();
}

// Progress is a fraction shown as a whole percentage: 0.456 becomes 46%. The count beside it is
// unlocked over total, such as 5/12, and ignores the filters.
void SkinSelectUI::RefreshProgress() {
    if (!currentSkinData) return;
    const float progress = currentSkinData->GetCollectionProgress();
    if (engine::Slider* s = collectionProgress.get()) s->SetValue(progress);
    if (engine::Text* t = collectionProgressText.get())
        t->text = fmt::format("{0}%", engine::Mathf::RoundToInt(progress * 100.0f));
    if (engine::Text* t = unlockedCountText.get()) {
        t->text = fmt::format("{0}/{1}", currentSkinData->GetUnlockedSkins().size(),
                              currentSkinData->skins.size());
    }
}

}  // namespace game
