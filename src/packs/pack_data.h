#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class AnimalController;
class Transform;
}  // namespace engine

namespace game {

class AnimalStats;

enum class PackRole : int {
    Alpha = 0,
    Beta = 1,
    Mate = 2,
    Hunter = 3,
    Guardian = 4,
    Scout = 5,
    Juvenile = 6,
    Elder = 7,
};

enum class AgeStage : int {
    Newborn = 0,
    Juvenile = 1,
    Adult = 2,
    Elder = 3,
};

const char* PackRoleName(PackRole role);
const char* AgeStageName(AgeStage stage);

// The pack tuning asset ("PackConfig" in data/). Values that would stall a repeating job are
// mended when the asset is read (see Sanitize).
class PackConfig : public engine::Asset {
  public:
    int minPackSize = 3;
    int maxPackSize = 12;
    float territoryRadiusPerMember = 15.0f;
    float breedingCooldown = 180.0f;
    int maxOffspringPerBreeding = 3;
    float offspringSurvivalRate = 0.85f;
    float minCohesionForBreeding = 50.0f;
    float gameTimeScale = 0.1f;
    float juvenileGrowthDuration = 5.0f;
    float newbornSizeRatio = 0.4f;
    float juvenileSizeRatio = 0.75f;
    float newbornToJuvenileAge = 7.0f;
    float juvenileToAdultAge = 30.0f;
    float adultToElderAge = 180.0f;
    std::vector<std::string> socialSpecies{"Wolf", "Lion", "Elephant"};
    int maxActivePacks = 5;
    float updateInterval = 1.0f;
    bool enableAutoPackDetection = true;
    float autoDetectionInterval = 15.0f;
    float autoDetectionMaxDistance = 80.0f;

    bool IsSocialSpecies(const std::string& species) const;
    AgeStage GetAgeStage(float age) const;
    float GetSizeRatio(AgeStage stage) const;

    // Mends every value a job cannot run with, one warning each: a job interval of 0 or less
    // (or not a number) gets its default, a largest litter below 1 becomes 1. Answers how many.
    int Sanitize();
    // Reads the asset's members over the defaults; wrong types keep the default with a warning.
    static void ReadJson(const nlohmann::json& j, PackConfig& config);
};

class PackMember;

// One pack (a wild pack or the player's family). Held by the registry; members hold it too.
class PackData {
  public:
    PackData();

    std::string packID;
    std::string packName;
    std::string species;
    std::shared_ptr<PackMember> leader;
    std::vector<std::shared_ptr<PackMember>> members;
    engine::Vector3 territoryCenter;
    float territoryRadius = 0.0f;
    engine::Vector3 nestPosition;
    float cohesion = 100.0f;
    int dominanceLevel = 1;
    float lastBreedingTime = 0.0f;
    float creationTime = -1.0f;
    bool isPlayerFamily = false;
    engine::Ref<engine::Transform> sharedTarget;
    float sharedTargetSetTime = 0.0f;
    std::shared_ptr<PackMember> targetDiscoverer;

    void Initialize();
    bool IsInProtectionPeriod(float duration) const;
    int GetAliveCount() const;
    int GetAdultCount() const;
    std::vector<std::shared_ptr<PackMember>> GetMembersByRole(PackRole role) const;
    void RemoveDeadMembers();
    bool IsInTerritory(const engine::Vector3& position) const;
    float GetAverageLoyalty() const;
    void UpdateCohesion();
    void SetSharedTarget(engine::Transform* target, const std::shared_ptr<PackMember>& discoverer);
    void ClearSharedTarget();
    bool HasValidSharedTarget(float maxAge);
    engine::Transform* GetSharedTarget();
    void AlertAllMembers(engine::Transform* target);
};

// One creature's membership of a pack.
class PackMember {
  public:
    PackMember();

    std::string memberID;
    engine::Ref<engine::Transform> transform;
    engine::Ref<engine::AnimalController> mAnimal;
    engine::Ref<AnimalStats> animalStats;
    PackRole role = PackRole::Alpha;
    float loyalty = 100.0f;
    // Weak: a young's record must not keep its parents' records (which list it) alive.
    std::weak_ptr<PackMember> parent1;
    std::weak_ptr<PackMember> parent2;
    std::vector<std::shared_ptr<PackMember>> offspring;
    float age = 30.0f;
    AgeStage ageStage = AgeStage::Adult;
    float lastBreedingTime = 0.0f;
    engine::Vector3 adultBaseScale = engine::Vector3(1.0f, 1.0f, 1.0f);
    bool keepCubForm = false;
    float hunger = 100.0f;

    bool IsAlive() const;
    std::vector<std::shared_ptr<PackMember>>& Offspring() { return offspring; }
    bool CanBreed(float currentTime, float cooldown) const;
};

// One running alpha duel.
class DuelData {
  public:
    std::shared_ptr<PackMember> challenger;
    std::shared_ptr<PackMember> alpha;
    std::shared_ptr<PackData> pack;
    float startTime = 0.0f;
    float duration = 0.0f;
};

}  // namespace game
