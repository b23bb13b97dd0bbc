/*
 * Drives the objects that a cast puts into the scene: timed attack effects, an area freeze, a
 * projectile, buff visuals, a sprint switch and a delayed teleport. Most of them start a removal
 * timer in Start and end in DestroySelf, so caster, direction and destroyAfter have to be filled
 * in before Start runs. Sprint has no timer and signals through its creation and destruction,
 * while Teleport waits for an explicit TeleportStart. BindEffectToCaster is a separate step that
 * ties an effect's attack triggers to its caster.
 */
#include "core/skills/skill_effects.h"

#include <string>

#include "core/audio_manager.h"
#include "core/player.h"
#include "core/save_store.h"
#include "platform/animal/ai_movement.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/attack_trigger.h"
#include "platform/animal/bool_event.h"
#include "platform/collider.h"
#include "platform/effect_settings.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/number_text.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/rigidbody.h"
#include "platform/time.h"

namespace game {
using engine::FloatText;
namespace {

// Contacts between the effect's collider and every collider of the caster are switched off.
void IgnoreCaster(engine::Collider* own, engine::GameObject* caster) {
    if (!own || !caster) return;
    for (engine::Collider* c : caster->GetComponentsInChildren<engine::Collider>(true)) {
        // An effect parented under the caster turns up in this search itself, so its own collider
        // is skipped.
        if (c != own) engine::Physics::IgnoreCollision(own, c, true);
    }
}

}  // namespace

void BindEffectToCaster(engine::GameObject* effect, engine::GameObject* caster) {
    if (!effect || !caster) return;
    auto* animal = caster->GetComponent<engine::AnimalController>();
    // The caster may be a child object of the animal, so the search continues upwards when the
    // object itself has no controller.
    if (!animal) animal = caster->GetComponentInParent<engine::AnimalController>(true);
    Player* player = caster->GetComponent<Player>();
    for (auto* trigger : effect->GetComponentsInChildren<engine::AttackTrigger>(true)) {
        if (animal) trigger->owner = animal;
        // Fills in the player's attack value where the trigger has none; a trigger set up with its
        // own keeps it. The owner above, in contrast, is replaced whenever an animal was found.
        if (!trigger->damageVar && player) trigger->damageVar = player->attackVar;
    }
}

// ---------------------------------------------------------------- timed effects

void DoubleClaw::Start() {
    // The delay is read once, here; changing destroyAfter later does not move the removal.
    Invoke(&DoubleClaw::DestroySelf, destroyAfter);
}
void DoubleClaw::DestroySelf() {
    engine::Destroy(gameObject());
}

void IceArrows::Start() {
    Invoke(&IceArrows::DestroySelf, destroyAfter);
}
void IceArrows::DestroySelf() {
    engine::Destroy(gameObject());
}

void Jet::Start() {
    Invoke(&Jet::DestroySelf, destroyAfter);
}
void Jet::DestroySelf() {
    engine::Destroy(gameObject());
}

// ---------------------------------------------------------------- freeze

void Frozen::Start() {
    // The area is sampled this one time, so a creature that walks in later is not frozen.
    FrozenEnemy();
    Invoke(&Frozen::DestroySelf, destroyAfter);
}

void Frozen::DestroySelf() {
    // Removes the area object without thawing anyone. The frozen state and the ice copies sit on
    // the creatures and are undone by Unfreeze.
    engine::Destroy(gameObject());
}

void Frozen::FrozenEnemy() {
    engine::EffectSettings* settings = effectSetting.get();
    if (!settings) settings = GetComponent<engine::EffectSettings>();
    if (!settings) {
        engine::Debug::LogWarning("[Frozen] " + name() + " has no effect settings; nothing frozen");
        return;
    }
    const float radius = settings->EffectRadius;
    const auto colliders =
        engine::Physics::OverlapSphere(transform()->position(), radius, settings->LayerMask);
    engine::Debug::Log("------------------effectSetting.EffectRadius = " + FloatText(radius));
    engine::Debug::Log("------------------colliders.Length = " + std::to_string(colliders.size()));
    engine::Transform* casterRoot = caster ? caster->transform()->root() : nullptr;
    for (engine::Collider* collider : colliders) {
        if (!collider || !collider->IsAlive()) continue;
        // Creatures are told apart by the root of their hierarchy, so a creature has to be the top
        // of its own tree to be treated singly.
        engine::Transform* root = collider->transform()->root();
        // The freeze is the caster's: it never freezes or covers the caster itself.
        if (root == casterRoot) continue;
        const auto renderers = root->gameObject()->GetComponentsInChildren<engine::Renderer>(true);
        auto* ai = root->gameObject()->GetComponentInChildren<engine::AIMovement>(true);
        if (ai) {
            // A creature with three colliders in the area appears three times. The first pass
            // freezes it and the other two stop here, so it gets one ice copy; one frozen by an
            // earlier cast is passed over in the same way.
            if (ai->isFrozen) continue;
            ai->SetFrozen(true);
        }
        engine::Debug::Log("------------------renderer = " + collider->name() + "-----------" +
                           std::to_string(renderers.size()));
        engine::GameObject* ice = Effect.get();
        // The freeze has already happened by now, so a creature without renderers, or an effect
        // without a template, just goes without visible ice.
        if (renderers.empty() || !ice) continue;
        // Parented to the first renderer with a zero offset, the ice sits at that renderer's
        // origin and moves along with it.
        engine::GameObject* copy = engine::Instantiate(ice, renderers.front()->transform());
        copy->transform()->SetLocalPosition(engine::Vector3::zero);
        if (auto* onHit = copy->GetComponentInChildren<engine::MaterialOnHit>(true)) {
            onHit->SetMaterialToObject(collider->gameObject());
        }
    }
}

void Frozen::Unfreeze(engine::GameObject* root) {
    if (!root) return;
    if (auto* ai = root->GetComponentInChildren<engine::AIMovement>(true); ai && ai->isFrozen) {
        ai->SetFrozen(false);
    }
    // Ice is recognised by its MaterialOnHit component, so an ice template without one would stay
    // on the creature. This runs even if the AI was not frozen, clearing leftover ice.
    for (auto* onHit : root->GetComponentsInChildren<engine::MaterialOnHit>(true)) {
        engine::Destroy(onHit->gameObject());
    }
}

// ---------------------------------------------------------------- projectile

void Projectile::Start() {
    if (!rigidBody) rigidBody = GetComponent<engine::Rigidbody>();
    if (!collider) collider = GetComponent<engine::Collider>();
    // Without this, a projectile created inside its caster's colliders would collide with them at
    // once.
    IgnoreCaster(collider.get(), caster.get());
    Invoke(&Projectile::DestroySelf, destroyAfter);
}

void Projectile::FixedUpdate() {
    engine::Transform* t = transform();
    const engine::Vector3 here = t->position();
    // The step is speed times the fixed time step, but no longer than `direction` itself. At speed
    // 10 and a step of 0.02 s, a direction of length 1 moves 0.2 units, while one of length 0.1
    // moves just 0.1. A zero direction leaves it in place.
    const engine::Vector3 next = engine::Vector3::MoveTowards(
        here, here + direction, speed * engine::Time::fixedDeltaTime());
    if (engine::Rigidbody* body = rigidBody.get()) {
        body->MovePosition(next);
    } else {
        t->SetPosition(next);
    }
    // A zero direction would give a look target equal to the position, which defines no heading.
    if (direction.sqrMagnitude() > 0.0f) t->LookAt(next + direction);
}

void Projectile::DestroySelf() {
    engine::Destroy(gameObject());
}

// ---------------------------------------------------------------- buff effects

void BuffSkillEffect::Start() {
    IgnoreCaster(collider.get(), caster.get());
    // An effect nobody refreshes still ends after its time.
    if (!IsInvoking(&BuffSkillEffect::DestroySelf)) {
        Invoke(&BuffSkillEffect::DestroySelf, destroyAfter);
    }
    OnStart.Invoke();
}

// The old timer is cancelled first, or it would still remove the effect at the earlier time. With
// destroyAfter at 10, a refresh after 6 s moves the end from 10 s to 16 s. If this runs before
// Start, Start finds the pending timer and adds no second one.
void BuffSkillEffect::RefreshBuff() {
    CancelInvoke(&BuffSkillEffect::DestroySelf);
    Invoke(&BuffSkillEffect::DestroySelf, destroyAfter);
}

void BuffSkillEffect::DestroySelf() {
    // Listeners are told while the object still exists. Destroying the object by another route
    // skips OnEnd.
    OnEnd.Invoke();
    engine::Destroy(gameObject());
}

void BuffSkillEffect::SpawnCollisionEffects(const engine::ContactPoint& contact,
                                            engine::GameObject* /*sender*/) {
    for (const auto& templ : EffectOnCollision) {
        engine::GameObject* original = templ.get();
        if (!original) continue;
        engine::GameObject* copy =
            engine::Instantiate(original, contact.point, engine::Quaternion::identity);
        // Turns the copy to face into the surface. With a normal of (0, 1, 0) and an offset of
        // 0.5, it looks at a point 1.5 below the contact; the offset stretches this look vector
        // and does not move the copy.
        copy->transform()->LookAt(contact.point - contact.normal * (1.0f + CollisionOffset));
        if (!CollisionEffectInWorldSpace) copy->transform()->SetParent(transform(), true);
        engine::Destroy(copy, CollisionEffectDestroyTimeDelay);
    }
}

// ---------------------------------------------------------------- sprint

void Sprint::Start() {
    if (!sprintEvent) return;
    raised_ = true;
    sprintEvent->Raise(true);
}

// The flag pairs the two signals: an object destroyed before Start, or one without an event at
// Start, sends no "off" that lacks its "on".
void Sprint::OnDestroy() {
    if (raised_ && sprintEvent) sprintEvent->Raise(false);
    raised_ = false;
}

// ---------------------------------------------------------------- teleport

void Teleport::TeleportStart() {
    if (engine::GameObject* c = caster.get()) {
        auto* animal = c->GetComponent<engine::AnimalController>();
        if (!animal) animal = c->GetComponentInParent<engine::AnimalController>(true);
        mAnimal = animal;
    }
    if (engine::GameObject* shown = effectObj.get()) shown->SetActive(true);
    // The sound comes half a second before the move. Both calls stay pending on this object, so
    // destroying it earlier drops the teleport.
    Invoke(&Teleport::PlaySound, 2.5f);
    Invoke(&Teleport::TeleportDur, 3.0f);
}

void Teleport::PlaySound() {
    if (AudioManager* audio = AudioManager::main.get(); audio && TelportClip) {
        audio->PlaySound(TelportClip);
    }
}

void Teleport::TeleportDur() {
    if (engine::GameObject* c = caster.get()) {
        // While isHomePostion is false, the target is the caster's own position, so it stays where
        // it is. The flag is then set, and a later teleport goes to targetPostion as long as the
        // flag remains true. If the caster is gone, the flag stays unchanged.
        const engine::Vector3 to =
            SaveStore::isHomePostion.get() ? targetPostion : c->transform()->position();
        if (engine::AnimalController* animal = mAnimal.get()) {
            animal->Teleport(to);
        } else {
            c->transform()->SetPosition(to);
        }
        SaveStore::isHomePostion = true;
    }
    engine::Destroy(gameObject());
}

// Works up to the moment of the move: both pending calls are dropped, so the caster keeps its
// position and isHomePostion its value. mAnimal is null if TeleportStart has not found a
// controller.
void Teleport::TeleportCancel() {
    if (engine::AnimalController* animal = mAnimal.get()) animal->SetEnabled(true);
    CancelInvoke(&Teleport::PlaySound);
    CancelInvoke(&Teleport::TeleportDur);
    engine::Destroy(gameObject());
}

// Covers removal by other routes than TeleportCancel, so no pending call outlives the object.
void Teleport::OnDestroy() {
    CancelInvoke(&Teleport::PlaySound);
    CancelInvoke(&Teleport::TeleportDur);
}

}  // namespace game
