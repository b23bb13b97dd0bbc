#pragma once

#include <memory>
#include <string>

#include "core/animal_types.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/value_assets.h"

namespace engine {
class AnimalController;
class Stats;
class Rigidbody;
class EffectManager;
class SkinnedMeshRenderer;
}  // namespace engine

namespace game {

class PlayerSkills;
class PlayerSurvivalSystem;

// The animal the player controls: applies the stored attributes to its controller, keeps level,
// experience, skill experience and mana, and offers the action hooks of the HUD and the skills.
class Player : public engine::Script {
  public:
    static inline engine::Ref<engine::GameObject> player;
    static inline engine::Ref<Player> Instance;

    engine::Ref<engine::SkinnedMeshRenderer> playerSkin;
    std::string className;
    engine::Vector3 homePostion;
    engine::Ref<engine::AnimalController> mAnimal;
    engine::Ref<engine::Stats> mStats;
    engine::Ref<PlayerSkills> mSkill;
    std::shared_ptr<engine::FloatVar> attackVar;
    std::shared_ptr<engine::FloatVar> doubleAttackVar;
    AnimalType animalType = AnimalType::Land;
    bool HasSkills = true;
    bool CanJump = false;
    bool CanSprayWater = false;
    bool CanSetSpeed = false;
    engine::Ref<engine::Rigidbody> rigid;
    engine::Ref<engine::EffectManager> effectManager;
    engine::Ref<PlayerSurvivalSystem> survivalSystem;
    float boundsCenter = 0.0f;
    float skillExperience = 0.0f;
    bool isFrozen = false;
    int MaxLevel = 50;
    int CurrentLevel = 1;
    float CurrentExp = 0.0f;
    float CurrentMana = 100.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void UpdatePlayerAttribute();
    void SetSpeed(const std::string& speedstr);
    void UpdateMainUI();
    float Health() const;

    void AddLevelExp(float value);
    void AddLevel();
    void AddSkillExp(float value);
    void AddMana(float value);

    void Revive();
    void RestoreAnimalAfterDeath();
    void RestoreAnimalAfterDeathDelayed();
    void SetAnimalState();
    void ForceDeath();
    void CancelForceDeath();
    void DelayDeath();
    void ConfigurePlayerDeath();
    void SetHomePostion();
    void ReloadPlayer();

    void SetDoubleAttack();
    void SetHawl();
    void SetSprayWater();
    void SetRush();
    void SpeedChange(int index);
    void SetAnimalSprint(bool value);
    void SetPickMask(bool value);
    void SetFlyTrail(bool value);
    void SetJellyFish(bool value);
    void Frozen(bool value);

    // Attack value that the hunger penalty scales (1 when not hungry); every writer of the attack
    // applies it, so upgrades and boosts are never lost under the penalty.
    void SetAttackFactor(float factor);
    float attackFactor() const { return attackFactor_; }

    // The family buff's factors on attack and on the "Health" maximum (1 without a family). The
    // one attack write and every write of the "Health" maximum apply them, so a level-up, an
    // upgrade or a boost never drops the buff. Setting them rewrites attack and the maximum at
    // once; the current health is cut down to a lowered maximum, never raised.
    void SetFamilyFactors(float attack, float health);
    float familyAttackFactor() const { return familyAttack_; }
    float familyHealthFactor() const { return familyHealth_; }

  private:
    void WriteAttack();
    float attackFactor_ = 1.0f;
    float familyAttack_ = 1.0f;
    float familyHealth_ = 1.0f;
};

}  // namespace game
