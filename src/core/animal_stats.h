#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/animal_types.h"
#include "creatures/group_state.h"
#include "creatures/school_volume.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace engine {
class AIBrain;
class AIMovement;
class AnimalController;
class Animator;
class AttackTrigger;
class FlockAgent;
class Rigidbody;
class SkinnedMeshRenderer;
class Slider;
class Stat;
class Stats;
class Text;
}  // namespace engine

namespace game {

class PackData;
class PackMember;

// Every animal's side, rank, species, health and kill rewards, the player's included. Wild
// creatures roll rank and attack once when created, take the player's hits through Damage, pay
// on death, and switch themselves off while unseen until the spawner takes them back.
class AnimalStats : public engine::Script {
  public:
    AnimalStats() = default;
    AnimalStats(const AnimalStats&) = default;

    // ---- data (set by the template) ----
    game::AnimalStateType AnimalStateType = game::AnimalStateType::Player;
    game::AnimalLevel AnimalLevel = game::AnimalLevel::Normal;
    AnimalGender gender = AnimalGender::None;
    bool isPlayer = false;
    bool isAnimal = false;  // false (fish): a reset plays "swim"
    std::string CreatureName = "Animal";
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Rigidbody> rigid;
    engine::Ref<engine::FlockAgent> agend;
    engine::Ref<engine::AnimalController> mAnimal;  // found on the object when not set
    engine::Ref<engine::AIMovement> aiControl;
    engine::Ref<engine::AIBrain> aiBrain;
    engine::Ref<engine::Stats> Stats;  // found on the object when not set
    engine::Ref<engine::AttackTrigger> aiAttack;
    float HealthMax = 100.0f;
    float DefaultAttack = 0.0f;
    float SkillExperience = 100.0f;
    float LevelExperience = 100.0f;
    int Coins = 5;
    float currentHealth = 0.0f;
    // Lives inside Stats; taken again whenever the component wakes.
    engine::Stat* HealthStat = nullptr;
    float OldValue = 0.0f;
    engine::Ref<engine::Transform> AnimalUITran;
    engine::Ref<engine::Text> NameText;
    engine::Ref<engine::Text> healthText;
    engine::Ref<engine::Slider> healthSlider;
    bool IsSpawned = false;
    bool IsAutoHide = false;
    float AutoHideTime = 0.0f;
    engine::Ref<engine::SkinnedMeshRenderer> skinRender;
    bool haveLodGroup = false;
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> skinRenderList;
    float hideTime = 20.0f;
    engine::Ref<GroupState> groupStat;
    engine::Ref<SchoolVolume> schoolVolume;
    float defaultLookRadius = 0.0f;
    float defaultDistanceRadius = 0.0f;
    // The creature's pack and its own record there; written only by the pack services.
    std::shared_ptr<PackData> myPack;
    std::shared_ptr<PackMember> packMember;
    bool IsVisible = true;
    bool IsDead = false;
    bool IsActive = true;
    bool isFind = false;

    // The template's wiring of the controller's events, kept with every copy: the controller's
    // death runs OnAnimalDeath, a change of the Health stat runs OnHealthChange.
    bool bindControllerDeath = false;
    bool bindHealthChange = false;

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // ---- hits and death ----
    // A hit counted as the player's: a kill pays the rewards.
    void Damage(float value);
    // The same hit; a kill that is not the player's (one wild creature biting another) leaves
    // the creature dead without paying or counting anything.
    void Damage(float value, bool byPlayer);
    void OnAnimalDeath();
    void ResetStats();
    void RevivePlayer();
    void RemovePlayer();
    void HideHealthBar();
    float CalculatePreyHungerRecovery() const;
    float GetCurrentHealth();
    float GetMaxHealth();

    // ---- packs ----
    bool IsPlayerFamilyMember();
    std::shared_ptr<PackData> GetPack();
    bool IsInPack();
    bool IsAlpha();
    engine::Transform* GetAlphaTransform();
    std::vector<std::shared_ptr<PackMember>> GetPackMembers();

    // ---- bound to controller, AI and animation events ----
    void OnHealthChange();
    void SetSwimAttackActive(bool value);
    void QusetTrigger();
    void AIEat();
    void OnAirAboveBegin();
    void OnMovementDetected(bool value);
    void DebugString(const std::string& str);

    // The attack value rolled at creation (before rounding up); 0 for the player.
    float rolledAttack() const { return rolledAttack_; }

  private:
    engine::Stat* Health();
    void Die(bool payRewards);
    void PayRewards();
    void ShowName();
    void ShowHealth(float value, float max, bool withBar);
    void SetOtherScriptsEnabled(bool on);
    bool SeenByCamera() const;

    float rolledAttack_ = 0.0f;
    // The membership version at which GetPack last found no pack (0: never asked).
    std::uint64_t loosePackVersion_ = 0;
    bool gravityAtStart_ = false;  // the body's own gravity, given back on reuse
    engine::Subscription deathSub_;
    engine::Subscription healthSub_;
};

// Lets the controller's attack triggers hurt creatures that carry AnimalStats and no damage
// receiver: the touched collider's own object must carry it. Death rewards go only to hits of
// the player's triggers (its own and those of its skill effects). Installed once per run by the
// game's registration; tests call it directly.
void InstallAnimalStatsHooks();

}  // namespace game
