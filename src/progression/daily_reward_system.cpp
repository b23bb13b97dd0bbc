/*
 * Builds a table of daily rewards, pays them out and keeps the player's sign-in progress in Prefs.
 * Awake builds the table and copies names and icons into it, and Start checks the clock. The
 * stored streak, taken modulo maxConsecutiveDays, picks the entry to pay, while two stored dates
 * limit the plain claim and the ad bonus to one each per day. A plain claim pays first, then
 * stores the date and the streak, and raises its events last, so listeners that read the system
 * back see the new state.
 */
#include "progression/daily_reward_system.h"

#include <map>

#include "core/analytics_manager.h"
#include "core/audio_manager.h"
#include "core/save_store.h"
#include "creatures/spawn_manager.h"
#include "items/enhanced_inventory.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/number_text.h"
#include "platform/prefs.h"
#include "platform/text_format.h"

namespace game {

using engine::DateTime;
using engine::Debug;
using engine::Prefs;

namespace {

// These three helpers leave name and icon empty; ApplyIconConfigs fills them in later from the
// configured entries.
RewardItem Coins(int n) {
    return {DailyRewardSystem::ITEM_ID_COIN, n, {}, nullptr, ItemQuality::Common};
}
RewardItem Gems(int n) {
    return {DailyRewardSystem::ITEM_ID_GEM, n, {}, nullptr, ItemQuality::Common};
}
RewardItem Item(int id, int n) {
    return {id, n, {}, nullptr, ItemQuality::Common};
}

// Returns the first match and does not add up repeated entries; an absent id gives 0.
int FirstQuantity(const std::vector<RewardItem>& items, int id) {
    for (const auto& i : items) {
        if (i.itemId == id) return i.quantity;
    }
    return 0;
}

// If the pattern cannot be formatted, the raw pattern is returned, so a bad pattern still gives
// readable text.
std::string Fill(std::string_view pattern, std::initializer_list<engine::FormatArg> args) {
    return engine::FormatComposite(pattern, args).value_or(std::string(pattern));
}

}  // namespace

int DailyReward::GetCoins() const {
    return FirstQuantity(items, DailyRewardSystem::ITEM_ID_COIN);
}
int DailyReward::GetGems() const {
    return FirstQuantity(items, DailyRewardSystem::ITEM_ID_GEM);
}
// Coins and gems carry negative ids, so the test for a positive id leaves just the inventory
// items, as copies.
std::vector<RewardItem> DailyReward::GetNormalItems() const {
    std::vector<RewardItem> out;
    for (const auto& i : items) {
        if (i.itemId > 0) out.push_back(i);
    }
    return out;
}

// ---------------------------------------------------------------- creation

void DailyRewardSystem::Awake() {
    // A second instance destroys its object and returns before it builds a calendar, so the first
    // one stays the shared instance.
    if (DailyRewardSystem* first = Instance.get(); first && first != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    // The calendar must exist before the icon step, because that step writes names and icons into
    // the calendar's items.
    BuildCalendar();
    ApplyIconConfigs();
}

// Clears the list first, so a repeated call does not append a second week. Position matters:
// GetTodayReward looks entries up by index, so day n must sit at index n - 1.
void DailyRewardSystem::BuildCalendar() {
    weeklyRewards.clear();
    // The three lists are the plain reward, the ad bonus and the extra bonus, in that order. A
    // plain claim pays the first and the third: on day 1 that is 100 + 50 = 150 coins and 3 + 2 =
    // 5 of item 1021. The ad bonus adds 50 coins and one more of that item.
    auto day = [&](int n, const char* name, const char* description, std::vector<RewardItem> items,
                   std::vector<RewardItem> ad, std::vector<RewardItem> extra) {
        auto r = std::make_shared<DailyReward>();
        r->day = n;
        r->rewardName = name;
        r->description = description;
        r->items = std::move(items);
        r->adBonusItems = std::move(ad);
        r->extraBonusItems = std::move(extra);
        weeklyRewards.push_back(std::move(r));
    };
    day(1, "新手礼包", "欢迎回来！", {Coins(100), Item(1021, 3)}, {Coins(50), Item(1021, 1)},
        {Coins(50), Item(1021, 2)});
    day(2, "钻石礼包", "珍贵的钻石！", {Coins(150), Gems(2)}, {Coins(80)}, {Coins(75), Gems(1)});
    day(3, "成长礼包", "快速升级！", {Coins(120), Item(1001, 3)}, {Coins(60), Item(1001, 2)},
        {Coins(60), Item(1001, 2)});
    day(4, "中期奖励", "坚持签到的奖励！", {Coins(200), Gems(2), Item(1021, 3)},
        {Coins(100), Item(1021, 2)}, {Coins(100), Gems(1), Item(1021, 2)});
    day(5, "补给礼包", "全面补给！", {Coins(180), Item(1001, 2), Item(1021, 2)},
        {Coins(90), Item(1001, 1), Item(1021, 1)}, {Coins(90), Item(1001, 1), Item(1021, 1)});
    day(6, "富足礼包", "明天是大奖日！", {Coins(300), Item(1002, 2)}, {Coins(150), Item(1002, 1)},
        {Coins(150), Item(1002, 1)});
    day(7, "传奇大奖", "一周签到大奖！恭喜坚持！", {Coins(500), Gems(6), Item(1003, 1)},
        {Coins(300), Item(1003, 1)}, {Coins(250), Gems(3), Item(1003, 1)});
    Debug::Log(
        Fill("DailyRewardSystem: 已加载 {0} 天奖励", {static_cast<int>(weeklyRewards.size())}));
}

void DailyRewardSystem::ApplyIconConfigs() {
    // Holds pointers into itemIconConfigs, so that vector must not change while the loops below
    // run.
    std::map<int, const ItemIconData*> byId;
    for (const auto& c : itemIconConfigs)
        byId.emplace(c.itemId, &c);  // the first entry of an id wins
    for (const auto& day : weeklyRewards) {
        for (auto* list : {&day->items, &day->adBonusItems, &day->extraBonusItems}) {
            for (RewardItem& item : *list) {
                auto it = byId.find(item.itemId);
                // An item without a config keeps its empty name and icon, and the reward panel
                // then makes no tile for it.
                if (it == byId.end()) continue;
                item.itemName = it->second->itemName;
                item.icon = it->second->icon;
                item.quality = it->second->quality;
            }
        }
    }
    Debug::Log(Fill("DailyRewardSystem: 已配置 {0} 个道具图标", {static_cast<int>(byId.size())}));
}

void DailyRewardSystem::Start() {
    if (!ValidateTime()) {
        Debug::LogWarning("DailyRewardSystem: 检测到时间异常");
        OnTimeValidationFailed.Raise();
    }
    CheckConsecutiveDays();
}

// ---------------------------------------------------------------- stored state

DateTime DailyRewardSystem::ReadStoredDate(std::string_view key) {
    // The earliest date lies before any real day, so a player with nothing stored can claim at
    // once.
    return engine::DeviceCulture::ParseDateTime(Prefs::GetString(key, ""))
        .value_or(DateTime::MinValue());
}

int DailyRewardSystem::ConsecutiveDays() const {
    // The clamp matters to the lookups below: % keeps the sign in C++, and a negative index would
    // pass their upper-bound test.
    return std::max(0, Prefs::GetInt(kConsecutiveDaysKey, 0));
}
void DailyRewardSystem::SetConsecutiveDays(int value) {
    Prefs::SetInt(kConsecutiveDaysKey, value);
}
DateTime DailyRewardSystem::LastClaimDate() const {
    return ReadStoredDate(kLastClaimDateKey);
}
void DailyRewardSystem::SetLastClaimDate(const DateTime& value) {
    Prefs::SetString(kLastClaimDateKey, engine::DeviceCulture::FormatDateTime(value));
}
DateTime DailyRewardSystem::LastAdBonusDate() const {
    return ReadStoredDate(kLastAdBonusDateKey);
}
void DailyRewardSystem::SetLastAdBonusDate(const DateTime& value) {
    Prefs::SetString(kLastAdBonusDateKey, engine::DeviceCulture::FormatDateTime(value));
}

bool DailyRewardSystem::CanClaimTodayReward() const {
    // Compares whole days, so the hour of the last claim does not matter. A stored date equal to
    // or later than today blocks the claim.
    return LastClaimDate().Date() < engine::DateTimeNow::Today();
}
bool DailyRewardSystem::CanClaimAdBonus() const {
    return LastAdBonusDate().Date() < engine::DateTimeNow::Today();
}

// With a cycle of 7, a streak of 0 gives index 0 (day 1) and a streak of 9 gives index 2 (day 3).
// Returns null when the cycle length is not positive or the table is too short for the index.
// Because a claim raises the streak, a call made after today's claim returns the following entry.
std::shared_ptr<DailyReward> DailyRewardSystem::GetTodayReward() const {
    if (maxConsecutiveDays <= 0) return nullptr;
    const int index = ConsecutiveDays() % maxConsecutiveDays;
    return index < static_cast<int>(weeklyRewards.size())
               ? weeklyRewards[static_cast<std::size_t>(index)]
               : nullptr;
}

std::shared_ptr<DailyReward> DailyRewardSystem::GetNextReward() const {
    if (maxConsecutiveDays <= 0) return nullptr;
    // Adds in 64 bits, so the largest int streak does not overflow. At the end of the cycle it
    // wraps: streak 6 gives 7 % 7 = 0, which is day 1.
    const int index = static_cast<int>((std::int64_t{ConsecutiveDays()} + 1) % maxConsecutiveDays);
    return index < static_cast<int>(weeklyRewards.size())
               ? weeklyRewards[static_cast<std::size_t>(index)]
               : nullptr;
}

// ---------------------------------------------------------------- clock check and streak

bool DailyRewardSystem::ValidateTime() {
    const double now = engine::DateTimeNow::UnixSeconds();
    const double stored = static_cast<double>(Prefs::GetFloat(kLastValidTimeKey, 0.0f));
    // A stored 0 means no time has been accepted yet, so there is nothing to compare with.
    if (stored != 0.0 && now < stored - 86400.0) {
        Debug::LogWarning(
            Fill("DailyRewardSystem: 时间校验失败 now={0} stored={1}", {now, stored}));
        return false;
    }
    // Reached only on success: a rejected clock leaves the old time in place, and the check keeps
    // failing until the clock is back within a day of it.
    Prefs::SetFloat(kLastValidTimeKey, static_cast<float>(now));
    return true;
}

void DailyRewardSystem::CheckConsecutiveDays() {
    const DateTime yesterday = engine::DateTimeNow::Today().AddDays(-1);
    if (LastClaimDate().Date() >= yesterday) return;
    OnConsecutiveDaysUpdated.Raise(ConsecutiveDays());
}

// ---------------------------------------------------------------- claims

bool DailyRewardSystem::ClaimTodayReward() {
    // The checks run before anything is paid or stored, so a refused claim changes neither the
    // balance nor the streak.
    if (!CanClaimTodayReward()) {
        Debug::Log("今天已经领取过奖励了");
        return false;
    }
    if (!ValidateTime()) {
        Debug::LogWarning("时间异常，无法领取奖励");
        OnTimeValidationFailed.Raise();
        return false;
    }
    const std::shared_ptr<DailyReward> reward = GetTodayReward();
    if (!reward) {
        Debug::LogError("无法获取今日奖励");
        return false;
    }
    GiveReward(*reward, false, false);
    GiveExtraBonus(*reward);
    // The date and the streak must be stored before the events below, since the panel redraws from
    // CanClaimTodayReward and ConsecutiveDays inside its handlers.
    SetLastClaimDate(engine::DateTimeNow::Today());
    int days = ConsecutiveDays() + 1;
    // Closes the cycle: with a length of 7, claiming at streak 6 gives 7, which is stored as 0, so
    // the next claim pays day 1 again.
    if (days >= maxConsecutiveDays) days = 0;
    SetConsecutiveDays(days);
    OnConsecutiveDaysUpdated.Raise(days);
    OnDailyRewardClaimed.Raise(reward, days);
    Debug::Log(Fill("DailyRewardSystem: 领取第 {0} 天奖励 {1}，连续签到 {2}",
                    {reward->day, reward->rewardName, days}));
    return true;
}

// A caller that has just made the plain claim should pass that day's reward. With null the entry
// comes from the current streak, which has already moved on by then.
bool DailyRewardSystem::ClaimAdBonusReward(std::shared_ptr<DailyReward> reward) {
    if (!CanClaimAdBonus()) {
        Debug::Log("今天已经领取过广告奖励了");
        return false;
    }
    if (!reward) reward = GetTodayReward();
    if (!reward) {
        Debug::LogError("无法获取今日奖励");
        return false;
    }
    GiveReward(*reward, true, false);
    SetLastAdBonusDate(engine::DateTimeNow::Today());
    OnAdBonusRewardClaimed.Raise(reward);
    Debug::Log(Fill("DailyRewardSystem: 领取第 {0} 天广告奖励", {reward->day}));
    return true;
}

// The ad flag wins if both flags are set. Only the plain reward plays the tip and the sound, so a
// claim that also pays bonuses shows the effect once.
void DailyRewardSystem::GiveReward(const DailyReward& reward, bool isAdBonus, bool isExtraBonus) {
    if (isAdBonus) {
        GiveRewardItems(reward.adBonusItems, "DailyRewardAd");
    } else if (isExtraBonus) {
        GiveRewardItems(reward.extraBonusItems, kExtraBonusSource);
    } else {
        GiveRewardItems(reward.items, "DailyReward");
        ShowRewardEffect(reward);
    }
}

void DailyRewardSystem::GiveExtraBonus(const DailyReward& reward) {
    GiveRewardItems(reward.extraBonusItems, kExtraBonusSource);
}

// Routes each entry by id: gems and coins go to the save store and are reported to analytics when
// a manager exists, and positive ids go to the inventory. Other ids are ignored. The source text
// labels the payment in the analytics events and the log.
void DailyRewardSystem::GiveRewardItems(const std::vector<RewardItem>& items,
                                        std::string_view source) {
    AnalyticsManager* analytics = AnalyticsManager::Instance.get();
    for (const RewardItem& item : items) {
        if (item.itemId == ITEM_ID_GEM) {
            SaveStore::AddGameGems(item.quantity);
            if (analytics)
                analytics->TrackEventResource(engine::FlowType::Source, "Gem",
                                              static_cast<float>(item.quantity), "Reward",
                                              std::string(source));
            Debug::Log(Fill("DailyRewardSystem: 钻石 +{0} ({1})", {item.quantity, source}));
        } else if (item.itemId == ITEM_ID_COIN) {
            SaveStore::AddGameCoins(item.quantity);
            if (analytics)
                analytics->TrackEventResource(engine::FlowType::Source, "Gold",
                                              static_cast<float>(item.quantity), "Reward",
                                              std::string(source));
            Debug::Log(Fill("DailyRewardSystem: 金币 +{0} ({1})", {item.quantity, source}));
        } else if (item.itemId > 0) {
            EnhancedInventory* inventory = EnhancedInventory::Instance.get();
            if (!inventory) continue;
            // The log reports the number that AddItem returns, which need not equal the requested
            // quantity.
            const int added = inventory->AddItem(item.itemId, item.quantity);
            Debug::Log(
                Fill("DailyRewardSystem: 道具 {0} +{1} ({2})", {item.itemId, added, source}));
        }
    }
}

void DailyRewardSystem::ShowRewardEffect(const DailyReward&) {
    if (SpawnManager* spawner = SpawnManager::Instance.get())
        spawner->SpawnTipsEffect("DailyReward");
    if (AudioManager* audio = AudioManager::main.get()) audio->PlaySound("DailyReward");
}

// Joins the plain items into one line, so day 2 reads "金币 x150, 钻石 x2". Bonus lists are not
// included, and a null reward gives an empty string.
std::string DailyRewardSystem::GetRewardPreviewText(const DailyReward* reward) const {
    if (!reward) return "";
    std::string out;
    for (const RewardItem& item : reward->items) {
        std::string phrase;
        if (item.itemId == ITEM_ID_GEM) {
            phrase = Fill("钻石 x{0}", {item.quantity});
        } else if (item.itemId == ITEM_ID_COIN) {
            phrase = Fill("金币 x{0}", {item.quantity});
        } else if (item.itemId > 0) {
            // Without a configured name the text falls back to the item id and carries no
            // quantity.
            phrase = item.itemName.empty() ? Fill("道具{0}", {item.itemId})
                                           : Fill("{0} x{1}", {item.itemName, item.quantity});
        } else {
            continue;
        }
        // The separator is added only after earlier text, so a skipped first entry leaves no
        // leading comma.
        if (!out.empty()) out += ", ";
        out += phrase;
    }
    return out;
}

}  // namespace game
