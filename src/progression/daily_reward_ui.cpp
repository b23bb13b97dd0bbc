/*
 * Draws the sign-in calendar, the preview of a day and the view of received rewards, and turns
 * button presses into claims on DailyRewardSystem. A click on a day tile raises the tile's event,
 * which opens the preview, and from there the player claims directly or through a rewarded ad. The
 * system answers a claim with events, and the handlers build the received view and redraw the
 * calendar from the stored streak. The ad path mutes those claim events while it makes two claims
 * in a row, then draws one combined view itself.
 */
#include "progression/daily_reward_ui.h"

#include "ads/mobile_ads_manager.h"
#include "core/audio_manager.h"
#include "items/item_manager.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/text_format.h"
#include "platform/ui/selectable.h"
#include "progression/screen_parts.h"
#include "screens/screen_calls.h"
#include "screens/start_scene_ui.h"

namespace game {

using screen_parts::SetActive;

namespace {

void ButtonSound() {
    if (AudioManager* audio = AudioManager::main.get()) audio->PlayButtonSound();
}
void SetTerm(const engine::Ref<engine::Localize>& label, const std::string& term) {
    if (engine::Localize* l = label.get()) l->SetTerm(term);
}
// The parameter component is created on first use and reused afterwards. OnLocalize follows the
// new value so that the label's text is rebuilt with it.
void SetParameter(const engine::Ref<engine::Localize>& label, const std::string& name,
                  const std::string& value) {
    engine::Localize* l = label.get();
    if (!l) return;
    engine::LocalizeParams* params = l->GetComponent<engine::LocalizeParams>();
    if (!params) params = l->gameObject()->AddComponent<engine::LocalizeParams>();
    params->SetParameterValue(name, value, true);
    l->OnLocalize();
}
std::string Translate(std::string_view term, std::string_view fallback) {
    return engine::LocalizationManager::GetTranslation(term, fallback);
}

}  // namespace

// ---------------------------------------------------------------- reward tile

RewardItemUI::RewardItemUI(const RewardItemUI& o)
    : Script(o),
      backgroundImage(o.backgroundImage),
      iconImage(o.iconImage),
      quantityText(o.quantityText),
      glowEffect(o.glowEffect),
      bonusLabel(o.bonusLabel),
      bonusLabelText(o.bonusLabelText),
      bonusLabelBackground(o.bonusLabelBackground),
      commonColor(o.commonColor),
      uncommonColor(o.uncommonColor),
      rareColor(o.rareColor),
      epicColor(o.epicColor),
      legendaryColor(o.legendaryColor),
      currentItem(o.currentItem),
      currentQuantity(o.currentQuantity) {}

// A value outside the four named cases gets the common colour.
engine::Color RewardItemUI::GetQualityColor(ItemQuality quality) const {
    switch (quality) {
        case ItemQuality::Uncommon:
            return uncommonColor;
        case ItemQuality::Rare:
            return rareColor;
        case ItemQuality::Epic:
            return epicColor;
        case ItemQuality::Legendary:
            return legendaryColor;
        default:
            return commonColor;
    }
}

void RewardItemUI::UpdateQualityDisplay(ItemQuality quality) {
    screen_parts::SetColor(backgroundImage, GetQualityColor(quality));
}

// Shared end of both setup methods, so tiles made from a reward entry and from a game item look
// alike.
void RewardItemUI::ShowQuantityAndQuality(int quantity, ItemQuality quality) {
    // A single item shows no number: 1 gives an empty text and 3 gives "x3".
    screen_parts::SetText(quantityText,
                          quantity < 2 ? std::string() : "x" + std::to_string(quantity));
    UpdateQualityDisplay(quality);
    // The glow depends on the numeric order of ItemQuality, so reordering its values changes which
    // tiles glow.
    SetActive(glowEffect, static_cast<int>(quality) > static_cast<int>(ItemQuality::Uncommon));
}

// Fills the tile from a reward entry, copying what it needs, so the pointer has to stay valid only
// during the call. It does not touch currentItem, which belongs to Setup. A null entry leaves the
// tile as it was.
void RewardItemUI::SetupWithRewardItem(const RewardItem* item) {
    if (!item) {
        engine::Debug::LogWarning("RewardItemUI: RewardItem 为空");
        return;
    }
    currentQuantity = item->quantity;
    if (engine::Image* icon = iconImage.get()) {
        if (item->icon) {
            icon->sprite = item->icon;
            icon->SetEnabled(true);
        } else {
            // Hides the image instead of clearing it, so a sprite left from the prefab or an
            // earlier setup is not shown for the wrong item.
            icon->SetEnabled(false);
            engine::Debug::LogWarning("RewardItemUI: no icon for item " +
                                      std::to_string(item->itemId));
        }
    }
    ShowQuantityAndQuality(item->quantity, item->quality);
}

void RewardItemUI::Setup(std::shared_ptr<const GameItem> item, int quantity) {
    if (!item) {
        engine::Debug::LogWarning("RewardItemUI: 道具为空");
        return;
    }
    // The parameter is empty after this move, so the lines below must read from currentItem.
    currentItem = std::move(item);
    currentQuantity = quantity;
    if (engine::Image* icon = iconImage.get()) {
        icon->sprite = currentItem->icon;
        icon->SetEnabled(currentItem->icon != nullptr);
    }
    ShowQuantityAndQuality(quantity, currentItem->quality);
}

// Shows the tag on a bonus tile. A locked bonus ignores the given colour, uses grey, and draws the
// icon at half opacity. Without a label object nothing changes, not even the icon.
void RewardItemUI::SetBonusLabel(const std::string& labelText, const engine::Color& labelColor,
                                 bool isLocked) {
    if (!bonusLabel) return;
    SetActive(bonusLabel, true);
    screen_parts::SetText(bonusLabelText, labelText);
    screen_parts::SetColor(bonusLabelBackground,
                           isLocked ? engine::Color{0.5f, 0.5f, 0.5f, 1.0f} : labelColor);
    if (engine::Image* icon = iconImage.get(); icon && isLocked) icon->color.a = 0.5f;
}

// ---------------------------------------------------------------- day tile

DayItemUI::DayItemUI(const DayItemUI& o)
    : Script(o),
      rewardIcon(o.rewardIcon),
      backgroundImage(o.backgroundImage),
      claimedCheckmark(o.claimedCheckmark),
      availableGlow(o.availableGlow),
      lockIcon(o.lockIcon),
      maskImage(o.maskImage),
      normalColor(o.normalColor),
      availableColor(o.availableColor),
      claimedColor(o.claimedColor),
      reward(o.reward),
      state(o.state) {}

// Both fields must be set before the redraw, which reads them instead of taking arguments. A null
// reward is stored too, and then the old picture stays and clicks do nothing.
void DayItemUI::Setup(std::shared_ptr<DailyReward> dailyReward, DayState dayState) {
    reward = std::move(dailyReward);
    state = dayState;
    UpdateDisplay();
}

void DayItemUI::UpdateDisplay() {
    if (!reward) return;
    // One icon stands for the whole day: the first plain item's. Day 2 lists coins before gems, so
    // it shows the coin icon.
    if (engine::Image* icon = rewardIcon.get(); icon && !reward->items.empty()) {
        const RewardItem& first = reward->items.front();
        std::shared_ptr<engine::Sprite> sprite = first.icon;
        // The item template serves as a fallback only for positive ids, because coins and gems are
        // not inventory items.
        if (!sprite && first.itemId > 0) {
            if (const ItemManager* items = ItemManager::Instance.get()) {
                if (auto item = items->GetItemTemplate(first.itemId)) sprite = item->icon;
            }
        }
        // With no sprite from either source, the image keeps the one it already has.
        if (sprite) icon->sprite = sprite;
    }
    UpdateStateDisplay();
}

// Any state that is neither claimed nor available is drawn as locked, with both the lock and the
// mask. Each part is switched on or off on every call, so a reused tile keeps nothing of its
// previous state.
void DayItemUI::UpdateStateDisplay() {
    const bool claimed = state == DayState::Claimed;
    const bool available = state == DayState::Available;
    screen_parts::SetColor(backgroundImage, claimed     ? claimedColor
                                            : available ? availableColor
                                                        : normalColor);
    SetActive(claimedCheckmark, claimed);
    SetActive(availableGlow, available);
    SetActive(lockIcon, !claimed && !available);
    screen_parts::SetColor(rewardIcon,
                           claimed ? engine::Color{1.0f, 1.0f, 1.0f, 0.7f} : engine::Color::white);
    SetActive(maskImage, !claimed && !available);
}

// The tile decides nothing itself: it passes its reward and drawn state to the subscriber, and the
// screen checks again whether a claim is possible.
void DayItemUI::OnPointerClick(engine::PointerEventData& /*data*/) {
    if (!reward) return;
    ButtonSound();
    OnDayClicked.Raise(reward, state);
}

// ---------------------------------------------------------------- screen

DailyRewardUI::DailyRewardUI(const DailyRewardUI& o)
    : Script(o),
      rewardPanel(o.rewardPanel),
      daysContainer(o.daysContainer),
      consecutiveDaysText(o.consecutiveDaysText),
      rewardPreviewPanel(o.rewardPreviewPanel),
      rewardTitleText(o.rewardTitleText),
      rewardDescriptionText(o.rewardDescriptionText),
      rewardItemsContainer(o.rewardItemsContainer),
      rewardItemPrefab(o.rewardItemPrefab),
      claimButton(o.claimButton),
      claimButtonText(o.claimButtonText),
      adBonusButton(o.adBonusButton),
      extraBonusText(o.extraBonusText),
      claimedPanel(o.claimedPanel),
      claimedMessageText(o.claimedMessageText),
      claimedItemsContainer(o.claimedItemsContainer),
      claimedOkButton(o.claimedOkButton),
      warningPanel(o.warningPanel),
      warningMessageText(o.warningMessageText),
      warningOkButton(o.warningOkButton),
      closeButton(o.closeButton),
      openSound(o.openSound),
      closeSound(o.closeSound),
      claimSound(o.claimSound) {}

void DailyRewardUI::Awake() {
    Instance = this;
}

// Connects buttons and system events once, then hides the three sub-panels so that the screen
// opens on the calendar alone.
void DailyRewardUI::Start() {
    engine::Ref<DailyRewardUI> self(this);
    auto bind = [&](const engine::Ref<engine::Button>& button, void (DailyRewardUI::*method)()) {
        if (engine::Button* b = button.get()) {
            // The listener holds a Ref instead of a raw pointer and looks it up on each click, so
            // a button that outlives this screen calls nothing.
            b->onClick.AddListener([self, method] {
                if (DailyRewardUI* ui = self.get()) (ui->*method)();
            });
        }
    };
    bind(closeButton, &DailyRewardUI::OnCloseButtonClicked);
    bind(claimButton, &DailyRewardUI::OnClaimButtonClicked);
    bind(claimedOkButton, &DailyRewardUI::OnClaimedOkClicked);
    bind(adBonusButton, &DailyRewardUI::OnAdBonusButtonClicked);
    bind(warningOkButton, &DailyRewardUI::OnWarningOkClicked);
    SubscribeClaims();
    // This callback and the claim callbacks capture a raw this, which is why OnDestroy must
    // release the subscriptions.
    daysUpdated_ = DailyRewardSystem::OnConsecutiveDaysUpdated.Subscribe(
        [this](int days) { OnConsecutiveDaysUpdated(days); });
    timeFailed_ =
        DailyRewardSystem::OnTimeValidationFailed.Subscribe([this] { OnTimeValidationFailed(); });
    SetActive(rewardPreviewPanel, false);
    SetActive(claimedPanel, false);
    SetActive(warningPanel, false);
    UpdateExtraBonusDisplay();
}

// Drops each subscription that captured this, including those on the day tiles, so a later event
// cannot reach a destroyed screen. Instance is cleared only if it still points here, which leaves
// a newer screen registered.
void DailyRewardUI::OnDestroy() {
    UnsubscribeClaims();
    daysUpdated_.Reset();
    timeFailed_.Reset();
    dayClicks_.clear();
    if (Instance.get() == this) Instance = nullptr;
}

// Kept apart from the other subscriptions because OnAdCompleted switches just these two off and on
// again around its claims.
void DailyRewardUI::SubscribeClaims() {
    claimed_ = DailyRewardSystem::OnDailyRewardClaimed.Subscribe(
        [this](const std::shared_ptr<DailyReward>& r, int days) { OnDailyRewardClaimed(r, days); });
    adClaimed_ = DailyRewardSystem::OnAdBonusRewardClaimed.Subscribe(
        [this](const std::shared_ptr<DailyReward>& r) { OnAdBonusRewardClaimed(r); });
}

void DailyRewardUI::UnsubscribeClaims() {
    claimed_.Reset();
    adClaimed_.Reset();
}

// Falls back to the button sound when no clip is set. Without an audio manager both ways stay
// silent.
void DailyRewardUI::PlayClip(const std::shared_ptr<engine::AudioClip>& clip) {
    AudioManager* audio = AudioManager::main.get();
    if (audio && clip) {
        audio->PlaySound(clip);
    } else {
        ButtonSound();
    }
}

// True only if the panel and its parents are active, so a panel under a hidden parent counts as
// not shown.
bool DailyRewardUI::IsShown() const {
    const engine::GameObject* panel = rewardPanel.get();
    return panel && panel->activeInHierarchy();
}

void DailyRewardUI::Show() {
    SetActive(rewardPanel, true);
    PlayClip(openSound);
    // Redraws on every opening, because the day may have changed while the panel was closed.
    RefreshDailyRewards();
}

void DailyRewardUI::Hide() {
    SetActive(rewardPanel, false);
    PlayClip(closeSound);
    // Closes the preview and the received view too, so the next opening does not start on an old
    // one.
    SetActive(rewardPreviewPanel, false);
    SetActive(claimedPanel, false);
    // Leaving the panel hands the screen back to the menu: the banner ad is requested at the top
    // again, and the main interface is shown.
    if (MobileAdsManager* ads = MobileAdsManager::Instance.get())
        ads->ShowBannerAds(engine::TextAnchor::UpperCenter);
    if (StartSceneUI* menu = StartSceneUI::main.get()) {
        // Showing the panel hid the character preview; the menu needs it back.
        menu->RestoreCharacters();
        menu->MainUiShow();
    }
}

void DailyRewardUI::UpdateConsecutiveDaysText() {
    const DailyRewardSystem* system = DailyRewardSystem::Instance.get();
    if (!system) return;
    SetParameter(consecutiveDaysText, "Num", std::to_string(system->ConsecutiveDays()));
}

// Redraws all the tiles from the stored streak and is safe to repeat, since the tiles are
// collected once and then only updated. Without a system or a container it does nothing.
void DailyRewardUI::RefreshDailyRewards() {
    const DailyRewardSystem* system = DailyRewardSystem::Instance.get();
    if (!system || !daysContainer) return;
    UpdateConsecutiveDaysText();
    const auto rewards = system->GetWeeklyRewards();
    // A stored streak above 6 counts modulo 7, as today's reward does.
    const int current = system->ConsecutiveDays() % 7;
    InitializeDayItems();
    // Stops at the shorter of the two lists, so spare tiles or spare rewards are left alone.
    for (std::size_t i = 0; i < rewards.size() && i < dayItems.size(); ++i) {
        if (DayItemUI* tile = dayItems[i].get())
            UpdateDayItem(*tile, rewards[i], static_cast<int>(i), current);
    }
}

// The tiles already exist as direct children of the container, and their order there is the day
// order: the first child with a DayItemUI becomes day 1. Children without that script are skipped
// and do not use up an index.
void DailyRewardUI::InitializeDayItems() {
    // Returning once tiles are known prevents a second subscription to the same tile, which would
    // handle each click twice.
    if (!dayItems.empty() || !daysContainer) return;
    engine::Transform* container = daysContainer.get();
    for (int i = 0; i < container->childCount(); ++i) {
        auto* tile = container->GetChild(i)->gameObject()->GetComponent<DayItemUI>();
        if (!tile) continue;
        dayItems.emplace_back(tile);
        dayClicks_.push_back(tile->OnDayClicked.Subscribe(
            [this](const std::shared_ptr<DailyReward>& r, DayItemUI::DayState s) {
                OnDayItemClicked(r, s);
            }));
    }
    engine::Debug::Log("DailyRewardUI: " + std::to_string(dayItems.size()) + " day tiles");
}

// Derives the state from the position relative to the streak. With a streak of 2 and a claim open,
// tiles 0 and 1 are claimed, tile 2 is available and tiles 3 to 6 are locked. After the claim the
// streak is 3, so tile 2 turns claimed and tile 3 stays locked until the next day.
void DailyRewardUI::UpdateDayItem(DayItemUI& tile, const std::shared_ptr<DailyReward>& reward,
                                  int index, int currentDay) {
    const DailyRewardSystem* system = DailyRewardSystem::Instance.get();
    DayItemUI::DayState state = DayItemUI::DayState::Locked;
    if (index < currentDay) {
        state = DayItemUI::DayState::Claimed;
    } else if (index == currentDay && system && system->CanClaimTodayReward()) {
        state = DayItemUI::DayState::Available;
    }
    tile.Setup(reward, state);
}

void DailyRewardUI::OnDayItemClicked(const std::shared_ptr<DailyReward>& reward,
                                     DayItemUI::DayState state) {
    const DailyRewardSystem* system = DailyRewardSystem::Instance.get();
    // Asks the system again, because the drawn state may be out of date by the time of the click.
    const bool canClaim =
        state == DayItemUI::DayState::Available && system && system->CanClaimTodayReward();
    ShowRewardPreview(reward, canClaim, state);
}

// Opens the preview for any clicked day, but offers the claim and ad buttons only for an available
// one. Without a panel or a reward it leaves currentReward unchanged.
void DailyRewardUI::ShowRewardPreview(const std::shared_ptr<DailyReward>& reward, bool canClaim,
                                      DayItemUI::DayState state) {
    if (!rewardPreviewPanel || !reward) return;
    SetActive(rewardPreviewPanel, true);
    currentReward = reward;
    SetParameter(rewardTitleText, "Num", std::to_string(reward->day));
    if (engine::Localize* desc = rewardDescriptionText.get()) {
        // The status line is needed only when there is nothing to claim. It then reads as locked
        // for a locked day and as claimed otherwise, which includes an available tile whose reward
        // was taken after it was drawn.
        const bool hidden = state == DayItemUI::DayState::Available && canClaim;
        desc->gameObject()->SetActive(!hidden);
        if (!hidden)
            desc->SetTerm(state == DayItemUI::DayState::Locked ? "DailyReward_Unlock"
                                                               : "DailyReward_Claimed");
    }
    ShowRewardItems(*reward);
    const bool claim = canClaim && state == DayItemUI::DayState::Available;
    if (engine::Button* b = claimButton.get()) {
        b->gameObject()->SetActive(claim);
        b->SetInteractable(claim);
    }
    SetTerm(claimButtonText, claim ? "Btn_Claim" : "Btn_Claimed");
    if (claim) {
        // The ad button has further conditions of its own, so a claimable day does not guarantee
        // that it appears.
        UpdateAdBonusButton();
    } else {
        screen_parts::SetObjectActive(adBonusButton, false);
    }
}

// Expects rewardItemPrefab to be set, which ShowRewardItems checks first. The tag is hidden
// because a preview lists plain items only.
void DailyRewardUI::AddTile(engine::Transform* container, const RewardItem& item) {
    engine::GameObject* tile = engine::Instantiate(rewardItemPrefab.get(), container);
    tile->SetActive(true);
    if (auto* ui = tile->GetComponent<RewardItemUI>()) {
        ui->SetupWithRewardItem(&item);
        SetActive(ui->bonusLabel, false);
    }
}

void DailyRewardUI::ShowRewardItems(const DailyReward& reward) {
    if (!rewardItemsContainer || !rewardItemPrefab) {
        engine::Debug::LogWarning("DailyRewardUI: rewardItemsContainer 或 rewardItemPrefab 未设置");
        return;
    }
    // Old tiles go first; otherwise each preview would add its items to those of the previous one.
    screen_parts::DiscardChildren(rewardItemsContainer.get());
    for (const RewardItem& item : reward.items) {
        // An item without an icon gets a log entry and no tile, so the preview can show fewer
        // tiles than the reward has items.
        if (!item.icon) {
            engine::Debug::LogWarning(*engine::FormatComposite(
                "DailyRewardUI: 道具 ID {0} ({1}) 没有配置图标", {item.itemId, item.itemName}));
            continue;
        }
        AddTile(rewardItemsContainer.get(), item);
    }
}

// Gives the quantity of the first matching entry, and 0 for a null list or an absent id.
int DailyRewardUI::GetRewardItemQuantity(const std::vector<RewardItem>* items, int itemId) {
    if (!items) return 0;
    for (const RewardItem& item : *items) {
        if (item.itemId == itemId) return item.quantity;
    }
    return 0;
}

// Shows the button only when both daily claims are still open and an ad is ready. The plain claim
// counts as well because OnAdCompleted makes it before the bonus, so the button disappears once
// the player has claimed without an ad.
void DailyRewardUI::UpdateAdBonusButton() {
    engine::Button* button = adBonusButton.get();
    if (!button) return;
    const DailyRewardSystem* system = DailyRewardSystem::Instance.get();
    MobileAdsManager* ads = MobileAdsManager::Instance.get();
    const bool shown = system && system->CanClaimAdBonus() && system->CanClaimTodayReward() &&
                       ads && ads->IsRewardAdReady();
    button->gameObject()->SetActive(shown);
}

// Builds the tiles of the received view in the order plain, extra, ad, and tags the two bonus
// groups. The flags only choose what is drawn; nothing is paid here. Day 7 with both flags gives 3
// + 3 + 2 = 8 tiles if each item has an icon. The caller opens the panel.
void DailyRewardUI::ShowClaimedRewards(const DailyReward& reward, bool withExtraBonus,
                                       bool hasAdBonus) {
    engine::Transform* container = claimedItemsContainer.get();
    if (!container || !rewardItemPrefab) return;
    screen_parts::DiscardChildren(container);
    int count = 0;
    // The label is passed as a pointer so that null can mean a plain item without a tag. The
    // strings below live until their loops end, which is long enough.
    auto add = [&](const RewardItem& item, const std::string* label, engine::Color color) {
        if (!item.icon) return;
        engine::GameObject* tile = engine::Instantiate(rewardItemPrefab.get(), container);
        tile->SetActive(true);
        // Counts created tiles, so items dropped for a missing icon are not in the logged number.
        ++count;
        auto* ui = tile->GetComponent<RewardItemUI>();
        if (!ui) return;
        ui->SetupWithRewardItem(&item);
        if (label) {
            ui->SetBonusLabel(*label, color, false);
        } else {
            SetActive(ui->bonusLabel, false);
        }
    };
    for (const RewardItem& item : reward.items)
        add(item, nullptr, {});
    if (withExtraBonus) {
        const std::string label = Translate(kExtraBonusTerm, "Daily bonus");
        for (const RewardItem& item : reward.extraBonusItems)
            add(item, &label, kExtraBonusColor);
    }
    if (hasAdBonus) {
        const std::string label = "AD";
        for (const RewardItem& item : reward.adBonusItems)
            add(item, &label, kAdBonusColor);
    }
    engine::Debug::Log("DailyRewardUI: " + std::to_string(count) + " reward tiles shown");
}

// Sets the message and swaps the panels but builds no tiles; those come from OnDailyRewardClaimed.
void DailyRewardUI::ShowClaimedPanel() {
    SetActive(claimedPanel, true);
    if (claimedMessageText && currentReward) SetTerm(claimedMessageText, "Successfully Claimed");
    SetActive(rewardPreviewPanel, false);
}

// Closes the preview as well, which takes the claim button away while the warning is up.
void DailyRewardUI::ShowWarningPanel(const std::string& message) {
    SetActive(warningPanel, true);
    screen_parts::SetText(warningMessageText, message);
    SetActive(rewardPreviewPanel, false);
}

void DailyRewardUI::UpdateExtraBonusDisplay() {
    SetTerm(extraBonusText, std::string(kExtraBonusTerm));
}

void DailyRewardUI::OnClaimButtonClicked() {
    DailyRewardSystem* system = DailyRewardSystem::Instance.get();
    if (!system) return;
    // The claim raises its event before it returns, so OnDailyRewardClaimed has already filled and
    // opened the received view here. What remains is the sound, the message and the ad button. A
    // claim refused because of the clock opens the warning panel through its own event.
    if (system->ClaimTodayReward()) {
        if (claimSound) PlayClip(claimSound);
        ShowClaimedPanel();
        RefreshDailyRewards();
        UpdateAdBonusButton();
    } else {
        engine::Debug::Log("领取失败");
    }
    ButtonSound();
}

void DailyRewardUI::OnAdBonusButtonClicked() {
    const DailyRewardSystem* system = DailyRewardSystem::Instance.get();
    if (!system) return;
    // Repeats the checks behind the button's visibility, since the day's claim or the ad may have
    // changed since it was drawn.
    if (!system->CanClaimTodayReward()) {
        engine::Debug::LogWarning("今天已经领取过奖励了");
        return;
    }
    MobileAdsManager* ads = MobileAdsManager::Instance.get();
    if (!ads || !ads->IsRewardAdReady()) {
        engine::Debug::Log("广告未准备好");
        return;
    }
    // Nothing is paid at this point; both rewards wait for OnAdCompleted.
    ads->ShowRewardedAd(AdCallback::Bind(this, &DailyRewardUI::OnAdCompleted, "DailyRewardUI"));
    ButtonSound();
    screens::Design("DailyReward:WatchAd");
}

// Pays the plain reward and the ad bonus for one day after the ad, then shows them in a single
// view. The plain claim goes first, and if it is refused the bonus is not attempted.
void DailyRewardUI::OnAdCompleted() {
    DailyRewardSystem* system = DailyRewardSystem::Instance.get();
    if (!system) return;
    // Must be read before the claim, which moves the streak on. At streak 0 this is day 1; after
    // the claim the streak is 1 and the same call would return day 2.
    std::shared_ptr<DailyReward> reward = system->GetTodayReward();
    if (!reward) {
        engine::Debug::LogError("无法获取今日奖励");
        return;
    }
    // The two claims must not draw the plain received view.
    UnsubscribeClaims();
    if (!system->ClaimTodayReward()) {
        engine::Debug::LogError("领取基础奖励失败");
        // Each way out after the mute has to subscribe again, or later claims would no longer open
        // the received view.
        SubscribeClaims();
        return;
    }
    // Passing the saved entry keeps the bonus on the same day as the plain reward; null would
    // select the next day's.
    const bool bonus = system->ClaimAdBonusReward(reward);
    SubscribeClaims();
    if (!bonus) {
        engine::Debug::LogError("领取广告奖励失败");
        return;
    }
    // Both flags are set because the plain claim has also paid the extra bonus.
    ShowClaimedRewards(*reward, true, true);
    SetTerm(claimedMessageText, "AdDailyReward");
    SetActive(rewardPreviewPanel, false);
    SetActive(claimedPanel, true);
    RefreshDailyRewards();
    screens::Design("DailyReward:AdClaimed:Day" + std::to_string(reward->day));
}

void DailyRewardUI::OnClaimedOkClicked() {
    SetActive(claimedPanel, false);
    ButtonSound();
}

void DailyRewardUI::OnWarningOkClicked() {
    SetActive(warningPanel, false);
    ButtonSound();
}

// Runs inside ClaimTodayReward, after the date and streak are stored, so the redraw already shows
// the day as claimed.
void DailyRewardUI::OnDailyRewardClaimed(const std::shared_ptr<DailyReward>& reward, int) {
    if (!reward) return;
    ShowClaimedRewards(*reward, true, false);
    SetActive(rewardPreviewPanel, false);
    SetActive(claimedPanel, true);
    RefreshDailyRewards();
}

// Handles ad bonus claims made outside OnAdCompleted, which mutes this handler and draws the same
// set of tiles itself.
void DailyRewardUI::OnAdBonusRewardClaimed(const std::shared_ptr<DailyReward>& reward) {
    if (!reward) return;
    ShowClaimedRewards(*reward, true, true);
    SetActive(rewardPreviewPanel, false);
    SetActive(claimedPanel, true);
    RefreshDailyRewards();
}

// Ignores the passed count and reads the stored one, which the system saves before it raises the
// event.
void DailyRewardUI::OnConsecutiveDaysUpdated(int) {
    UpdateConsecutiveDaysText();
}

// The system raises this both from its start-up check and from a refused claim, so the warning can
// appear without a button press.
void DailyRewardUI::OnTimeValidationFailed() {
    ShowWarningPanel("检测到时间异常，请确保设备时间设置正确！");
}

}  // namespace game
