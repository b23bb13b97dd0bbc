#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/per_run.h"
#include "platform/value_assets.h"

namespace engine {

class AnimalController;
class Collider;

// One hit as the receiver sees it.
struct DamageInfo {
    float amount = 0.0f;
    Ref<AnimalController> attacker;  // the hitting animal (empty for an ownerless effect)
    Ref<GameObject> source;          // the attacker's object, else the trigger's
    Vector3 direction;               // horizontal, from the source toward the hit animal
};

// Where an animal takes hits: sits on the animal or on a child with a collider. The default
// damage lowers the animal's "Health" stat; a game may derive and override ReceiveDamage.
class DamageReceiver : public Script {
  public:
    DamageReceiver() = default;
    DamageReceiver(const DamageReceiver&) = default;

    Ref<AnimalController> animal;  // found among the parents when not set
    std::string statName = "Health";
    float multiplier = 1.0f;
    bool playDamageMode = true;  // starts the animal's Damage mode when nothing else plays

    Event<const DamageInfo&> OnDamageReceived;

    // Applies a hit; false when it was refused (a dead animal, or no stat to lower).
    virtual bool ReceiveDamage(const DamageInfo& info);
    // The object whose hit arrived in this frame, else null.
    GameObject* CurrentDamageSource() const;
    // The object whose hit arrived last, whenever that was.
    GameObject* LastDamageSource() const { return lastSource_.get(); }

    void Awake() override;

  protected:
    // Remembers the hit's source and tells the listeners.
    void Record(const DamageInfo& info);

  private:
    Ref<GameObject> lastSource_;
    std::int64_t lastFrame_ = -1;
};

// A trigger collider of an animal's attack (a jaw, a claw). The controller switches it on only
// inside the attack window of an ability, and its trigger colliders with it; triggers on effect
// objects stay on while they live.
// A touched object with a damage receiver (itself or a parent) takes the hit; otherwise the game's
// OnNoReceiver hook is asked. Within one attack the animal hit last is not hit again until another
// one has been, and the trigger never hits its own animal.
class AttackTrigger : public Script {
  public:
    using NoReceiverHook =
        std::function<bool(AttackTrigger& trigger, Collider* touched, float damage)>;
    // Called for a touched object without a damage receiver; returns whether it counts as a hit.
    static inline PerRun<NoReceiverHook> OnNoReceiver;

    AttackTrigger() = default;
    AttackTrigger(const AttackTrigger&) = default;

    int Index = 1;                        // abilities switch triggers on by this
    Ref<AnimalController> owner;          // found among the parents when not set
    std::shared_ptr<FloatVar> damageVar;  // shared attack value; wins over `damage`
    float damage = 1.0f;
    float damageMultiplier = 1.0f;

    Event<GameObject*> OnHit;  // the animal (or object) hit

    float Damage() const;
    // Touching the object of a collider; `collider` is what the hook receives (may be null).
    bool Touch(GameObject* touched, Collider* collider = nullptr);
    // The object being touched while a receiver or the hook runs (the hook's collider may be
    // null when the touch did not come from physics).
    GameObject* touching() const { return touching_.get(); }
    GameObject* lastHit() const { return lastHit_.get(); }
    // Objects touched with a hit since the last change of animal.
    const std::vector<Ref<GameObject>>& hitObjects() const { return hitObjects_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider* other) override;

  private:
    void SetColliders(bool on);

    Ref<GameObject> touching_;
    Ref<GameObject> lastHit_;
    std::vector<Ref<GameObject>> hitObjects_;
};

}  // namespace engine
