/*
 * Reads the achievement and codex definitions from JSON and answers queries on them. The
 * registered reader fills the two lists entry by entry; the lookups by id and by creature name are
 * built from those lists afterwards, by Initialize or by the first single lookup. Queries by
 * category or type scan the lists directly. The entries also build and cache the names under which
 * their state is stored, so ids and creature names must be final before those keys are first asked
 * for.
 */
#include "progression/achievement_config.h"

#include <array>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/json_fields.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace game {

// An empty cache means "not built yet", which works because a built key always has its prefix: id
// "H001" gives "Achievement_H001_Status". A later change of achievementId does not reach the
// cached key.
const std::string& AchievementData::StatusKey() const {
    if (statusKey_.empty()) statusKey_ = "Achievement_" + achievementId + "_Status";
    return statusKey_;
}
const std::string& AchievementData::ProgressKey() const {
    if (progressKey_.empty()) progressKey_ = "Achievement_" + achievementId + "_Progress";
    return progressKey_;
}

// The limits are exclusive and tested from the top down: 801 is Legendary, 800 is Epic, 500 is
// Rare and 200 is still Common.
CodexRarity CodexAnimalData::Rarity() const {
    if (experience > 800) return CodexRarity::Legendary;
    if (experience > 500) return CodexRarity::Epic;
    if (experience > 200) return CodexRarity::Rare;
    return CodexRarity::Common;
}
const std::string& CodexAnimalData::StatusKey() const {
    if (statusKey_.empty()) statusKey_ = "Codex_" + creatureName + "_Status";
    return statusKey_;
}
const std::string& CodexAnimalData::DateKey() const {
    if (dateKey_.empty()) dateKey_ = "Codex_" + creatureName + "_Date";
    return dateKey_;
}

// Once both maps exist this returns at once, so entries added to the lists later are not found by
// id or name. Null entries and entries with an empty key are left out of the maps.
void AchievementConfig::Initialize() {
    if (_achievementLookup && _animalLookup) return;
    _achievementLookup.emplace();
    for (const auto& a : allAchievements) {
        if (a && !a->achievementId.empty()) (*_achievementLookup)[a->achievementId] = a;
    }
    _animalLookup.emplace();
    for (const auto& a : allAnimals) {
        if (a && !a->creatureName.empty()) (*_animalLookup)[a->creatureName] = a;
    }
}

std::shared_ptr<AchievementData> AchievementConfig::GetAchievement(std::string_view id) {
    if (!_achievementLookup) Initialize();
    // The map's std::less<> comparator lets find take the string_view without building a
    // std::string.
    auto it = _achievementLookup->find(id);
    return it == _achievementLookup->end() ? nullptr : it->second;
}

std::shared_ptr<CodexAnimalData> AchievementConfig::GetAnimal(std::string_view name) {
    if (!_animalLookup) Initialize();
    auto it = _animalLookup->find(name);
    return it == _animalLookup->end() ? nullptr : it->second;
}

// Goes through the list rather than the lookup, so the result keeps list order and includes
// entries that have no id or share one.
std::vector<std::shared_ptr<AchievementData>> AchievementConfig::GetAchievementsByCategory(
    AchievementCategory category) const {
    std::vector<std::shared_ptr<AchievementData>> out;
    for (const auto& a : allAchievements) {
        if (a && a->category == category) out.push_back(a);
    }
    return out;
}

std::vector<std::shared_ptr<CodexAnimalData>> AchievementConfig::GetAnimalsByType(
    AnimalType type) const {
    std::vector<std::shared_ptr<CodexAnimalData>> out;
    for (const auto& a : allAnimals) {
        if (a && a->animalType == type) out.push_back(a);
    }
    return out;
}

namespace {

using nlohmann::json;
using namespace engine::json_fields;

// ByName turns a position in this array into the enumerator of that value, so the order must
// follow AchievementCategory: "Growth" is at index 2, and Growth = 2. A new category needs its
// name at the matching place.
constexpr std::array<const char*, 11> kCategoryNames{
    "Hunting",       "Survival",       "Growth",       "Collection",         "Social",
    "LandExclusive", "OceanExclusive", "FlyExclusive", "AmphibianExclusive", "AnimalKill",
    "Hidden"};
// The same rule holds here and for kLevelNames: each position is cast straight to the enumeration.
constexpr std::array<const char*, 4> kAnimalTypeNames{"Land", "Aquatic", "Amphibians", "Fly"};
constexpr std::array<const char*, 3> kLevelNames{"Normal", "Elite", "Boss"};

template <class E, std::size_t N>
auto ByName(const std::array<const char*, N>& names) {
    // The lambda keeps a reference to the array, so the array must outlive it; the name tables
    // above have static storage. Matching is exact and case-sensitive, and an unknown name gives
    // an empty optional.
    return [&names](const std::string& s) -> std::optional<E> {
        for (std::size_t i = 0; i < N; ++i) {
            if (s == names[i]) return static_cast<E>(i);
        }
        return std::nullopt;
    };
}

void ReadAchievement(const json& j, AchievementData& a, const std::string& owner) {
    ReadString(j, "achievementId", a.achievementId);
    ReadString(j, "achievementName", a.achievementName);
    ReadString(j, "description", a.description);
    ReadEnum(j, "category", a.category, ByName<AchievementCategory>(kCategoryNames));
    ReadBool(j, "hasRequiredAnimalType", a.hasRequiredAnimalType);
    ReadEnum(j, "requiredAnimalType", a._requiredAnimalType, ByName<AnimalType>(kAnimalTypeNames));
    // Needs both the flag and the type read above. With the flag off the optional is left alone,
    // so the type value on its own sets no requirement.
    if (a.hasRequiredAnimalType) a.requiredAnimalType = a._requiredAnimalType;
    ReadInt(j, "targetValue", a.targetValue);
    ReadInt(j, "coinReward", a.coinReward);
    ReadInt(j, "diamondReward", a.diamondReward);
    ReadString(j, "titleReward", a.titleReward);
    ReadString(j, "frameReward", a.frameReward);
    ReadResource(j, "icon", a.icon, owner);
    ReadBool(j, "isHidden", a.isHidden);
    ReadString(j, "targetCreatureName", a.targetCreatureName);
    ReadEnum(j, "targetAnimalLevel", a.targetAnimalLevel, ByName<AnimalLevel>(kLevelNames));
    ReadBool(j, "hasTargetAnimalLevel", a.hasTargetAnimalLevel);
}

void ReadAnimal(const json& j, CodexAnimalData& a, const std::string& owner) {
    ReadString(j, "creatureName", a.creatureName);
    ReadString(j, "displayName", a.displayName);
    ReadEnum(j, "animalType", a.animalType, ByName<AnimalType>(kAnimalTypeNames));
    ReadString(j, "dietType", a.dietType);
    ReadString(j, "description", a.description);
    ReadString(j, "nameTerm", a.nameTerm);
    ReadString(j, "dietTerm", a.dietTerm);
    ReadString(j, "descriptionTerm", a.descriptionTerm);
    ReadFloat(j, "health", a.health);
    ReadFloat(j, "damage", a.damage);
    ReadFloat(j, "experience", a.experience);
    ReadInt(j, "coins", a.coins);
    ReadFloat(j, "hungerRate", a.hungerRate);
    ReadFloat(j, "thirstRate", a.thirstRate);
    ReadFloat(j, "staminaMax", a.staminaMax);
    ReadFloat(j, "staminaRegen", a.staminaRegen);
    ReadFloat(j, "airMax", a.airMax);
    ReadFloat(j, "airDegen", a.airDegen);
    ReadBool(j, "isSocialSpecies", a.isSocialSpecies);
    ReadResource(j, "illustration", a.illustration, owner);
}

// Each entry on its own: a bad one is left out with a warning, a null one kept as empty.
template <class T, class Read>
void ReadList(const json& j, const char* key, std::vector<std::shared_ptr<T>>& out, Read read) {
    // An absent key leaves the output list as it was.
    const json* list = Field(j, key);
    if (!list) return;
    if (!list->is_array()) Bad(key, "must be a list");
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& e = (*list)[i];
        // Names the entry in warnings and for resource loading, for example "allAnimals[2]". The
        // index is the one in the JSON, which can differ from the position in the output once an
        // entry has been skipped.
        const std::string owner = std::string(key) + "[" + std::to_string(i) + "]";
        if (e.is_null()) {
            out.push_back(nullptr);
            continue;
        }
        try {
            if (!e.is_object()) throw std::runtime_error("must be an object");
            auto item = std::make_shared<T>();
            read(e, *item, owner);
            // Added only after the whole entry was read, so an exception halfway through leaves no
            // partly filled item in the list.
            out.push_back(std::move(item));
        } catch (const std::exception& ex) {
            engine::Debug::LogWarning("[AchievementConfig] " + owner + " is skipped: " + ex.what());
        }
    }
}

}  // namespace

// The reader fills the lists but does not build the lookups; those come with Initialize or the
// first lookup.
void AchievementConfig::RegisterAssetType() {
    engine::AssetTypes::Register<AchievementConfig>(
        "AchievementConfig", [](const json& j, AchievementConfig& c) {
            ReadList(j, "allAchievements", c.allAchievements, ReadAchievement);
            ReadList(j, "allAnimals", c.allAnimals, ReadAnimal);
        });
}

}  // namespace game
