#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/animal_types.h"
#include "platform/assets.h"

namespace game {

enum class AchievementCategory {
    Hunting = 0,
    Survival = 1,
    Growth = 2,
    Collection = 3,
    Social = 4,
    LandExclusive = 5,
    OceanExclusive = 6,
    FlyExclusive = 7,
    AmphibianExclusive = 8,
    AnimalKill = 9,
    Hidden = 10,
};

enum class AchievementStatus { Locked = 0, InProgress = 1, Completed = 2, Claimed = 3 };

// One achievement: the rule it counts by (category and id), its target and its reward.
class AchievementData : public engine::Asset {
  public:
    std::string achievementId;
    std::string achievementName;
    std::string description;
    AchievementCategory category = AchievementCategory::Hunting;
    std::optional<AnimalType> requiredAnimalType;  // editor copy of the next two; not read
    bool hasRequiredAnimalType = false;
    AnimalType _requiredAnimalType = AnimalType::Land;
    int targetValue = 0;
    int coinReward = 0;
    int diamondReward = 0;
    std::string titleReward;
    std::string frameReward;
    std::shared_ptr<engine::Sprite> icon;
    bool isHidden = false;
    std::string targetCreatureName;
    AnimalLevel targetAnimalLevel = AnimalLevel::Normal;  // editor field
    bool hasTargetAnimalLevel = false;                    // editor field

    std::optional<AnimalType> GetRequiredAnimalType() const {
        if (hasRequiredAnimalType) return _requiredAnimalType;
        return std::nullopt;
    }

    // The store keys of this achievement, built once.
    const std::string& StatusKey() const;
    const std::string& ProgressKey() const;

  private:
    mutable std::string statusKey_, progressKey_;
};

enum class CodexStatus { Undiscovered = 0, Discovered = 1, DetailUnlocked = 2 };
enum class CodexRarity { Common = 0, Rare = 1, Epic = 2, Legendary = 3 };

// One codex entry: a species with its shown figures.
class CodexAnimalData : public engine::Asset {
  public:
    std::string creatureName;
    std::string displayName;
    AnimalType animalType = AnimalType::Land;
    std::string dietType;
    std::string description;
    std::string nameTerm, dietTerm, descriptionTerm;
    float health = 0, damage = 0, experience = 0;
    int coins = 0;
    float hungerRate = 0, thirstRate = 0;
    float staminaMax = 0, staminaRegen = 0;
    float airMax = 0, airDegen = 0;
    bool isSocialSpecies = false;  // editor field
    std::shared_ptr<engine::Sprite> illustration;

    CodexRarity Rarity() const;
    const std::string& StatusKey() const;
    const std::string& DateKey() const;

  private:
    mutable std::string statusKey_, dateKey_;
};

// The achievement definitions and the codex entries, in one asset. Read from JSON of type
// "AchievementConfig": {"allAchievements": [{"achievementId": "H001", "category": "Hunting",
// "targetValue": 1, ...}], "allAnimals": [{"creatureName": "Wolf", "animalType": "Land",
// "dietType": "Carnivore", ...}]}, fields named as the C++ fields, enumerations by name. An entry
// with a wrong-typed field is skipped with a warning; a null entry stays as an empty place.
class AchievementConfig : public engine::Asset {
  public:
    std::vector<std::shared_ptr<AchievementData>> allAchievements;
    std::vector<std::shared_ptr<CodexAnimalData>> allAnimals;

    // Builds both lookups when either is missing; later entries of one key replace earlier ones.
    void Initialize();
    std::shared_ptr<AchievementData> GetAchievement(std::string_view id);
    std::shared_ptr<CodexAnimalData> GetAnimal(std::string_view creatureName);
    std::vector<std::shared_ptr<AchievementData>> GetAchievementsByCategory(
        AchievementCategory category) const;
    std::vector<std::shared_ptr<CodexAnimalData>> GetAnimalsByType(AnimalType type) const;

    static void RegisterAssetType();

  private:
    std::optional<std::map<std::string, std::shared_ptr<AchievementData>, std::less<>>>
        _achievementLookup;
    std::optional<std::map<std::string, std::shared_ptr<CodexAnimalData>, std::less<>>>
        _animalLookup;
};

}  // namespace game
