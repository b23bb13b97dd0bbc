/*
 * Resolves a character's skills and buffs by name against the shared definitions, so a Skill or
 * Buff stores just its name, level and end times. The accessors go through data(), which looks the
 * definition up on each call; values such as costs and bonuses are then computed for the stored
 * level. Time is kept as absolute game time and compared with the clock on demand, so nothing here
 * counts down or needs an update per frame.
 */
#include "core/skills/skill.h"

#include "core/rpg/catalogue_error.h"
#include "core/skills/scriptable_skill.h"
#include "platform/time.h"

namespace game {
namespace {
float Now() {
    return engine::Time::time();
}
// Clamps to exactly zero once the end is reached, and IsReady depends on that because it compares
// with 0.0f. With an end of 12.5, a clock of 10 gives 2.5, while 12.5 or later gives 0.
float Remaining(float end) {
    const float now = Now();
    return now >= end ? 0.0f : end - now;
}
}  // namespace

// ---------------------------------------------------------------- Skill

Skill::Skill(const ScriptableSkill& definition)
    : name(definition.name),
      level(definition.learnDefault ? 1 : 0),
      castTimeEnd(Now()),
      cooldownEnd(Now()) {}

std::shared_ptr<ScriptableSkill> Skill::data() const {
    return ScriptableSkill::Find(name);
}

float Skill::castTime() const {
    return data()->castTime.Get(level);
}
float Skill::cooldown() const {
    return data()->cooldown.Get(level);
}
float Skill::castRange() const {
    return data()->castRange.Get(level);
}
int Skill::manaCosts() const {
    return data()->manaCosts.Get(level);
}
std::shared_ptr<engine::Sprite> Skill::image() const {
    return data()->image;
}
bool Skill::learnDefault() const {
    return data()->learnDefault;
}
bool Skill::showCastBar() const {
    return data()->showCastBar;
}
bool Skill::requiresWeapon() const {
    return data()->requiresWeapon;
}
int Skill::maxLevel() const {
    return data()->maxLevel;
}
std::shared_ptr<ScriptableSkill> Skill::predecessor() const {
    return data()->predecessor;
}
int Skill::predecessorLevel() const {
    return data()->predecessorLevel;
}
// Asks for the next level: a skill at level 0 gets the requirement of level 1. maxLevel does not
// cap it, so at the top level it still returns a figure for the level after it.
int Skill::upgradeRequiredLevel() const {
    return data()->requiredLevel.Get(level + 1);
}
std::int64_t Skill::upgradeRequiredSkillExperience() const {
    return data()->requiredSkillExperience.Get(level + 1);
}

float Skill::CastTimeRemaining() const {
    return Remaining(castTimeEnd);
}
float Skill::CooldownRemaining() const {
    return Remaining(cooldownEnd);
}
bool Skill::IsCasting() const {
    return CastTimeRemaining() > 0.0f;
}
bool Skill::IsReady() const {
    return CastTimeRemaining() == 0.0f && CooldownRemaining() == 0.0f;
}
// Readiness is tested first, so a skill still casting or cooling down answers false without a
// catalogue lookup.
bool Skill::CanCast(engine::GameObject* caster) const {
    return IsReady() && data()->CanCast(caster, level);
}
// Runs the effect without testing CanCast and leaves both end times as they are; the caller
// handles those.
void Skill::Apply(engine::GameObject* caster, const engine::Vector3& lookAt) const {
    data()->Apply(caster, level, lookAt);
}
std::string Skill::ToolTip(bool showRequirements) const {
    return data()->ToolTip(level > 1 ? level : 1, showRequirements);
}

// ---------------------------------------------------------------- Buff

Buff::Buff(const BuffSkill& definition, int buffLevel)
    : name(definition.name),
      level(buffLevel),
      buffTimeEnd(Now() + definition.buffTime.Get(buffLevel)) {}

// A name can exist yet belong to another kind of skill, such as a DamageSkill. The cast then gives
// null and the same error is thrown as for an unknown name, so callers meet one kind of failure.
std::shared_ptr<BuffSkill> Buff::data() const {
    auto buff = std::dynamic_pointer_cast<BuffSkill>(ScriptableSkill::Find(name));
    if (!buff) throw CatalogueError("ScriptableSkill", name);
    return buff;
}

std::shared_ptr<engine::Sprite> Buff::image() const {
    return data()->image;
}
int Buff::maxLevel() const {
    return data()->maxLevel;
}
// The full duration at this level, not what is left of it; BuffTimeRemaining gives that.
float Buff::buffTime() const {
    return data()->buffTime.Get(level);
}
int Buff::bonusHealthMax() const {
    return data()->bonusHealthMax.Get(level);
}
int Buff::bonusManaMax() const {
    return data()->bonusManaMax.Get(level);
}
int Buff::bonusDamage() const {
    return data()->bonusDamage.Get(level);
}
int Buff::bonusDefense() const {
    return data()->bonusDefense.Get(level);
}
float Buff::bonusBlockChance() const {
    return data()->bonusBlockChance.Get(level);
}
float Buff::bonusCriticalChance() const {
    return data()->bonusCriticalChance.Get(level);
}
float Buff::bonusHealthPercentPerSecond() const {
    return data()->bonusHealthPercentPerSecond.Get(level);
}
float Buff::bonusManaPercentPerSecond() const {
    return data()->bonusManaPercentPerSecond.Get(level);
}
float Buff::bonusSpeed() const {
    return data()->bonusSpeed.Get(level);
}
std::string Buff::ToolTip() const {
    return data()->ToolTip(level, false);
}
// Stays at 0 after the end. The buff does not remove itself, so its holder has to check this and
// drop it.
float Buff::BuffTimeRemaining() const {
    return Remaining(buffTimeEnd);
}

}  // namespace game
