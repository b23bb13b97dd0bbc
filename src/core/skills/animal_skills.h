#pragma once

#include "core/skills/scriptable_skill.h"
#include "platform/math.h"
#include "platform/object.h"

namespace game {

class Teleport;

// The player animal's skills. Each Apply checks the caster, creates its effect from the template
// set on the definition, hands it the caster and its numbers at the cast's level, and reports the
// use.

class DoubleClawSkill : public DamageSkill {
  public:
    engine::Ref<engine::GameObject> doubleClaw;
    void Apply(engine::GameObject* caster, int level, const engine::Vector3& lookAt) override;
};

class FrozenSkill : public DamageSkill {
  public:
    engine::Ref<engine::GameObject> frozen;
    void Apply(engine::GameObject* caster, int level, const engine::Vector3& lookAt) override;
};

class IceArrowsSkill : public DamageSkill {
  public:
    engine::Ref<engine::GameObject> iceArrows;
    engine::Vector3 localPosition;  // offset from the caster, in world axes
    void Apply(engine::GameObject* caster, int level, const engine::Vector3& lookAt) override;
};

class JetSkill : public DamageSkill {
  public:
    engine::Ref<engine::GameObject> jet;
    void Apply(engine::GameObject* caster, int level, const engine::Vector3& lookAt) override;
};

class ProjectileSkill : public DamageSkill {
  public:
    engine::Ref<engine::GameObject> projectile;
    void Apply(engine::GameObject* caster, int level, const engine::Vector3& lookAt) override;
};

class ShieldSkill : public BuffSkill {
  public:
    void Apply(engine::GameObject* caster, int level, const engine::Vector3& lookAt) override;
};

class SprintSkill : public BuffSkill {
  public:
    void Apply(engine::GameObject* caster, int level, const engine::Vector3& lookAt) override;
};

class TeleportSkill : public ScriptableSkill {
  public:
    engine::Ref<engine::GameObject> effect;  // the Teleport template
    engine::Ref<Teleport> teleportObj;       // the teleport running now, shared by every cast
    void Apply(engine::GameObject* caster, int level, const engine::Vector3& lookAt) override;
};

}  // namespace game
