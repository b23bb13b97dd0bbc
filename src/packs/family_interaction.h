#pragma once

#include <memory>
#include <string>

#include "platform/game_object.h"
#include "platform/object.h"

namespace engine {
class Stat;
}

namespace game {

class AnimalStats;
class PackData;
class PackMember;

// The family's needs and actions: companions grow hungry on a timer, are fed for coins or a
// rewarded ad, healed to full for coins or an ad, and trained; play starts the play buff; the
// protection scan points the whole family at the nearest foreign creature near the player. The
// player's own record is never fed, drained, healed or trained. Kept across scene loads; a
// later copy destroys its own object.
class FamilyInteraction : public engine::Script {
  public:
    static inline engine::Ref<FamilyInteraction> Instance;

    FamilyInteraction() = default;
    FamilyInteraction(const FamilyInteraction&) = default;

    float playBuffMultiplier = 1.1f;
    float playBuffDuration = 30.0f;
    int feedCoinCost = 500;
    int healCoinCost = 300;
    float feedHealAmount = 30.0f;
    float feedHungerAmount = 40.0f;
    float hungerDecayInterval = 10.0f;
    float adultHungerDecay = 4.0f;
    float cubHungerDecay = 8.0f;
    float trainHealthGain = 5.0f;
    float trainAttackGain = 2.0f;
    float protectScanRadius = 25.0f;
    float protectScanInterval = 1.5f;
    bool debugMode = true;
    bool isProtecting = true;

    void Awake() override;
    void OnDestroy() override;

    std::shared_ptr<PackData> Family() const;
    void SetProtection(bool on);
    void ToggleProtection();
    bool IsProtecting() const { return isProtecting; }

    void DecayHunger();
    void Play();
    bool FeedFamily();
    void RestoreHungerByAd();
    void OnHungerAdRewarded();
    void HealMember(const std::shared_ptr<PackMember>& member, float amount);
    bool CanHeal(const std::shared_ptr<PackMember>& member) const;
    void HealToFull(const std::shared_ptr<PackMember>& member);
    bool HealMemberByCoins(const std::shared_ptr<PackMember>& member);
    void HealMemberByAd(const std::shared_ptr<PackMember>& member);
    void Train(const std::shared_ptr<PackMember>& member);
    void ScanAndAlert();

    // A living member whose creature is not the player's: the ones fed, drained and healed.
    static bool IsCared(const std::shared_ptr<PackMember>& member);

  private:
    // The "Health" stat of a member's controller (or stat set); null without one.
    static engine::Stat* HealthStat(const std::shared_ptr<PackMember>& member);
    void AfterHungerChange();
    void Log(const std::string& text) const;
};

}  // namespace game
