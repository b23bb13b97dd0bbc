#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace engine {
class AIState;
class DamageReceiver;
class Tag;
}  // namespace engine

namespace game {

class AnimalStats;
class PackData;
class PackMember;

// The player's family: a pack record flagged isPlayerFamily, named "My Family" and led by the
// player. It joins the mate that courtship wins, turns mates and cubs into companions, draws the
// family onto whoever hurts one of them, gives the player a stat buff from the members that are
// not hungry, runs the play buff, keeps the mate per character in the store and brings it back
// each time the player's animal is spawned. Kept across scene loads; a later copy destroys its
// own object.
class PlayerFamilySystem : public engine::Script {
  public:
    static inline engine::Ref<PlayerFamilySystem> Instance;

    PlayerFamilySystem() = default;
    PlayerFamilySystem(const PlayerFamilySystem&) = default;

    int maxFamilyMembers = 6;
    std::shared_ptr<engine::AIState> companionAIState;
    std::shared_ptr<engine::Tag> huntableTag;
    engine::Ref<engine::GameObject> familyMarkerPrefab;
    engine::Vector3 familyMarkerOffset = engine::Vector3(0.0f, 2.0f, 0.0f);
    float hungryThreshold = 20.0f;
    float attackMultiplier = 1.0f;
    float defenseMultiplier = 1.0f;
    float allStatMultiplier = 1.0f;
    bool debugMode = true;
    std::shared_ptr<PackData> family;
    engine::Ref<AnimalStats> playerStats;
    float tempPlayMultiplier = 1.0f;
    engine::RoutineHandle playBuffRoutine;
    int lastAppliedLevel = -1;

    static constexpr float kRestoreWaitSeconds = 10.0f;
    static constexpr float kRestoreAhead = 3.0f;
    static constexpr float kBreedRecalcDelay = 8.0f;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // ---- the record ----
    std::shared_ptr<PackData> Family() const { return family; }
    bool HasFamily() const;
    int MemberCount() const;
    bool IsFull() const;
    AnimalStats* PlayerStats();
    static int CharIndex();
    static std::string KeyHasMate(int i);
    static std::string KeyMateName(int i);
    static std::string KeyMateHunger(int i);
    static std::string NameKey(const std::string& memberID);

    bool EnsureFamilyPack();
    bool AddMate(AnimalStats* mate);
    void ConvertToFamilyMember(AnimalStats* stats);
    void OnMemberDamaged(AnimalStats* member, engine::DamageReceiver* receiver);
    bool IsMate(const std::shared_ptr<PackMember>& member);
    std::shared_ptr<PackMember> GetMate();
    bool HasAdultMate();
    std::shared_ptr<PackMember> FindMemberByID(const std::string& memberID) const;

    // ---- persistence ----
    void SaveMateState();
    void RestoreFamilyOnLoad();
    void RestoreMate(AnimalStats* mate);
    // The stored hunger of character i's mate, 100 when none; a value outside 0..100 is clamped
    // with a warning.
    static float StoredMateHunger(int i);

    bool TryBreed();
    void RenameMember(const std::string& memberID, const std::string& newName);
    std::string GetMemberName(const std::shared_ptr<PackMember>& member);

    // ---- buff ----
    int CountBuffMembers() const;
    void RecalcFamilyBuff();
    void ApplyBuff();
    void StartPlayBuff(float multiplier, float duration);

  private:
    // Whether the record holds a living record of the current player.
    bool HoldsPlayer(const PackData& pack);
    // Every family record disbanded; the living companions they held are handed back.
    std::vector<std::shared_ptr<PackMember>> DisbandFamilyRecords();
    bool JoinFamily(AnimalStats* mate);
    engine::Routine RestoreRoutine(int i);
    engine::Routine PlayBuffRoutine(float duration);
    void Log(const std::string& text) const;

    std::vector<std::pair<engine::Ref<engine::DamageReceiver>, engine::Subscription>> damageSubs_;
};

// The marker over a companion: it spins about its own vertical axis and bobs up and down.
class FamilyMarkerMotion : public engine::Script {
  public:
    FamilyMarkerMotion() = default;
    FamilyMarkerMotion(const FamilyMarkerMotion&) = default;

    float spinSpeed = 30.0f;  // degrees per second
    float bobAmplitude = 0.08f;
    float bobFrequency = 1.2f;  // radians per second
    engine::Vector3 baseLocalPos;
    float phase = 0.0f;

    void Start() override;
    void Update() override;
};

}  // namespace game
