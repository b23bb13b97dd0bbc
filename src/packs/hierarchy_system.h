#pragma once

#include <memory>
#include <vector>

#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace game {

class DuelData;
class PackData;
class PackMember;

// Lets a disloyal, healthy adult challenge its pack's alpha in a timed duel; the outcome moves
// loyalty, roles, leadership and cohesion. Kept across scene loads.
class HierarchySystem : public engine::Script {
  public:
    static inline engine::Ref<HierarchySystem> Instance;

    HierarchySystem() = default;
    HierarchySystem(const HierarchySystem&) = default;

    float challengeCheckInterval = 30.0f;
    bool enableChallenges = true;
    float maxLoyaltyForChallenge = 30.0f;  // a challenger's loyalty is below this
    float minHealthForChallenge = 80.0f;   // and its health at least this
    float duelDuration = 10.0f;
    bool debugMode = true;
    int totalChallenges = 0;
    int successfulChallenges = 0;
    // The running duel of each pack (at most one per pack), in the order they began.
    std::vector<std::shared_ptr<DuelData>> activeDuels;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The repeating challenge check.
    void CheckForChallenges();
    std::shared_ptr<PackMember> FindChallenger(const std::shared_ptr<PackData>& pack);
    // Copies: either may belong to the running duel this one replaces, which it frees.
    void InitiateChallenge(std::shared_ptr<PackMember> challenger, std::shared_ptr<PackData> pack);
    void SetupDuel(const std::shared_ptr<PackMember>& challenger,
                   const std::shared_ptr<PackMember>& alpha);
    // Resolves and removes every duel that is due.
    void ResolveDuels();
    void ResolveDuel(const DuelData& duel);
    float GetMemberHealth(const std::shared_ptr<PackMember>& member) const;
    void OnDuelComplete(const std::shared_ptr<PackMember>& winner,
                        const std::shared_ptr<PackMember>& loser,
                        const std::shared_ptr<PackData>& pack);
    void ClearDuelTargets(const std::shared_ptr<PackMember>& a,
                          const std::shared_ptr<PackMember>& b);
    // A challenge by the first living adult that is not the leader, without loyalty, health or
    // chance; it replaces a running duel of the pack.
    void ForceChallenge(std::shared_ptr<PackData> pack);

    // The running duel of the pack, or null.
    std::shared_ptr<DuelData> GetDuel(const std::shared_ptr<PackData>& pack) const;

  private:
    engine::Routine ResolveAfter(float delay);
};

}  // namespace game
