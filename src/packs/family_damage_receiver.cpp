/*
 * Looks up the stats of both sides of a hit and refuses it when both are the player or its family;
 * otherwise the engine's receiver applies it.
 */
#include "packs/family_damage_receiver.h"

#include "core/animal_stats.h"
#include "platform/animal/animal_controller.h"

namespace game {

namespace {

AnimalStats* StatsOf(engine::GameObject* go) {
    if (!go) return nullptr;
    if (AnimalStats* s = go->GetComponentInParent<AnimalStats>(true)) return s;
    return go->GetComponentInChildren<AnimalStats>(true);
}

}  // namespace

bool FamilyDamageReceiver::IsFamilySide(AnimalStats* stats) {
    return stats && (stats->isPlayer || stats->IsPlayerFamilyMember());
}

bool FamilyDamageReceiver::ReceiveDamage(const engine::DamageInfo& info) {
    engine::GameObject* victim = animal ? animal->gameObject() : gameObject();
    // With neither attacker nor source, StatsOf gives null, which is never family side, so the hit
    // reaches the base.
    engine::GameObject* attacker = info.attacker ? info.attacker->gameObject() : info.source.get();
    if (IsFamilySide(StatsOf(victim)) && IsFamilySide(StatsOf(attacker))) return false;
    return DamageReceiver::ReceiveDamage(info);
}

}  // namespace game
