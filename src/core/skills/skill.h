#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/math.h"

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

namespace game {

class ScriptableSkill;
class BuffSkill;

// One skill of one character: its level (0 = not learned) and the game times at which the
// current cast and the cooldown end. The definition is looked up by name in the catalogue.
struct Skill {
    std::string name;
    int level = 0;
    float castTimeEnd = 0.0f;
    float cooldownEnd = 0.0f;

    Skill() = default;
    // Level 1 for a skill learned by default, else 0; both times now.
    explicit Skill(const ScriptableSkill& definition);

    // Throws the catalogue error for a name the catalogue lacks.
    std::shared_ptr<ScriptableSkill> data() const;

    float castTime() const;
    float cooldown() const;
    float castRange() const;
    int manaCosts() const;
    std::shared_ptr<engine::Sprite> image() const;
    bool learnDefault() const;
    bool showCastBar() const;
    bool requiresWeapon() const;
    int maxLevel() const;
    std::shared_ptr<ScriptableSkill> predecessor() const;
    int predecessorLevel() const;
    int upgradeRequiredLevel() const;
    std::int64_t upgradeRequiredSkillExperience() const;

    float CastTimeRemaining() const;
    float CooldownRemaining() const;
    bool IsCasting() const;
    bool IsReady() const;
    bool CanCast(engine::GameObject* caster) const;
    void Apply(engine::GameObject* caster, const engine::Vector3& lookAt) const;
    // Describes level 1 for a skill not learned yet.
    std::string ToolTip(bool showRequirements = false) const;
};

// One active buff of a character.
struct Buff {
    std::string name;
    int level = 0;
    float buffTimeEnd = 0.0f;

    Buff() = default;
    // Ends `buffTime` at that level from now.
    Buff(const BuffSkill& definition, int level);

    // The BuffSkill with this name; throws the catalogue error when there is none.
    std::shared_ptr<BuffSkill> data() const;

    std::shared_ptr<engine::Sprite> image() const;
    int maxLevel() const;
    float buffTime() const;
    int bonusHealthMax() const;
    int bonusManaMax() const;
    int bonusDamage() const;
    int bonusDefense() const;
    float bonusBlockChance() const;
    float bonusCriticalChance() const;
    float bonusHealthPercentPerSecond() const;
    float bonusManaPercentPerSecond() const;
    float bonusSpeed() const;
    std::string ToolTip() const;
    float BuffTimeRemaining() const;
};

}  // namespace game
