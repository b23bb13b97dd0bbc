#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/ui_event.h"

namespace engine {
class AnimalController;
class AudioClip;
class BoolEvent;
class Collider;
class EffectSettings;
class Rigidbody;
struct ContactPoint;
}  // namespace engine

namespace game {

class Player;

// The short-lived objects that skills create. Each removes itself after `destroyAfter` seconds.

class DoubleClaw : public engine::Script {
  public:
    DoubleClaw() = default;
    DoubleClaw(const DoubleClaw&) = default;

    float destroyAfter = 10.0f;
    engine::Ref<engine::GameObject> caster;
    engine::Vector3 direction;  // nothing reads it
    int damage = 1;

    void Start() override;
    void DestroySelf();
};

// Freezes every creature within its area when it starts.
class Frozen : public engine::Script {
  public:
    Frozen() = default;
    Frozen(const Frozen&) = default;

    engine::Ref<engine::GameObject> Effect;  // ice effect template put on each frozen creature
    engine::Ref<engine::EffectSettings> effectSetting;
    float destroyAfter = 10.0f;
    engine::Ref<engine::GameObject> caster;

    void Start() override;
    void FrozenEnemy();
    void DestroySelf();

    // Thaws a creature: its AI moves again, its body is free, its ice effects are removed. A
    // creature reused from a pool or revived goes through this.
    static void Unfreeze(engine::GameObject* root);
};

class IceArrows : public engine::Script {
  public:
    IceArrows() = default;
    IceArrows(const IceArrows&) = default;

    float destroyAfter = 10.0f;
    engine::Ref<engine::GameObject> caster;
    engine::Vector3 direction;  // nothing reads it
    int damage = 1;

    void Start() override;
    void DestroySelf();
};

class Jet : public engine::Script {
  public:
    Jet() = default;
    Jet(const Jet&) = default;

    float damageFrequency = 1.0f;  // nothing reads it
    engine::Ref<engine::GameObject> caster;
    int damage = 1;
    float destroyAfter = 10.0f;

    void Start() override;
    void DestroySelf();
};

// Flies along `direction` at `speed` units per second until its removal.
class Projectile : public engine::Script {
  public:
    Projectile() = default;
    Projectile(const Projectile&) = default;

    engine::Ref<engine::Rigidbody> rigidBody;
    engine::Ref<engine::Collider> collider;
    float speed = 1.0f;
    float destroyAfter = 10.0f;
    engine::Ref<engine::GameObject> caster;
    engine::Vector3 direction;  // the flight vector
    int damage = 1;
    engine::Ref<engine::GameObject> effectOnCollision;  // nothing reads it

    void Start() override;
    void FixedUpdate() override;
    void DestroySelf();
};

// The visible effect of a buff on its target, alive as long as the buff.
class BuffSkillEffect : public engine::Script {
  public:
    BuffSkillEffect() = default;
    BuffSkillEffect(const BuffSkillEffect&) = default;

    engine::Ref<engine::Collider> collider;
    std::vector<engine::Ref<engine::GameObject>> EffectOnCollision;
    float CollisionOffset = 0.0f;
    bool CollisionEffectInWorldSpace = true;
    float CollisionEffectDestroyTimeDelay = 5.0f;
    engine::Ref<engine::GameObject> caster;
    engine::Ref<engine::GameObject> target;
    engine::Vector3 direction;  // nothing reads it
    std::string buffName;
    float destroyAfter = 10.0f;
    engine::UIEvent<> OnStart;
    engine::UIEvent<> OnEnd;

    void Start() override;
    // Restarts the removal timer from `destroyAfter`.
    void RefreshBuff();
    void DestroySelf();
    void SpawnCollisionEffects(const engine::ContactPoint& contact, engine::GameObject* sender);
};

class Shield : public engine::Script {
  public:
    Shield() = default;
    Shield(const Shield&) = default;
};

// Raises the sprint event on while its object lives and off when it is destroyed.
class Sprint : public engine::Script {
  public:
    Sprint() = default;
    Sprint(const Sprint&) = default;

    engine::Ref<Player> player;  // nothing reads it
    float destroyAfter = 10.0f;  // nothing reads it
    std::shared_ptr<engine::BoolEvent> sprintEvent;

    void Start() override;
    void OnDestroy() override;

  private:
    bool raised_ = false;
};

// Moves the caster to `targetPostion` (or leaves it in place) 3 s after it starts.
class Teleport : public engine::Script {
  public:
    Teleport() = default;
    Teleport(const Teleport&) = default;

    engine::Vector3 targetPostion;
    engine::Ref<engine::GameObject> effectObj;  // the visible part, switched on at start
    std::shared_ptr<engine::AudioClip> TelportClip;
    engine::Ref<engine::GameObject> caster;
    engine::Ref<engine::AnimalController> mAnimal;

    void TeleportStart();
    void PlaySound();
    void TeleportDur();
    void TeleportCancel();

    void OnDestroy() override;
};

// Points the attack triggers of an effect at their caster's animal, so they never hit it.
void BindEffectToCaster(engine::GameObject* effect, engine::GameObject* caster);

}  // namespace game
