/*
 * Carries a hit from a collider overlap to a stat. OnTriggerEnter passes the object to Touch,
 * which finds the animal it belongs to, then lets the receiver lower the stat or, without a
 * receiver, lets the hook decide. Enabling the trigger clears the hit memory that Touch consults,
 * so each enable counts as a new attack.
 */
#include "platform/animal/attack_trigger.h"

#include "platform/animal/animal_controller.h"
#include "platform/animal/stats.h"
#include "platform/collider.h"
#include "platform/time.h"

namespace engine {

// ---------------------------------------------------------------- receiver

void DamageReceiver::Awake() {
    if (!animal) animal = GetComponentInParent<AnimalController>(true);
}

bool DamageReceiver::ReceiveDamage(const DamageInfo& info) {
    AnimalController* a = animal.get();
    if (a && a->IsDead()) return false;
    Stat* stat = a ? a->Stat_Get(statName) : nullptr;
    // This fallback also serves an animal whose own lookup finds no such stat, not only a receiver
    // without an animal.
    if (!stat) {
        if (Stats* s = GetComponentInParent<Stats>(true)) stat = s->Stat_Get(statName);
    }
    if (!stat) return false;
    // Recorded before the stat changes, so code reacting to that change can already ask who dealt
    // the hit.
    Record(info);
    stat->Modify(-info.amount * multiplier);
    // Death is checked again because the loss just applied may have killed the animal.
    if (a && playDamageMode && !a->IsDead() && a->ActiveModeID() == ModeId::None)
        a->Mode_TryActivate(ModeId::Damage);
    return true;
}

void DamageReceiver::Record(const DamageInfo& info) {
    lastSource_ = info.source.get();
    lastFrame_ = Time::frameCount();
    OnDamageReceived.Raise(info);
}

GameObject* DamageReceiver::CurrentDamageSource() const {
    return lastFrame_ == Time::frameCount() ? lastSource_.get() : nullptr;
}

// ---------------------------------------------------------------- trigger

void AttackTrigger::Awake() {
    if (!owner) owner = GetComponentInParent<AnimalController>(true);
}

void AttackTrigger::OnEnable() {
    // A new attack: everyone may be hit again.
    lastHit_ = nullptr;
    hitObjects_.clear();
    SetColliders(true);
}

void AttackTrigger::OnDisable() {
    SetColliders(false);
}

void AttackTrigger::SetColliders(bool on) {
    // Its trigger shapes leave the world between attacks, so whatever they overlap when a
    // window opens is touched anew.
    for (Collider* c : GetComponents<Collider>()) {
        if (c->isTrigger) c->SetEnabled(on);
    }
}

float AttackTrigger::Damage() const {
    return (damageVar ? damageVar->Value : damage) * damageMultiplier;
}

void AttackTrigger::OnTriggerEnter(Collider* other) {
    if (other) Touch(other->gameObject(), other);
}

bool AttackTrigger::Touch(GameObject* touched, Collider* collider) {
    if (!touched || !isActiveAndEnabled()) return false;
    AnimalController* mine = owner.get();
    if (mine && touched->transform()->IsChildOf(mine->transform())) return false;

    DamageReceiver* receiver = touched->GetComponentInParent<DamageReceiver>();
    AnimalController* victim = receiver && receiver->animal
                                   ? receiver->animal.get()
                                   : touched->GetComponentInParent<AnimalController>();
    // The hierarchy check above misses a receiver that is linked to this animal from outside its
    // hierarchy; comparing the victim catches it.
    if (mine && victim == mine) return false;
    GameObject* who = victim ? victim->gameObject() : touched;
    // Compares whole animals, so a second collider of the same victim is refused. Touching A, A,
    // B, A gives hits on A, B and A.
    if (lastHit_.get() == who) return false;

    const float amount = Damage();
    touching_ = touched;
    bool hit = false;
    if (receiver) {
        DamageInfo info;
        info.amount = amount;
        info.attacker = mine;
        info.source = mine ? mine->gameObject() : gameObject();
        Vector3 dir = who->transform()->position() - info.source->transform()->position();
        dir.y = 0.0f;
        info.direction = dir.normalized();
        hit = receiver->ReceiveDamage(info);
    } else if (const NoReceiverHook& hook = OnNoReceiver.get()) {
        hit = hook(*this, collider, amount);
    }
    touching_ = nullptr;
    // A refused hit leaves the memory as it was, so the same target can be tried again within this
    // attack.
    if (!hit) return false;
    // The list covers one victim at a time: after hits on A and then B, it holds only B's touched
    // object.
    if (lastHit_ && lastHit_.get() != who) hitObjects_.clear();
    lastHit_ = who;
    hitObjects_.emplace_back(touched);
    OnHit.Raise(who);
    return true;
}

}  // namespace engine
