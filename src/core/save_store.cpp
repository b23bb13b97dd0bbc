/*
 * Keeps the player's progress and settings as key-value preferences, from currencies and levels to
 * timed boosts, skill records and the graphics tier. Stored values are read from Prefs on each
 * call, with a default for a missing key, and results such as MaxAttack() are computed from them
 * anew. The live component supplies build values and flushes Prefs on pause and quit. The first
 * LoadSkills() drops saved timers and later ones keep them. Tier-dependent tables are indexed
 * through GameQuality(), which may first detect and store a tier.
 */
#include "core/save_store.h"

#include "platform/ui/event_system.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>

#include "core/rpg/catalogue_error.h"
#include "core/save_store_format.h"
#include "core/skills/skills.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/number_text.h"
#include "platform/prefs.h"
#include "platform/time.h"

namespace game {
using engine::FloatText;
namespace {

using engine::Prefs;

// These texts are the storage format: changing one, even its spelling, makes values saved under
// the old key read as missing.
constexpr std::string_view kGameCoins = "GameCoins";
constexpr std::string_view kTotalCoinsEarned = "TotalCoinsEarned";
constexpr std::string_view kGameGems = "GameGems";
constexpr std::string_view kPlayerLevel = "PlayerLevel";
constexpr std::string_view kPlayerCurrentExp = "PlayerCurrentExp";
constexpr std::string_view kKillAll = "Game_Kill_All";
constexpr std::string_view kMusicValue = "MusicValue";
constexpr std::string_view kSoundValue = "SoundValue";
constexpr std::string_view kUserName = "UserName";
constexpr std::string_view kUserGender = "UserGender";
constexpr std::string_view kGameQuality = "Game_Quality";
constexpr std::string_view kQuestPoint = "QusetPoint";
constexpr std::string_view kQuestNew = "QusetNew";
constexpr std::string_view kStrengthValue = "StrengthValue";
constexpr std::string_view kStrengthTime = "StrengthTime";

constexpr int kDefaultCoins = 200;
constexpr int kMaxStrength = 100;

// Takes a 64-bit sum so that callers can add without overflow and only then narrow: 2147483647 + 1
// stays at 2147483647 instead of wrapping.
int Saturate(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

std::string AttLevelKey(int id) {
    return "AttLevel" + std::to_string(id);
}
std::string MapKey(int id) {
    return "Map_" + std::to_string(id);
}
std::string ItemEffectKey(ItemEffectType t) {
    // The key contains the type's name text, so changing that name would orphan boosts already
    // stored.
    return "ItemEffect_" + std::string(ItemEffectTypeName(t));
}

// The smallest float not below v, so a stored end never comes before the requested one.
// Non-finite values pass through (the store refuses them); finite values beyond the float range
// stick at the largest float.
float FloatNotBelow(double v) {
    if (!std::isfinite(v)) return static_cast<float>(v);
    if (v >= static_cast<double>(FLT_MAX)) return FLT_MAX;
    if (v <= -static_cast<double>(FLT_MAX)) return -FLT_MAX;
    float f = static_cast<float>(v);
    // The cast rounds to nearest and can land below v. Near 1.7e9 floats are 128 apart: 1700000010
    // casts to 1700000000, and one step up gives 1700000128.
    if (static_cast<double>(f) < v) f = std::nextafter(f, std::numeric_limits<float>::infinity());
    return f;
}

// The whole part must be one finite number.
int Tier() {
    // The result lies in 0..2, which lets it index the three-entry tables below. Reading it can
    // also write, as GameQuality() stores a tier it had to detect.
    return SaveStore::GameQuality();
}

}  // namespace

// ---------------------------------------------------------------- component

void SaveStore::Awake() {
    // The search includes this component itself, so a count of 1 means there is no other store.
    if (engine::FindObjectsOfType<SaveStore>(true).size() > 1) {
        // The first store already lives on; this one goes with its object.
        engine::Destroy(gameObject());
        // Leaves before instance is assigned, so it keeps pointing at the earlier store.
        return;
    }
    engine::DontDestroyOnLoad(this);
    instance = this;
}

void SaveStore::OnApplicationPause(bool paused) {
    // Mobile systems may end a suspended app without a quit callback, so the pause is the last
    // sure moment to write.
    if (paused) Prefs::Save();
}

void SaveStore::OnApplicationQuit() {
    Prefs::Save();
}

// ---------------------------------------------------------------- build values

AnimalType SaveStore::CurrentAnimalType() {
    const SaveStore* s = instance.get();
    return s ? s->BuildAnimalType : AnimalType::Land;
}

std::vector<std::string> SaveStore::CurrentEnemyNames() {
    const SaveStore* s = instance.get();
    return s ? s->BuildEnemyNames : std::vector<std::string>{};
}

int SaveStore::DefaultHealth() {
    const SaveStore* s = instance.get();
    // Both the store and its variable may be absent; 100 then keeps MaxHealth() usable.
    return s && s->DefaultHealthVar ? s->DefaultHealthVar->Value : 100;
}

float SaveStore::DefaultAttack() {
    const SaveStore* s = instance.get();
    return s && s->DefaultAttackVar ? s->DefaultAttackVar->Value : 10.0f;
}

int SaveStore::DefaultSpeed() {
    return 1;
}

bool SaveStore::IsMouseOveUGUI() {
    const engine::EventSystem* events = engine::EventSystem::current();
    const bool overUi = events && events->IsPointerOverGameObject();
    // Also true for half a second after the stamped time, wherever the pointer is: a stamp of 10.0
    // holds until 10.5.
    return overUi || engine::Time::time() - MoreCloseTime.get() < 0.5f;
}

// ---------------------------------------------------------------- currencies

void SaveStore::AddGameCoins(int Coins) {
    // Added in 64 bits and held at 0 or above, so spending more than the balance leaves 0 and no
    // debt. A new save starts from the default 200: adding 50 stores 250, and taking 500 stores 0.
    const std::int64_t balance = std::int64_t{GetGameCoins()} + Coins;
    Prefs::SetInt(kGameCoins, Saturate(std::max<std::int64_t>(0, balance)));
    // Only gains count towards the lifetime total; spending leaves it alone, and the starting 200
    // is not part of it.
    if (Coins > 0) {
        const std::int64_t total = std::int64_t{Prefs::GetInt(kTotalCoinsEarned, 0)} + Coins;
        Prefs::SetInt(kTotalCoinsEarned, Saturate(total));
    }
    // Raised after both writes, so a listener that reads the store sees the new values.
    OnCoinChanged.Raise();
}

int SaveStore::GetGameCoins() {
    return Prefs::GetInt(kGameCoins, kDefaultCoins);
}

void SaveStore::AddGameGems(int Gems) {
    // Same limits as for coins, but from a default of 0 and without a lifetime total.
    const std::int64_t balance = std::int64_t{GetGameGems()} + Gems;
    Prefs::SetInt(kGameGems, Saturate(std::max<std::int64_t>(0, balance)));
    OnGemChanged.Raise();
}

int SaveStore::GetGameGems() {
    return Prefs::GetInt(kGameGems, 0);
}

// ---------------------------------------------------------------- level, experience, attributes

int SaveStore::PlayerLevel() {
    return Prefs::GetInt(kPlayerLevel, 1);
}
void SaveStore::SetPlayerLevel(int value) {
    Prefs::SetInt(kPlayerLevel, value);
}
float SaveStore::PlayerCurrentExp() {
    return Prefs::GetFloat(kPlayerCurrentExp, 1.0f);
}
void SaveStore::SetPlayerCurrentExp(float value) {
    Prefs::SetFloat(kPlayerCurrentExp, value);
}
int SaveStore::KillEnemy() {
    return Prefs::GetInt(kKillAll, 0);
}
void SaveStore::SetKillEnemy(int value) {
    Prefs::SetInt(kKillAll, value);
}

int SaveStore::PlayerLevelExp(int level) {
    if (level <= 0) return 0;
    // Each level needs 720 more than the one before: level 1 needs 360, level 2 needs 1080 and
    // level 3 needs 1800.
    return Saturate(720 * std::int64_t{level} - 360);
}

float SaveStore::MaxExp() {
    return static_cast<float>(PlayerLevelExp(PlayerLevel()));
}

std::string SaveStore::ExperienceTextString() {
    return FloatText(PlayerCurrentExp()) + " / " + FloatText(MaxExp());
}

int SaveStore::GetAttributeLevel(int id) {
    return Prefs::GetInt(AttLevelKey(id), 1);
}

void SaveStore::UpgradeAttribute(int id) {
    // Raises the level only; it takes no coins, so the caller has to charge the price. A missing
    // key reads as 1, so the first upgrade stores 2.
    Prefs::SetInt(AttLevelKey(id), Saturate(std::int64_t{GetAttributeLevel(id)} + 1));
}

int SaveStore::GetAttUpgradeCoins(int index) {
    // Indices outside the table use its first or last price. The table must not be empty: last
    // would be -1 and the clamp bounds would be reversed.
    const int last = static_cast<int>(AttributesUpgradeCoins.size()) - 1;
    return AttributesUpgradeCoins[static_cast<std::size_t>(std::clamp(index, 0, last))];
}

int SaveStore::MaxHealth() {
    // A new save with the default health of 100 gives 3 * 1 + 15 * 1 + 100 = 118.
    return Saturate(3 * std::int64_t{GetAttributeLevel(0)} + 15 * std::int64_t{PlayerLevel()} +
                    DefaultHealth());
}

float SaveStore::MaxAttack() {
    // A new save with the default attack of 10 gives 10 + 1 + 1 + 2 = 14. The boost multiplies the
    // whole sum, so an active one makes it 21.
    const float base = DefaultAttack() + static_cast<float>(GetAttributeLevel(2)) +
                       static_cast<float>(PlayerLevel()) + 2.0f;
    return GetItemEffectMultiplier(ItemEffectType::BoostAttack) * base;
}

float SaveStore::MaxSpeed() {
    return GetItemEffectMultiplier(ItemEffectType::BoostSpeed) * SpeedModifier();
}

float SaveStore::SpeedModifier() {
    // The subtraction is done in 64 bits, so even the smallest stored level cannot overflow. Level
    // 11 with attribute 3 at 5 gives 1 + 0.025 + 0.05 = 1.075.
    const float levelsAboveFirst = static_cast<float>(std::int64_t{PlayerLevel()} - 1);
    return 1.0f + 0.005f * static_cast<float>(GetAttributeLevel(3)) + 0.005f * levelsAboveFirst;
}

// ---------------------------------------------------------------- timed item boosts

double SaveStore::GetCurrentTimestamp() {
    return engine::DateTimeNow::UnixSeconds();
}

void SaveStore::SetItemEffect(ItemEffectType effectType, float duration) {
    if (duration <= 0.0f) {
        // No length ends the boost: an end just before now, rather than a start of up to 128 s
        // that rounding up would give.
        const float now = FloatNotBelow(GetCurrentTimestamp());
        Prefs::SetFloat(ItemEffectKey(effectType),
                        std::nextafter(now, -std::numeric_limits<float>::infinity()));
        return;
    }
    // Rounded up: a float holds whole multiples of 128 s at present-day values, and rounding to
    // nearest could end a short boost before it starts.
    const double end = GetCurrentTimestamp() + static_cast<double>(duration);
    Prefs::SetFloat(ItemEffectKey(effectType), FloatNotBelow(end));
}

float SaveStore::GetItemEffectMultiplier(ItemEffectType effectType) {
    // A missing key reads as an end of 0, which is long past, so a boost that was never set is
    // off.
    const double end = Prefs::GetFloat(ItemEffectKey(effectType), 0.0f);
    if (GetCurrentTimestamp() >= end) return 1.0f;
    switch (effectType) {
        case ItemEffectType::BoostExpMultiplier:
        case ItemEffectType::BoostCoinMultiplier:
            return 2.0f;
        case ItemEffectType::BoostSpeed:
        case ItemEffectType::BoostAttack:
            return 1.5f;
        default:
            return 1.0f;
    }
}

bool SaveStore::IsItemEffectActive(ItemEffectType effectType) {
    // Relies on running boosts having a factor above 1; a type that falls to the default case of
    // that switch reads as inactive even while its time runs.
    return GetItemEffectMultiplier(effectType) > 1.0f;
}

float SaveStore::GetItemEffectRemainingTime(ItemEffectType effectType) {
    const double end = Prefs::GetFloat(ItemEffectKey(effectType), 0.0f);
    const double left = end - GetCurrentTimestamp();
    // Written as a negated test so that NaN also gives 0. The stored end was rounded up, so the
    // time left can exceed the duration that was set.
    if (!(left > 0.0)) return 0.0f;
    return static_cast<float>(std::min(left, static_cast<double>(FLT_MAX)));
}

// ---------------------------------------------------------------- skill records

void SaveStore::SaveSkills(const PlayerSkills& skills) {
    // Read once so that the ends in all records refer to the same moment. Remaining times become
    // absolute ends on this clock.
    const float now = engine::Time::time();
    for (std::size_t i = 0; i < skills.skills.size(); ++i) {
        const Skill& skill = skills.skills[i];
        std::string record;
        // A skill at level 0 stores an empty text, which overwrites whatever record the slot held
        // before.
        if (skill.level > 0) {
            record = SkillRecordText({skill.name, skill.level, now + skill.CastTimeRemaining(),
                                      now + skill.CooldownRemaining()});
        }
        Prefs::SetString("PlayerSkill" + std::to_string(i), record);
    }
}

void SaveStore::LoadSkills(PlayerSkills& skills) {
    for (std::size_t i = 0; i < skills.skills.size(); ++i) {
        const std::string key = "PlayerSkill" + std::to_string(i);
        const std::string text = Prefs::GetString(key, "");
        bool malformed = false;
        const std::optional<SkillRecord> record = ReadSkillRecord(text, &malformed);
        if (malformed) {
            engine::Debug::LogWarning("[SaveStore] skill record " + key + " \"" + text +
                                      "\" is not name_level_castEnd_cooldownEnd; skipped");
        }
        if (!record) continue;
        // Matched by the name in the record and not by slot number, so records still find their
        // skill after the list is reordered. A name no longer in the list is skipped.
        const int index = skills.GetSkillIndexByName(record->name);
        if (index < 0) continue;
        Skill& skill = skills.skills[static_cast<std::size_t>(index)];
        int maxLevel = 1;
        try {
            // At least 1, because std::clamp below needs its upper bound not to be under its lower
            // one. The lookup can throw a CatalogueError; that costs only this record and the loop
            // goes on.
            maxLevel = std::max(skill.maxLevel(), 1);
        } catch (const CatalogueError& e) {
            engine::Debug::LogWarning(std::string("[SaveStore] skill record ") + key +
                                      " skipped: " + e.what());
            continue;
        }
        // Stored levels are fitted to the current definition: 7 with a maximum of 5 loads as 5,
        // and 0 loads as 1.
        skill.level = std::clamp(record->level, 1, maxLevel);
        if (IsFirstLoadSkill.get()) {
            // The saved ends are points on the Time::time() clock of the session that wrote them,
            // so the first load does not carry them over.
            skill.castTimeEnd = 0.0f;
            skill.cooldownEnd = 0.0f;
            // The record is rewritten as well; otherwise a second load before the next save would
            // bring the old ends back.
            Prefs::SetString(key, SkillRecordText({skill.name, skill.level, 0.0f, 0.0f}));
        } else {
            skill.castTimeEnd = record->castEnd;
            skill.cooldownEnd = record->cooldownEnd;
        }
    }
    // Cleared after the whole loop, so every record of the first load is treated alike, and also
    // when no record was usable.
    IsFirstLoadSkill = false;
}

// ---------------------------------------------------------------- maps and positions

void SaveStore::UnlockMap(int mapId) {
    Prefs::SetInt(MapKey(mapId), 1);
}
int SaveStore::GetMapState(int mapId) {
    // Reads 0 until UnlockMap() has stored 1 for this id.
    return Prefs::GetInt(MapKey(mapId), 0);
}

void SaveStore::SaveVector3AsString(std::string_view key, const engine::Vector3& value) {
    Prefs::SetString(key, Vector3Text(value));
}

engine::Vector3 SaveStore::LoadVector3FromString(std::string_view key) {
    // A missing key goes through the same parser as a stored text, using "0,0,0".
    return ReadVector3Text(Prefs::GetString(key, "0,0,0"));
}

// ---------------------------------------------------------------- settings, profile, quests

float SaveStore::MusicValue() {
    return Prefs::GetFloat(kMusicValue, 1.0f);
}
void SaveStore::SetMusicValue(float value) {
    Prefs::SetFloat(kMusicValue, value);
}
float SaveStore::SoundValue() {
    return Prefs::GetFloat(kSoundValue, 1.0f);
}
void SaveStore::SetSoundValue(float value) {
    Prefs::SetFloat(kSoundValue, value);
}
std::string SaveStore::UserName() {
    return Prefs::GetString(kUserName, "");
}
void SaveStore::SetUserName(std::string_view value) {
    Prefs::SetString(kUserName, value);
}
// Stored inverted: 0 (also the missing key) is the first of the two choices.
bool SaveStore::UserGender() {
    return Prefs::GetInt(kUserGender, 0) == 0;
}
void SaveStore::SetUserGender(bool value) {
    Prefs::SetInt(kUserGender, value ? 0 : 1);
}
int SaveStore::QuestPoint() {
    // Limited on reading as well as on writing, so a negative number already in the store still
    // reads as 0.
    return std::max(0, Prefs::GetInt(kQuestPoint, 0));
}
void SaveStore::SetQuestPoint(int value) {
    Prefs::SetInt(kQuestPoint, std::max(0, value));
}
int SaveStore::QuestNew() {
    return Prefs::GetInt(kQuestNew, 0);
}
void SaveStore::SetQuestNew(int value) {
    Prefs::SetInt(kQuestNew, value);
}

// ---------------------------------------------------------------- graphics tier

int SaveStore::GameQuality() {
    // Must come before the key is read, since it may lower the stored tier or write the first one.
    MaybeRefreshDetectedQuality();
    if (Prefs::HasKey(kGameQuality)) return std::clamp(Prefs::GetInt(kGameQuality, 0), 0, 2);
    const int detected = DetectQualityLevel();
    Prefs::SetInt(kGameQuality, detected);
    return detected;
}

void SaveStore::SetGameQuality(int value) {
    Prefs::SetInt(kGameQuality, std::clamp(value, 0, 2));
    // Applied at once so that the frame cap follows the new tier.
    ApplyTargetFrameRate();
}

void SaveStore::MaybeRefreshDetectedQuality() {
    // A missing version reads as 0, so the check runs until 2 has been stored and is skipped from
    // then on.
    if (Prefs::GetInt(QualityDetectVersionKey, 0) > 1) return;
    const int detected = DetectQualityLevel();
    // An older stored tier is lowered to what this device can take, never raised.
    if (!Prefs::HasKey(kGameQuality) || Prefs::GetInt(kGameQuality, 0) > detected) {
        Prefs::SetInt(kGameQuality, detected);
    }
    // Once this is stored, a tier set above the detected one is no longer lowered.
    Prefs::SetInt(QualityDetectVersionKey, 2);
    Prefs::Save();
}

int SaveStore::DetectQualityLevel() {
    const int memory = engine::SystemInfo::systemMemorySize();
    // Little memory decides alone: below 4000 the tier is 0 whatever the other parts offer. A size
    // of 0 or less counts as unknown and goes on without memory points.
    if (memory > 0 && memory < 4000) return 0;
    int score = memory >= 8000 ? 2 : (memory >= 6000 ? 1 : 0);
    const int graphics = engine::SystemInfo::graphicsMemorySize();
    score += graphics >= 3000 ? 2 : (graphics >= 1500 ? 1 : 0);
    if (engine::SystemInfo::graphicsShaderLevel() >= 50) score += 1;
    if (engine::SystemInfo::processorCount() > 7) score += 1;
    // The score runs from 0 to 6: 5 and up is tier 2, 2 to 4 is tier 1. Memory 6000, graphics
    // 1500, shader level 45 and 8 processors score 1 + 1 + 0 + 1 = 3, so tier 1.
    if (score > 4) return 2;
    if (score > 1) return 1;
    return 0;
}

void SaveStore::ApplyTargetFrameRate() {
    // Vertical sync is switched off so that the target frame rate sets the pace.
    engine::QualitySettings::SetVSyncCount(0);
    engine::Application::SetTargetFrameRate(Tier() == 2 ? 60 : 30);
}

float SaveStore::OffscreenDespawnDistance() {
    // Indexed by tier, like the tables below; a further tier would need an entry in each of them
    // and wider clamps in GameQuality() and SetGameQuality().
    constexpr float kByTier[] = {80.0f, 140.0f, 200.0f};
    return kByTier[Tier()];
}

// Callers must test for the negative value before using the result as a duration.
float SaveStore::OffscreenHideWait() {
    constexpr float kByTier[] = {3.0f, 8.0f, -1.0f};  // -1: the creature's own wait
    return kByTier[Tier()];
}

float SaveStore::SpawnIntervalForQuality() {
    // Lower tiers wait longer between spawns, which adds to the smaller counts from
    // SpawnCountMultiplier().
    constexpr float kByTier[] = {25.0f, 20.0f, 15.0f};
    return kByTier[Tier()];
}

float SaveStore::SpawnCountMultiplier() {
    constexpr float kByTier[] = {0.5f, 0.75f, 1.0f};
    return kByTier[Tier()];
}

// ---------------------------------------------------------------- old stamina and attribute keys

int SaveStore::GetStrength() {
    return Prefs::GetInt(kStrengthValue, kMaxStrength);
}
int SaveStore::GetStrengthValue() {
    return GetStrength();
}
void SaveStore::SetStrengthValue(int value) {
    // Only the upper end is limited: 130 is stored as 100, while lower values are stored as given.
    Prefs::SetInt(kStrengthValue, std::min(value, kMaxStrength));
}

std::string SaveStore::getStrengthTime() {
    // The default "0" has no month part, unlike the text SetStrengthTime() writes, so a reader
    // must cope with both forms.
    return Prefs::GetString(kStrengthTime, "0");
}

void SaveStore::SetStrengthTime() {
    // The clock is read once, so month, day and time belong to the same moment even around
    // midnight.
    const engine::DateTime now = engine::DateTimeNow::Local();
    Prefs::SetString(kStrengthTime, std::to_string(now.month) + "-" +
                                        std::to_string(timeChangeToSecond(now.day, now.hour,
                                                                          now.minute, now.second)));
}

// This and the named levels below use keys of their own, apart from the numbered ones of
// GetAttributeLevel(), so setting them does not change MaxHealth() or MaxAttack().
int SaveStore::AttHealthLevel() {
    return Prefs::GetInt("AttHealthLevel", 1);
}
void SaveStore::SetAttHealthLevel(int value) {
    Prefs::SetInt("AttHealthLevel", value);
}
int SaveStore::AttDefenceLevel() {
    return Prefs::GetInt("AttDefenceLevel", 1);
}
void SaveStore::SetAttDefenceLevel(int value) {
    Prefs::SetInt("AttDefenceLevel", value);
}
int SaveStore::AttAttackLevel() {
    return Prefs::GetInt("AttAttackLevel", 1);
}
void SaveStore::SetAttAttackLevel(int value) {
    Prefs::SetInt("AttAttackLevel", value);
}
int SaveStore::AttSpeedLevel() {
    return Prefs::GetInt("AttSpeedLevel", 1);
}
void SaveStore::SetAttSpeedLevel(int value) {
    Prefs::SetInt("AttSpeedLevel", value);
}

int SaveStore::timeChangeToSecond(int day, int hour, int minute, int second) {
    return Saturate(std::int64_t{day} * 43200 + std::int64_t{hour} * 3600 +
                    std::int64_t{minute} * 60 + second);
}

// Ten million ticks of 100 ns make a second: 25000000 ticks give 2, and negative counts give 0.
float SaveStore::TimeTicksToSecond(std::int64_t ticks) {
    // Whole seconds: the tick count is divided as an integer.
    return std::max(0.0f, static_cast<float>(ticks / 10000000));
}

}  // namespace game
