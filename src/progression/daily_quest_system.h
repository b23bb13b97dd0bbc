#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/text_format.h"

namespace game {

enum class DailyQuestType { Kill = 0, Survive = 1, Eat = 2 };
const char* DailyQuestTypeName(DailyQuestType type);

struct DailyQuestDef {
    DailyQuestDef(DailyQuestType t, int target_, int coins, int gems)
        : type(t), target(target_), coinReward(coins), gemReward(gems) {}
    DailyQuestType type;
    int target;
    int coinReward;
    int gemReward;
};

// The day's three small tasks (defeat animals, stay alive, use food), their progress and claimed
// flags, kept per local calendar day in the store. Created before the first scene loads and kept
// for the whole run; every query brings the day up to date first.
class DailyQuestSystem : public engine::Script {
  public:
    static inline engine::Ref<DailyQuestSystem> Instance;
    static constexpr int SlotCount = 3;
    static constexpr std::string_view PrefsDate = "DailyQuest_Date";
    static constexpr std::string_view PrefsIds = "DailyQuest_Ids";
    static constexpr std::string_view PrefsProgress = "DailyQuest_Progress_";
    static constexpr std::string_view PrefsClaimed = "DailyQuest_Claimed_";
    static inline engine::StaticEvent<> OnQuestsChanged;

    std::array<DailyQuestDef, 3> pool{DailyQuestDef(DailyQuestType::Kill, 8, 100, 0),
                                      DailyQuestDef(DailyQuestType::Survive, 480, 120, 1),
                                      DailyQuestDef(DailyQuestType::Eat, 1, 80, 1)};
    // The quest of each slot, as an index into the pool (-1: none yet).
    std::array<int, 3> today{-1, -1, -1};
    std::array<int, 3> progress{};
    std::array<bool, 3> claimed{};
    std::optional<std::string> loadedDate;

    // Registers AutoCreate to run before the first scene loads.
    static void InstallStartupHook();
    static void AutoCreate();
    static DailyQuestSystem* EnsureExists();

    void EnsureToday();
    const DailyQuestDef* GetQuest(int slot);
    int GetProgress(int slot);
    bool IsClaimed(int slot);
    bool IsComplete(int slot);
    bool CanClaim(int slot);
    bool HasClaimable();
    bool HasRedDot() { return HasClaimable(); }
    bool HasIncomplete();
    int ClaimableCount();
    void AddProgress(DailyQuestType type, int amount);
    void SetProgress(DailyQuestType type, int value);
    bool Claim(int slot);

    void RollQuests(const std::string& dateKey);
    std::string SerializeIds() const;
    void LoadIds(const std::string& ids);
    const DailyQuestDef* FindDef(DailyQuestType type) const;
    int IndexOf(DailyQuestType type) const;
    // The day key: the local date as "yyyyMMdd".
    static std::string TodayKey();

    void Awake() override;
    void OnDestroy() override;

  private:
    static bool ValidSlot(int slot) { return slot >= 0 && slot < SlotCount; }
};

// Feeds the day's survival quest from the achievement tracker once a second of real time.
class DailyQuestTracker : public engine::Script {
  public:
    static inline engine::Ref<DailyQuestTracker> Instance;
    float nextSurviveSync = 0.0f;

    // Registers AutoCreate to run after the first scene has loaded.
    static void InstallStartupHook();
    static void AutoCreate();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

// Texts of the retention features: the term's translation in the current language, else the
// English fallback; Format fills "{0}" items and shows a malformed translation unformatted.
class DauRetentionLoc {
  public:
    DauRetentionLoc() = delete;
    static std::string Get(std::string_view term, std::string_view fallback);
    static std::string Format(std::string_view term, std::string_view fallback,
                              std::span<const engine::FormatArg> args);
    static std::string Format(std::string_view term, std::string_view fallback,
                              std::initializer_list<engine::FormatArg> args) {
        return Format(term, fallback,
                      std::span<const engine::FormatArg>(args.begin(), args.size()));
    }
};

}  // namespace game
