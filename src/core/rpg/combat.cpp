/*
 * Sums a fighter's damage and defense from its level-based values and the bonus components
 * collected in Awake. The totals are computed on each call, so a changed level or bonus shows at
 * once.
 */
#include "core/rpg/combat.h"

#include "platform/engine.h"

namespace game {

void Combat::Awake() {
    // Emptied first so that a repeated call does not count a bonus twice. Components added after
    // this are not included until it runs again.
    bonusComponents.clear();
    for (engine::Component* c : gameObject()->GetComponentsInChildren<engine::Component>(true)) {
        if (dynamic_cast<ICombatBonus*>(c)) bonusComponents.emplace_back(c);
    }
}

int Combat::CurrentLevel() const {
    const Level* l = level.get();
    // Without a Level the fighter counts as level 1.
    return l ? l->current : 1;
}

int Combat::damage() const {
    int total = baseDamage.Get(CurrentLevel());
    for (const auto& ref : bonusComponents) {
        // The cast also covers a destroyed component: its reference gives null and adds nothing.
        if (auto* bonus = dynamic_cast<ICombatBonus*>(ref.get())) total += bonus->GetDamageBonus();
    }
    return total;
}

int Combat::defense() const {
    int total = baseDefense.Get(CurrentLevel());
    for (const auto& ref : bonusComponents) {
        if (auto* bonus = dynamic_cast<ICombatBonus*>(ref.get())) total += bonus->GetDefenseBonus();
    }
    return total;
}

void Combat::ShowDamageEffect(int /*amount*/, const engine::Vector3& hitPoint,
                              const engine::Vector3& hitNormal) {
    const engine::GameObject* effect = onDamageEffect.get();
    if (!effect) return;
    engine::Instantiate(effect, hitPoint, engine::Quaternion::LookRotation(-hitNormal));
}

void Combat::DealDamageAt(engine::GameObject* other, int /*amount*/,
                          const engine::Vector3& /*hitPoint*/, const engine::Vector3& /*hitNormal*/,
                          engine::Collider* /*hitCollider*/) {
    if (!other) return;
    // How kit combat would hurt is open; creature damage goes through AnimalStats.
    (void)other->GetComponent<Combat>();
}

}  // namespace game
