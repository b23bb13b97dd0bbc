#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/skills/level_based.h"
#include "platform/assets.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/per_run.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

// A skill definition: a data asset under the resource folder "Skills", found by its asset name.
// Every number is a level-based value; the name must not contain "_" (the save record splits at
// it).
class ScriptableSkill : public engine::Asset {
  public:
    using Catalogue = std::map<std::string, std::shared_ptr<ScriptableSkill>>;

    std::string toolTip;
    std::shared_ptr<engine::Sprite> image;
    bool learnDefault = false;
    bool showCastBar = false;
    std::shared_ptr<ScriptableSkill> predecessor;
    int predecessorLevel = 1;
    bool requiresWeapon = false;
    LevelBasedInt requiredLevel;
    LevelBasedLong requiredSkillExperience;
    int maxLevel = 1;
    LevelBasedInt manaCosts;
    LevelBasedFloat castTime;
    LevelBasedFloat cooldown;
    LevelBasedFloat castRange;
    LevelBasedFloat releaseTime;
    std::shared_ptr<engine::AudioClip> castSound;

    // Every definition under "Skills" by name, built on first use. While two definitions share a
    // name it stays unbuilt (each access logs the duplicates) and reads as empty.
    static const Catalogue& dict();
    // The definition with that name; throws the catalogue error for a name it lacks.
    static std::shared_ptr<ScriptableSkill> Find(const std::string& skillName);

    virtual bool CanCast(engine::GameObject* caster, int level) const;
    // Plays the cast sound once on the caster's audio source.
    virtual void OnCastStarted(engine::GameObject* caster);
    virtual void OnCastFinished(engine::GameObject* caster);
    virtual void Apply(engine::GameObject* caster, int level, const engine::Vector3& lookAt) = 0;
    virtual std::string ToolTip(int level, bool showRequirements) const;

  private:
    static inline engine::PerRun<std::optional<Catalogue>> cache;
};

class BonusSkill : public ScriptableSkill {
  public:
    LevelBasedInt bonusHealthMax;
    LevelBasedInt bonusManaMax;
    LevelBasedInt bonusDamage;
    LevelBasedInt bonusDefense;
    LevelBasedFloat bonusBlockChance;  // fractions: 0.25 is 25 %
    LevelBasedFloat bonusCriticalChance;
    LevelBasedFloat bonusHealthPercentPerSecond;
    LevelBasedFloat bonusManaPercentPerSecond;
    LevelBasedFloat bonusSpeed;

    std::string ToolTip(int level, bool showRequirements) const override;
};

class BuffSkill : public BonusSkill {
  public:
    LevelBasedFloat buffTime{60.0f, 0.0f};   // seconds a buff lasts
    engine::Ref<engine::GameObject> effect;  // template of the visible buff effect

    std::string ToolTip(int level, bool showRequirements) const override;
    // A copy of `effect` on the target, told its caster, target and buff name.
    void SpawnEffect(engine::GameObject* caster, engine::GameObject* spawnTarget) const;
};

class DamageSkill : public ScriptableSkill {
  public:
    LevelBasedInt damage{1, 0};

    std::string ToolTip(int level, bool showRequirements) const override;
};

class PassiveSkill : public BonusSkill {
  public:
    void Apply(engine::GameObject* caster, int level, const engine::Vector3& lookAt) override;
};

class SelfBuffSkill : public BuffSkill {
  public:
    void Apply(engine::GameObject* caster, int level, const engine::Vector3& lookAt) override;
};

}  // namespace game
