#pragma once

#include <memory>
#include <string>

#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace game {

class PackData;
class PackMember;

// Lets eligible wild packs produce litters on a fixed interval and produces the family's
// litters on request. Kept across scene loads.
class BreedingSystem : public engine::Script {
  public:
    static inline engine::Ref<BreedingSystem> Instance;

    BreedingSystem() = default;
    BreedingSystem(const BreedingSystem&) = default;

    float breedingCheckInterval = 60.0f;
    bool enableBreeding = true;
    bool debugMode = true;
    int totalBreedingCount = 0;   // litters started
    int totalOffspringCount = 0;  // young born

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The repeating pass over the wild packs.
    void CheckAllPacksForBreeding();
    bool CanPackBreed(const std::shared_ptr<PackData>& pack) const;
    void TryBreed(const std::shared_ptr<PackData>& pack);
    // The family's litter; true when one was started.
    bool TryBreedPlayerFamily(const std::shared_ptr<PackData>& pack);
    // The leader when it may breed, else a random member that may; never `excluded`.
    std::shared_ptr<PackMember> SelectParent(const std::shared_ptr<PackData>& pack,
                                             const std::shared_ptr<PackMember>& excluded) const;
    engine::Routine BreedingProcess(std::shared_ptr<PackMember> parent1,
                                    std::shared_ptr<PackMember> parent2,
                                    std::shared_ptr<PackData> pack);
    // One young at the pack's nest; a parent that is gone is stood in for by the living one.
    // Copies, as the parents are often the pack's own records, which linking the young moves.
    void CreateOffspring(std::shared_ptr<PackMember> parent1, std::shared_ptr<PackMember> parent2,
                         std::shared_ptr<PackData> pack);

    std::string GetBreedingStats() const;
};

}  // namespace game
