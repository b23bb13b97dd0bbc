#pragma once

#include <vector>

#include "core/rpg/level.h"
#include "core/rpg/object_events.h"
#include "core/skills/level_based.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class Collider;
}

namespace game {

// Something on a fighter's object that adds to its damage or defense.
class ICombatBonus {
  public:
    virtual ~ICombatBonus() = default;
    virtual int GetDamageBonus() = 0;
    virtual int GetDefenseBonus() = 0;
};

// Damage and defense of a kit fighter: level-based values plus the bonus components found on
// its object and below it when it wakes.
class Combat : public engine::Script {
  public:
    engine::Ref<Level> level;
    bool invincible = false;
    LevelBasedInt baseDamage{1, 0};
    LevelBasedInt baseDefense{1, 0};
    engine::Ref<engine::GameObject> onDamageEffect;
    ObjectIntEvent onReceivedDamage;
    ObjectRefEvent onKilledEnemy;
    // Components that are ICombatBonus (kept as components so that a destroyed one drops out).
    std::vector<engine::Ref<engine::Component>> bonusComponents;

    void Awake() override;

    int damage() const;
    int defense() const;

    // A copy of onDamageEffect at the hit point, facing along the reversed hit normal.
    void ShowDamageEffect(int amount, const engine::Vector3& hitPoint,
                          const engine::Vector3& hitNormal);
    // Kit combat deals no damage in this game: it finds the other's Combat and stops there.
    void DealDamageAt(engine::GameObject* other, int amount, const engine::Vector3& hitPoint,
                      const engine::Vector3& hitNormal, engine::Collider* hitCollider);

  private:
    int CurrentLevel() const;
};

}  // namespace game
