#pragma once

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/animal_types.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "progression/achievement_config.h"

namespace game {

// The one service that owns the achievements: loads the definitions, keeps the unfinished ones
// pending, re-checks them when something may have moved a counter, stores each status and
// progress, announces completions and pays claims. Lives for the whole run; the first instance
// wins and a later copy destroys its own object.
class AchievementSystem : public engine::Script {
  public:
    static constexpr int kExecutionOrder = -100;
    static constexpr std::string_view kConfigPath = "Configs/AchievementConfig";

    static inline engine::Ref<AchievementSystem> Instance;
    static inline engine::StaticEvent<const std::shared_ptr<AchievementData>&>
        OnAchievementCompleted;
    static inline engine::StaticEvent<const std::shared_ptr<AchievementData>&> OnAchievementClaimed;

    std::shared_ptr<AchievementConfig> config;
    std::vector<std::shared_ptr<AchievementData>> _pending;
    std::vector<std::string> _recentKillSpecies;
    float _recentKillStartTime = 0.0f;
    std::optional<std::set<std::string, std::less<>>> _bossKilledSpecies;

    using SpeciesList = std::span<const std::string_view>;
    static const std::array<std::string_view, 6> LandCarnivores;
    static const std::array<std::string_view, 12> LandHerbivores;
    static const std::array<std::string_view, 16> OceanCarnivores;
    static const std::array<std::string_view, 10> FlyAnimals;
    static const std::array<std::string_view, 25> LandAnimals;
    static const std::array<std::string_view, 31> AquaticAnimals;
    static const std::array<std::string_view, 9> AmphibianAnimals;
    static const std::array<std::string_view, 8> GiantAnimals;
    static const std::array<std::string_view, 5> TinyAnimals;

    AchievementSystem() = default;
    AchievementSystem(const AchievementSystem& other) : Script(other), config(other.config) {}

    const std::shared_ptr<AchievementConfig>& Config() const { return config; }
    static std::string StatusKey(std::string_view id);
    static std::string ProgressKey(std::string_view id);
    int GetStatus(std::string_view id) const;
    void SetStatus(std::string_view id, int status);
    int GetProgress(std::string_view id) const;
    void SetProgress(std::string_view id, int value);

    void CheckAllAchievements();
    int EvaluateProgress(const AchievementData& data) const;
    bool ClaimReward(std::string_view id);
    std::shared_ptr<AchievementData> GetAchievementData(std::string_view id);
    std::vector<std::shared_ptr<AchievementData>> GetAchievementsByCategory(
        AchievementCategory category) const;
    int GetCompletedCount() const;
    int GetTotalCount() const;

    // ---- progress rules ----
    int EvaluateHunting(const AchievementData& d) const;
    int EvaluateSurvival(const AchievementData& d) const;
    int EvaluateGrowth(const AchievementData& d) const;
    int EvaluateCollection(const AchievementData& d) const;
    int EvaluateSocial(const AchievementData& d) const;
    int EvaluateTypeExclusive(const AchievementData& d) const;
    int EvaluateAnimalKill(const AchievementData& d) const;
    int EvaluateHidden(const AchievementData& d) const;
    int EvaluateTypeKillAll(SpeciesList names) const { return CountKilledFromList(names); }
    int EvaluateTypeCodexComplete(AnimalType type) const;
    int EvaluateHidden_AllRounder() const;
    int EvaluateHidden_DietExpert() const;
    int EvaluateHidden_SocialHunter() const;
    int EvaluateHidden_CodexGrandmaster() const;
    static int CountKilledFromList(SpeciesList names);
    static bool HasKilledAnyFrom(SpeciesList names);

    // ---- counters ----
    static int KillElite();
    static int KillBoss();
    static int ReviveCount();
    static int MaxKillStreak();
    static float SurvivalMaxTime();

    // ---- hooks (each ends with a check) ----
    void OnEnemyKilled(const std::string& creatureName, AnimalLevel level);
    void OnLevelUp(int newLevel);
    void OnRevive();
    void OnKillStreak(int count);
    void OnSurvivalTimeUpdate(float seconds);
    void OnCodexDiscovered();
    void UpdateTypeExclusiveProgress(std::string_view id, int value);
    void UpdateHiddenProgress(std::string_view id, int value);

    void Awake() override;
    void OnDestroy() override;

  private:
    void BuildPending();
};

// Term text in the current language, or the English fallback.
class AchievementLocalization {
  public:
    AchievementLocalization() = delete;
    static std::string TermOrFallback(std::string_view term, std::string_view fallback);
};

// Keeper of the scene's achievement language source ("LexoAchievements"): kept across loads.
class AchievementLexoSourceLoader : public engine::Script {
  public:
    static inline engine::Ref<AchievementLexoSourceLoader> instance;
    void Awake() override;
    void OnDestroy() override;
};

// Calls the service when it exists (each caller skips a missing service).
inline void CheckAchievements() {
    if (AchievementSystem* a = AchievementSystem::Instance.get()) a->CheckAllAchievements();
}

}  // namespace game
