#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "packs/pack_data.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace game {

class AnimalStats;

// The pack registry: holds the live packs, creates packs and member records, lets creatures join,
// answers lookups, and runs the clean-up, cohesion and automatic formation jobs. Kept across
// scene loads; a second registry destroys its own object.
class PackManager : public engine::Script {
  public:
    static inline engine::Ref<PackManager> Instance;

    PackManager() = default;
    PackManager(const PackManager&) = default;

    std::shared_ptr<PackConfig> config;
    std::vector<std::shared_ptr<PackData>> activePacks;
    bool debugMode = true;

    // Seconds of a new wild pack during which the clean-up never disbands it.
    static constexpr float kGracePeriod = 30.0f;
    static constexpr float kCleanupInterval = 10.0f;
    static constexpr float kFirstDetectionDelay = 5.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- creation and membership ----
    std::shared_ptr<PackData> CreatePack(AnimalStats* leader,
                                         const std::vector<AnimalStats*>& members,
                                         const engine::Vector3& territoryCenter);
    std::shared_ptr<PackMember> CreatePackMember(AnimalStats* stats, PackRole role);
    PackRole AssignRandomRole();
    bool AddMemberToPack(const std::shared_ptr<PackData>& pack, AnimalStats* animal);
    // Takes its own copy: the caller's pointer may be the registry's entry this erases.
    void DisbandPack(std::shared_ptr<PackData> pack);

    // Appends the record to the pack and points its creature's links at both. Any earlier
    // record of the same creature (in any pack, this one included) is dropped first, so a
    // creature is a member of at most one record of at most one pack. Every writer of a member
    // list (creation, joining, births) goes through here. Both are copies: either may be an entry
    // of a member list that the drop erases.
    void LinkMember(std::shared_ptr<PackData> pack, std::shared_ptr<PackMember> member);
    // Drops every record of the creature from every registered pack and from the pack its links
    // name; a dropped leader record clears that pack's leader. Leaves the links themselves.
    void DropMemberRecords(AnimalStats* animal);

    // ---- lookups ----
    std::shared_ptr<PackData> GetPackByMember(AnimalStats* animal);
    std::shared_ptr<PackData> GetNearestPack(const engine::Vector3& position,
                                             const std::string& species, float maxDistance) const;
    std::shared_ptr<PackData> GetNearestEnemyPack(const std::shared_ptr<PackData>& own,
                                                  float maxDistance) const;
    std::vector<std::shared_ptr<PackData>> GetPacksInArea(const engine::Vector3& center,
                                                          float radius) const;
    std::vector<std::shared_ptr<PackData>> GetPacksBySpecies(const std::string& species) const;
    bool IsFull() const;

    // ---- repeating jobs ----
    void CleanupDeadMembers();
    void UpdateAllPacks();
    void CheckAndFormPacksForExistingAnimals();
    std::vector<AnimalStats*> FindAllUnpackedAnimals(const std::string& species) const;
    std::vector<std::vector<AnimalStats*>> GroupAnimalsByDistance(
        const std::vector<AnimalStats*>& animals, float maxDistance) const;
    static engine::Vector3 CalculateCenterPosition(const std::vector<AnimalStats*>& animals);

    // Developer report of every pack.
    std::string GetPackStats() const;

    // Bumped by every change of any pack's member list (and of the registry's list); a loose
    // creature's GetPack answer is cached against it.
    static std::uint64_t MembershipVersion();
    static void MembershipChanged();

  private:
    int MinPackSize() const;
    void Debug(const std::string& text) const;
};

}  // namespace game
