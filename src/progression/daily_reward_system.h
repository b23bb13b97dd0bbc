#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "items/game_item.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace game {

struct RewardItem {
    int itemId = 0;  // -1 coins, -2 gems, above 0 an inventory item
    int quantity = 0;
    std::string itemName;
    std::shared_ptr<engine::Sprite> icon;
    ItemQuality quality = ItemQuality::Common;
};

struct ItemIconData {
    int itemId = 0;
    std::string itemName;
    std::shared_ptr<engine::Sprite> icon;
    ItemQuality quality = ItemQuality::Common;
};

struct DailyReward {
    int day = 0;
    std::string rewardName;
    std::string description;
    std::vector<RewardItem> items;
    std::vector<RewardItem> adBonusItems;
    std::vector<RewardItem> extraBonusItems;

    int GetCoins() const;
    int GetGems() const;
    std::vector<RewardItem> GetNormalItems() const;
};

// The seven-day sign-in calendar: one plain claim per local day (with the day's extra bonus),
// one ad bonus per local day, a guard against the clock going back, and the events the panel,
// the start menu and the item services follow. A child of the item services' manager.
class DailyRewardSystem : public engine::Script {
  public:
    static inline engine::Ref<DailyRewardSystem> Instance;
    static constexpr int ITEM_ID_COIN = -1;
    static constexpr int ITEM_ID_GEM = -2;
    static constexpr std::string_view kConsecutiveDaysKey = "DailyReward_ConsecutiveDays";
    static constexpr std::string_view kLastClaimDateKey = "DailyReward_LastClaimDate";
    static constexpr std::string_view kLastAdBonusDateKey = "DailyReward_LastAdBonusDate";
    static constexpr std::string_view kLastValidTimeKey = "DailyReward_LastValidTime";
    // The analytics item id of the extra-bonus payments.
    static constexpr std::string_view kExtraBonusSource = "DailyRewardExtra";

    static inline engine::StaticEvent<const std::shared_ptr<DailyReward>&, int>
        OnDailyRewardClaimed;
    static inline engine::StaticEvent<int> OnConsecutiveDaysUpdated;
    static inline engine::StaticEvent<const std::shared_ptr<DailyReward>&> OnAdBonusRewardClaimed;
    static inline engine::StaticEvent<> OnTimeValidationFailed;

    std::vector<std::shared_ptr<DailyReward>> weeklyRewards;
    int maxConsecutiveDays = 7;
    std::vector<ItemIconData> itemIconConfigs;

    DailyRewardSystem() = default;
    DailyRewardSystem(const DailyRewardSystem& other)
        : Script(other),
          maxConsecutiveDays(other.maxConsecutiveDays),
          itemIconConfigs(other.itemIconConfigs) {}

    // A negative stored count reads 0.
    int ConsecutiveDays() const;
    void SetConsecutiveDays(int value);
    // The stored dates; an absent or unreadable text is the earliest date (never).
    engine::DateTime LastClaimDate() const;
    void SetLastClaimDate(const engine::DateTime& value);
    engine::DateTime LastAdBonusDate() const;
    void SetLastAdBonusDate(const engine::DateTime& value);
    bool CanClaimAdBonus() const;

    bool CanClaimTodayReward() const;
    std::shared_ptr<DailyReward> GetTodayReward() const;
    std::shared_ptr<DailyReward> GetNextReward() const;
    std::vector<std::shared_ptr<DailyReward>> GetWeeklyRewards() const { return weeklyRewards; }
    bool ClaimTodayReward();
    bool ClaimAdBonusReward(std::shared_ptr<DailyReward> reward = nullptr);
    void GiveReward(const DailyReward& reward, bool isAdBonus, bool isExtraBonus);
    void GiveExtraBonus(const DailyReward& reward);
    void GiveRewardItems(const std::vector<RewardItem>& items, std::string_view source);
    void ShowRewardEffect(const DailyReward& reward);
    std::string GetRewardPreviewText(const DailyReward* reward) const;

    bool ValidateTime();
    void CheckConsecutiveDays();
    void ApplyIconConfigs();

    // A stored date text read back (the fixed date form); the earliest date when unreadable.
    static engine::DateTime ReadStoredDate(std::string_view key);

    void Awake() override;
    void Start() override;

  private:
    void BuildCalendar();
};

}  // namespace game
