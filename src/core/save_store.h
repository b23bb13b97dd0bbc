/*
 * Declares the shared access point through which game code reads and writes player progress,
 * settings and state carried between scenes. Persisted values are reached through static
 * functions, while the per-run values are public and are read or assigned directly. The component
 * fields are the inspector side: they hold build settings, and the static functions named after
 * them let callers ask without finding the component. Coins and gems each have an event, so that a
 * display can react to a change instead of polling.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/animal_types.h"
#include "items/item_effect_type.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/per_run.h"
#include "platform/value_assets.h"

namespace game {

class PlayerSkills;

// The player's persisted values in the key-value store, the stats derived from them, the graphics
// tier and the per-run values that scenes hand to each other. Everything is static and works
// without a scene object; the component placed in the first scene carries the build values and
// flushes the store when the application pauses or quits.
class SaveStore : public engine::Script {
  public:
    // CurrentState starts at Control, which is 2, and not at the zero value Stand, so a
    // PlayerState that is merely zero-initialised means something different from the state a run
    // begins with.
    enum class PlayerState { Stand = 0, Agent = 1, Control = 2, Stop = 3 };

    // ---- component fields (set on the scene object) ----
    std::shared_ptr<engine::IntVar> DefaultHealthVar;
    // Like the other two shared pointers here, this is null until the scene object assigns an
    // asset, so a read has to allow for null.
    std::shared_ptr<engine::FloatVar> DefaultAttackVar;
    std::shared_ptr<engine::IntVar> DefaultSpeedVar;  // nothing reads it
    AnimalType BuildAnimalType = AnimalType::Land;
    std::vector<std::string> BuildEnemyNames;

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // ---- statics ----
    static inline engine::Ref<SaveStore> instance;
    // Carries no argument, so a listener has to call GetGameCoins to learn the balance.
    static inline engine::StaticEvent<> OnCoinChanged;
    static inline engine::StaticEvent<> OnGemChanged;

    // Coin price of the next attribute upgrade, by the attribute's current level.
    static constexpr std::array<int, 15> AttributesUpgradeCoins{
        0, 20, 40, 75, 130, 210, 350, 500, 750, 1000, 1300, 1600, 1900, 2200, 2500};
    // Part of the save format: once a value is stored under this text, changing the text makes the
    // old value unreachable.
    static constexpr std::string_view QualityDetectVersionKey = "Game_Quality_DetectV2";

    // ---- per-run values (never persisted) ----
    static inline engine::PerRun<bool> IsFirstLoad{true};
    static inline engine::PerRun<bool> IsShowAdsBefore{false};
    static inline engine::PerRun<bool> IsShowAdsStartScene{false};
    static inline engine::PerRun<bool> IsShowNativeMore{false};
    static inline engine::PerRun<float> MoreCloseTime{0.0f};
    static inline engine::PerRun<bool> isShowFullAds{false};
    static inline engine::PerRun<int> WeatherID{0};
    static inline engine::PerRun<bool> IsAutoWeather{true};
    static inline engine::PerRun<bool> Sound_state{false};
    static inline engine::PerRun<std::string> _sceneToLoad{std::string("StartScene")};
    static inline engine::PerRun<std::string> _previousScene{std::string()};
    static inline engine::PerRun<bool> IsFirstLoadSkill{true};
    static inline engine::PerRun<bool> IsShowStartMainPanel{false};
    static inline engine::PerRun<bool> isFirstShowRewardAds{true};
    static inline engine::PerRun<bool> isHomePostion{true};
    static inline engine::PerRun<bool> isFirstShowMoreGame{true};
    static inline engine::PerRun<bool> IsSavePlayerPostion{false};
    // The default vector is also a possible position in the world, so this value alone cannot tell
    // whether a scene has handed one over.
    static inline engine::PerRun<engine::Vector3> PlayerPos{engine::Vector3()};
    static inline engine::PerRun<int> SelectedSceneID{0};
    static inline engine::PerRun<engine::Rect> SafeArea{engine::Rect()};
    static inline engine::PerRun<int> ShowAdsCount{0};
    static inline engine::PerRun<PlayerState> CurrentState{PlayerState::Control};

    // ---- build values and pointer state ----
    static AnimalType CurrentAnimalType();
    // Returns the list by value, so a caller may change its copy without touching BuildEnemyNames.
    // Keep the result when looping instead of calling again for each element.
    static std::vector<std::string> CurrentEnemyNames();
    static int DefaultHealth();
    static float DefaultAttack();
    static int DefaultSpeed();
    static bool IsMouseOveUGUI();

    // ---- currencies ----
    static void AddGameCoins(int Coins);
    static int GetGameCoins();
    static void AddGameGems(int Gems);
    static int GetGameGems();

    // ---- level, experience, kills, attributes ----
    static int PlayerLevel();
    static void SetPlayerLevel(int value);
    static float PlayerCurrentExp();
    static void SetPlayerCurrentExp(float value);
    static int KillEnemy();
    static void SetKillEnemy(int value);
    static int PlayerLevelExp(int level);
    static float MaxExp();
    static std::string ExperienceTextString();
    static int GetAttributeLevel(int id);
    static void UpgradeAttribute(int id);
    // The price table AttributesUpgradeCoins has 15 entries, so its valid indices run from 0 to
    // 14: index 3 holds 75 and index 14 holds 2500.
    static int GetAttUpgradeCoins(int index);
    static int MaxHealth();
    static float MaxAttack();
    static float MaxSpeed();
    static float SpeedModifier();

    // ---- timed item boosts ----
    static double GetCurrentTimestamp();
    // The duration is a float but GetCurrentTimestamp returns a double. Sums of the two belong in
    // double, because a float cannot hold every whole number above 16,777,216 and a large clock
    // value would lose its small steps.
    static void SetItemEffect(ItemEffectType effectType, float duration);
    static float GetItemEffectMultiplier(ItemEffectType effectType);
    static bool IsItemEffectActive(ItemEffectType effectType);
    static float GetItemEffectRemainingTime(ItemEffectType effectType);

    // ---- skill records ("PlayerSkill" + index) ----
    static void SaveSkills(const PlayerSkills& skills);
    static void LoadSkills(PlayerSkills& skills);

    // ---- maps and positions ----
    static void UnlockMap(int mapId);
    static int GetMapState(int mapId);
    static void SaveVector3AsString(std::string_view key, const engine::Vector3& value);
    // ReadVector3Text, the reader for this text form, answers the zero vector for empty or
    // malformed text too, so a zero result does not prove that zero was saved.
    static engine::Vector3 LoadVector3FromString(std::string_view key);

    // ---- settings, profile, quest badges ----
    static float MusicValue();
    static void SetMusicValue(float value);
    static float SoundValue();
    static void SetSoundValue(float value);
    static std::string UserName();
    static void SetUserName(std::string_view value);
    static bool UserGender();
    static void SetUserGender(bool value);
    static int QuestPoint();
    static void SetQuestPoint(int value);
    static int QuestNew();
    static void SetQuestNew(int value);

    // ---- graphics tier ----
    static int GameQuality();
    static void SetGameQuality(int value);
    static void MaybeRefreshDetectedQuality();
    static int DetectQualityLevel();
    static void ApplyTargetFrameRate();
    static float OffscreenDespawnDistance();
    static float OffscreenHideWait();
    static float SpawnIntervalForQuality();
    static float SpawnCountMultiplier();

    // ---- old stamina and attribute keys, kept readable and writable ----
    static int GetStrength();
    static int GetStrengthValue();
    static void SetStrengthValue(int value);
    static std::string getStrengthTime();
    static void SetStrengthTime();
    static int AttHealthLevel();
    static void SetAttHealthLevel(int value);
    static int AttDefenceLevel();
    static void SetAttDefenceLevel(int value);
    static int AttAttackLevel();
    static void SetAttAttackLevel(int value);
    static int AttSpeedLevel();
    static void SetAttSpeedLevel(int value);
    static int timeChangeToSecond(int day, int hour, int minute, int second);
    // The result is a float, so above 16,777,216 seconds, about 194 days, neighbouring whole
    // seconds can no longer be told apart.
    static float TimeTicksToSecond(std::int64_t ticks);
};

}  // namespace game
