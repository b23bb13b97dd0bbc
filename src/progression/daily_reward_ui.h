/*
 * Declares the widgets of a sign-in calendar and the screen that holds them. A day tile keeps its
 * reward and state and can report both through its click event, whose arguments have the same
 * types as the screen's day handler, so the screen can act on a tap without searching its tiles.
 * The screen's other handlers have signatures for claims, day counts and a failed time check, and
 * it keeps its subscriptions as members. Reward tiles are separate components, each with its own
 * item and quantity.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "items/game_item.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui/pointer_events.h"
#include "progression/daily_reward_system.h"

namespace engine {
class AudioClip;
class Button;
class Image;
class Localize;
class Text;
}  // namespace engine

namespace game {

// One reward tile: icon, quantity, quality colour and an optional bonus label.
class RewardItemUI : public engine::Script {
  public:
    // Declaring the copy constructor below takes away the implicit default one, so it has to be
    // asked for here.
    RewardItemUI() = default;
    RewardItemUI(const RewardItemUI& other);

    engine::Ref<engine::Image> backgroundImage;
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Text> quantityText;
    engine::Ref<engine::GameObject> glowEffect;
    engine::Ref<engine::GameObject> bonusLabel;
    engine::Ref<engine::Text> bonusLabelText;
    engine::Ref<engine::Image> bonusLabelBackground;
    // Plain members rather than constants, so one tile can carry different quality colours from
    // another. The components run from 0 to 1, with alpha last.
    engine::Color commonColor{0.8f, 0.8f, 0.8f, 1.0f};
    engine::Color uncommonColor{0.2f, 0.8f, 0.2f, 1.0f};
    engine::Color rareColor{0.2f, 0.5f, 1.0f, 1.0f};
    engine::Color epicColor{0.6f, 0.2f, 0.8f, 1.0f};
    engine::Color legendaryColor{1.0f, 0.6f, 0.0f, 1.0f};
    // Shared ownership keeps the item alive while the tile refers to it, and the const means the
    // tile cannot change it. It is null until something is assigned, with a quantity of 0.
    std::shared_ptr<const GameItem> currentItem;
    int currentQuantity = 0;

    void SetupWithRewardItem(const RewardItem* rewardItem);
    void Setup(std::shared_ptr<const GameItem> item, int quantity);
    void UpdateQualityDisplay(ItemQuality quality);
    engine::Color GetQualityColor(ItemQuality quality) const;
    // Returns a copy of the pointer, so the caller shares ownership and may keep the item after
    // the tile has moved on to another. Null if no item has been set.
    std::shared_ptr<const GameItem> GetItem() const { return currentItem; }
    int GetQuantity() const { return currentQuantity; }
    void SetBonusLabel(const std::string& labelText, const engine::Color& labelColor,
                       bool isLocked);

  private:
    void ShowQuantityAndQuality(int quantity, ItemQuality quality);
};

// One day of the calendar row.
class DayItemUI : public engine::Script, public engine::IPointerClickHandler {
  public:
    // The values are written out, so a conversion to int keeps its meaning if the names are
    // reordered. A new tile starts as Locked.
    enum class DayState { Locked = 0, Available = 1, Claimed = 2 };

    DayItemUI() = default;
    DayItemUI(const DayItemUI& other);

    engine::Ref<engine::Image> rewardIcon;
    engine::Ref<engine::Image> backgroundImage;
    engine::Ref<engine::GameObject> claimedCheckmark;
    engine::Ref<engine::GameObject> availableGlow;
    engine::Ref<engine::GameObject> lockIcon;
    engine::Ref<engine::GameObject> maskImage;
    engine::Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    // In 8-bit terms this is 255, 235, 4, since 235 / 255 is 0.9216 and 4 / 255 is 0.0157.
    // kExtraBonusColor below has the same value, so change both if they are meant to match.
    engine::Color availableColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    engine::Color claimedColor{0.5f, 0.5f, 0.5f, 1.0f};
    std::shared_ptr<DailyReward> reward;
    DayState state = DayState::Locked;
    // Carries the reward together with the state, so a listener needs no pointer back to the tile.
    engine::Event<const std::shared_ptr<DailyReward>&, DayState> OnDayClicked;

    void Setup(std::shared_ptr<DailyReward> dailyReward, DayState dayState);
    void UpdateDisplay();
    void UpdateStateDisplay();
    void OnPointerClick(engine::PointerEventData& data) override;
};

// The sign-in calendar screen: seven day tiles, the preview of the tapped day with its claim and
// video buttons, the list of what was just received and the clock warning.
class DailyRewardUI : public engine::Script {
  public:
    // Being static inline, it is one variable for the whole program although it is defined in a
    // header. It is empty until a screen is assigned.
    static inline engine::Ref<DailyRewardUI> Instance;
    // The label of the extra-bonus tiles and the extra-bonus text.
    static constexpr std::string_view kExtraBonusTerm = "DailyReward_ExtraBonus";
    static constexpr engine::Color kExtraBonusColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    static constexpr engine::Color kAdBonusColor{0.0f, 1.0f, 0.0f, 1.0f};

    DailyRewardUI() = default;
    DailyRewardUI(const DailyRewardUI& other);

    engine::Ref<engine::GameObject> rewardPanel;
    engine::Ref<engine::Transform> daysContainer;
    engine::Ref<engine::Localize> consecutiveDaysText;
    engine::Ref<engine::GameObject> rewardPreviewPanel;
    engine::Ref<engine::Localize> rewardTitleText;
    engine::Ref<engine::Localize> rewardDescriptionText;
    engine::Ref<engine::Transform> rewardItemsContainer;
    engine::Ref<engine::GameObject> rewardItemPrefab;
    engine::Ref<engine::Button> claimButton;
    engine::Ref<engine::Localize> claimButtonText;
    engine::Ref<engine::Button> adBonusButton;
    engine::Ref<engine::Localize> extraBonusText;
    engine::Ref<engine::GameObject> claimedPanel;
    engine::Ref<engine::Localize> claimedMessageText;
    engine::Ref<engine::Transform> claimedItemsContainer;
    engine::Ref<engine::Button> claimedOkButton;
    engine::Ref<engine::GameObject> warningPanel;
    engine::Ref<engine::Text> warningMessageText;
    engine::Ref<engine::Button> warningOkButton;
    engine::Ref<engine::Button> closeButton;
    std::shared_ptr<engine::AudioClip> openSound, closeSound, claimSound;
    std::vector<engine::Ref<DayItemUI>> dayItems;
    // The same pointer type as the tiles hold, so the screen can refer to the very object a tile
    // passed on, and not to a copy.
    std::shared_ptr<DailyReward> currentReward;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Show();
    void Hide();
    bool IsShown() const;
    void RefreshDailyRewards();
    void UpdateConsecutiveDaysText();
    void InitializeDayItems();
    void UpdateDayItem(DayItemUI& tile, const std::shared_ptr<DailyReward>& reward, int index,
                       int currentDay);
    void OnDayItemClicked(const std::shared_ptr<DailyReward>& reward, DayItemUI::DayState state);
    void ShowRewardPreview(const std::shared_ptr<DailyReward>& reward, bool canClaim,
                           DayItemUI::DayState state);
    void ShowRewardItems(const DailyReward& reward);
    static int GetRewardItemQuantity(const std::vector<RewardItem>* items, int itemId);
    void UpdateAdBonusButton();
    void ShowClaimedRewards(const DailyReward& reward, bool withExtraBonus, bool hasAdBonus);
    void ShowClaimedPanel();
    void ShowWarningPanel(const std::string& message);
    void UpdateExtraBonusDisplay();

    void OnClaimButtonClicked();
    void OnAdBonusButtonClicked();
    void OnClaimedOkClicked();
    void OnWarningOkClicked();
    // Adds nothing to Hide, so whatever closing must do belongs there and then also holds when
    // other code closes the screen.
    void OnCloseButtonClicked() { Hide(); }
    void OnAdCompleted();

    void OnDailyRewardClaimed(const std::shared_ptr<DailyReward>& reward, int consecutiveDays);
    void OnAdBonusRewardClaimed(const std::shared_ptr<DailyReward>& reward);
    void OnConsecutiveDaysUpdated(int days);
    void OnTimeValidationFailed();

  private:
    void SubscribeClaims();
    void UnsubscribeClaims();
    void PlayClip(const std::shared_ptr<engine::AudioClip>& clip);
    void AddTile(engine::Transform* container, const RewardItem& item);

    engine::Subscription claimed_, adClaimed_, daysUpdated_, timeFailed_;
    // A list, because the number of day tiles is known at run time only, unlike the four fixed
    // subscriptions above.
    std::vector<engine::Subscription> dayClicks_;
};

}  // namespace game
