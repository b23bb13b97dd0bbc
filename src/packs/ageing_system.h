#pragma once

#include <memory>
#include <string>

#include "packs/pack_data.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace game {

// Ages every living pack member at a fixed pace, moves it through the life stages, grows its
// body in timed steps and gives each new adult a role. Kept across scene loads.
class AgeingSystem : public engine::Script {
  public:
    static inline engine::Ref<AgeingSystem> Instance;

    AgeingSystem() = default;
    AgeingSystem(const AgeingSystem&) = default;

    float ageUpdateInterval = 10.0f;  // seconds between two ageing passes
    bool enableAgeing = true;
    bool debugMode = true;
    int totalGrowthEvents = 0;  // stage changes made by the ageing pass

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The repeating pass over every living member of every pack.
    void UpdateAllAges();
    void UpdateMemberAge(const std::shared_ptr<PackMember>& member, float deltaAge,
                         const PackConfig& config);
    void OnAgeStageChanged(const std::shared_ptr<PackMember>& member, AgeStage from, AgeStage to,
                           const PackConfig& config);
    // Scales the member's body from its current scale to adultBaseScale x ratio over duration.
    engine::Routine GrowToSize(std::shared_ptr<PackMember> member, float targetSizeRatio,
                               float duration);
    void AssignAdultRole(const std::shared_ptr<PackMember>& member);
    // Moves the member one stage on (an Elder stays); not counted in totalGrowthEvents.
    void ForceGrowth(const std::shared_ptr<PackMember>& member);

    std::string GetAgeingStats() const;
};

}  // namespace game
