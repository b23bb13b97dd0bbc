/*
 * Ties a creature to the world around it: it finds the ground and water state, tilts the body to
 * fit, and turns contacts into obstacles, fights and damage. GetGroundPos renews the ground and
 * water flags, posY and the body's constraints. ManageCollision and TakeDamageAnim share lastHit:
 * a hit sets it, no further hit counts until it is 0, and TakeDamageAnim counts it down. Blocked
 * ways and steep slopes raise angleAdd and set avoidTime, which AnmTurn uses to steer round them.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "creatures/creature_ai.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/terrain.h"

namespace game {

using engine::Quaternion;
using engine::RigidbodyConstraints;
using engine::Vector3;

namespace {
// Into (-180, 180].
float Signed(float a) {
    a = engine::Mathf::Repeat(a, 360.0f);
    return a > 180.0f ? a - 360.0f : a;
}

// The rotation whose up is `up` and whose forward is right x up.
Quaternion UpRotation(const Vector3& right, const Vector3& up) {
    return Quaternion::LookRotation(Vector3::Cross(right, up), up);
}
}  // namespace

// Turns the yaw by a share of the way and keeps pitch and roll, which GetGroundPos fits to the
// ground.
void CreatureAI::FaceHeading(float headingDeg, float rate) {
    engine::Transform* t = transform();
    const Vector3 e = t->eulerAngles();
    t->SetRotation(Quaternion::Slerp(t->rotation(), Quaternion::Euler(e.x, headingDeg, e.z), rate));
}

// ---------------------------------------------------------------- ground placement

void CreatureAI::GetGroundPos(IkType ikType) {
    ManagerAI* m = manager.get();
    engine::Rigidbody* b = body.get();
    if (!m || !b) return;
    engine::Transform* t = transform();
    const Vector3 pos = t->position();
    float g;
    // N tilts the body and S drives the slope tests. In the terrain branch S stays straight up, so
    // with MaxSlope below 1 the slope push applies to raycast ground alone.
    Vector3 N = Vector3::up, S = Vector3::up;
    if (m->UsesRaycast()) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(Raised(pos), Vector3::down, hit, 2.0f * withersSize,
                                     m->walkableLayer)) {
            g = hit.point.y;
            N = S = hit.normal;
        } else {
            g = -pos.y;
        }
    } else {
        // The normal is asked for in fractions of the terrain: with tpos.x = -500 and size.x =
        // 1000, x = 0 gives 0.5. The sampled height is relative to the terrain, hence the added
        // tpos.y.
        const Vector3 size = m->tdata->size();
        N = m->tdata->GetInterpolatedNormal((pos.x - m->tpos.x) / size.x,
                                            (pos.z - m->tpos.z) / size.z);
        g = m->t->SampleHeight(pos) + m->tpos.y;
    }

    const float comY = CenterOfMass().y;
    IsOnGround = pos.y - Size <= g;
    // An origin below the surface with the centre of mass above it is wading or floating. Once the
    // centre is below, the creature is in water, so the two flags cannot both hold.
    IsOnWater = pos.y < waterY && comY > waterY;
    IsInWater = comY < waterY;

    b->maxDepenetrationVelocity = (IsDead || IsConstrained) ? 0.0f : 5.0f;
    if (IsConstrained) {
        // In the air a constrained creature can still move along y, so it comes down first and is
        // locked once it is on the ground.
        b->constraints = IsOnGround ? RigidbodyConstraints::FreezeAll
                                    : RigidbodyConstraints::FreezePositionX |
                                          RigidbodyConstraints::FreezePositionZ |
                                          RigidbodyConstraints::FreezeRotation;
    } else {
        b->constraints = RigidbodyConstraints::None;
    }

    // std::clamp requires MaxSlope to be at most 1.
    const float l = std::clamp(S.y, m->MaxSlope, 1.0f);
    const bool steep = S.y <= m->MaxSlope;
    if (steep && !IsInWater && !IsDead) {
        // Pushes the creature downhill: with MaxSlope 0.7 and a normal of (0.8, 0.6, 0), l is 0.7,
        // k is 30 and the push is (24, -21, 0). Acceleration mode makes it independent of mass.
        const float k = (1 - l) * 100;
        b->AddForce(Vector3(S.x * k, -l * k, S.z * k), engine::ForceMode::Acceleration);
    }

    const Vector3 e = t->eulerAngles();
    const float rate = objCOL ? 0.1f : ang_t;
    if (IsOnGround && !IsInWater) {
        if (IsDead) {
            t->SetRotation(Quaternion::Slerp(t->rotation(),
                                             UpRotation(t->right(), Vector3(S.x, l, S.z)), 0.1f));
        } else if (ikType == IkType::None || ikType == IkType::Convex) {
            t->SetRotation(Quaternion::Slerp(t->rotation(), UpRotation(t->right(), N), 0.1f));
        } else {
            const Vector3 ground = UpRotation(t->right(), N).eulerAngles();
            // eulerAngles gives 350 for a tilt of -10, which a plain clamp would turn into 30, so
            // Signed has to come first.
            const float p = std::clamp(Signed(ground.x), -30.0f, 30.0f);
            const float r = std::clamp(Signed(ground.z), -10.0f, 10.0f);
            t->SetRotation(Quaternion::Slerp(t->rotation(), Quaternion::Euler(p, e.y, r), rate));
        }
        posY = g;
    } else if (IsInWater || IsOnWater) {
        t->SetRotation(Quaternion::Slerp(t->rotation(), Quaternion::Euler(0, e.y, 0), ang_t));
        // Puts the centre of mass at the surface: waterY 10 with the centre 1.5 above the origin
        // gives 8.5.
        posY = waterY - b->centerOfMass().y;
    } else {
        if (steep) {
            // Above a steep face contacts may push the body free at high speed, and just its yaw
            // can turn freely. This replaces the limits chosen earlier in the call.
            b->maxDepenetrationVelocity = 1000.0f;
            b->constraints =
                RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
            avoidTime = 45;
            angleAdd += 1;
        }
        t->SetRotation(Quaternion::Slerp(t->rotation(), Quaternion::Euler(0, e.y, 0), rate));
        posY = pos.y;
    }
}

// ---------------------------------------------------------------- contacts

void CreatureAI::ManageCollision(const engine::Collision& col,
                                 const std::vector<engine::Ref<engine::AudioSource>>& src,
                                 const std::shared_ptr<engine::AudioClip>& pain,
                                 const std::shared_ptr<engine::AudioClip>& Hit_jaw,
                                 const std::shared_ptr<engine::AudioClip>& Hit_head,
                                 const std::shared_ptr<engine::AudioClip>& Hit_tail) {
    engine::Collider* other = col.collider;
    if (!other || col.contacts.empty()) return;
    const engine::ContactPoint& contact = col.contacts.front();
    const Vector3 n = contact.normal;
    engine::Rigidbody* otherBody = col.rigidbody();
    CreatureAI* c = nullptr;
    if (other->transform()->root()->gameObject()->CompareTag("Creature") && otherBody)
        c = otherBody->GetComponent<CreatureAI>();
    if (!c) {
        // Not a creature (or a creature part without its body): an obstacle when it is above
        // the feet.
        engine::GameObject* obj = col.gameObject();
        // The target object is exempt, or the creature would steer round the very thing it wants
        // to reach.
        if (obj != objTGT.get() && contact.point.y > transform()->position().y + withersSize / 2) {
            objCOL = obj;
            angleAdd += 1;
            avoidTime = 45;
        }
        return;
    }
    objCOL = c->gameObject();

    // Without AI, touching a creature during an attack is what picks the foe. Both sides are
    // linked with equal budgets, as a contest within one specie and otherwise as a battle, from
    // which a foe that cannot attack flees.
    if (!UseAI && OnAttack) {
        objTGT = c->gameObject();
        c->objTGT = gameObject();
        behaviorCount = c->behaviorCount = 500;
        if (c->specie == specie) {
            behavior = c->behavior = BehaviorKind::Contest;
        } else {
            behavior = BehaviorKind::Battle;
            c->behavior = c->CanAttack ? BehaviorKind::Battle : BehaviorKind::ToFlee;
        }
    }

    engine::Rigidbody* b = body.get();
    if (IsDead && lastHit == 0 && c->IsConstrained) {
        if (b) b->AddForce(-n, engine::ForceMode::Impulse);
        // Starts a pause, so that lasting contact does not repeat the impulse in each report.
        lastHit = 25;
        return;
    }

    if (lastHit == 0 && c->OnAttack) {
        // A DamageMultiplier of 2 against an ArmorMultiplier of 4 gives 5. The armor value must
        // not be 0.
        const float m = c->DamageMultiplier * 10 / ArmorMultiplier;
        const std::string& part = other->gameObject()->name();
        engine::Debug::Log("sss == " + part);
        if (part != "root") {
            const bool jaw = part.find("jaw") != std::string::npos;
            // The jaw pushes against the contact normal and other parts push along it, twice as
            // hard. The attacker's size sets the scale.
            const float push = jaw ? -2 * c->boxscale.z : 4 * c->boxscale.z;
            if (!IsInWater && b) b->AddForce(n * push, engine::ForceMode::Impulse);
            // Set before the test for death, so a carcass is pushed and gets the same pause but
            // makes no sound and loses no health.
            lastHit = 50;
            if (IsDead) return;
            const auto& clip = jaw ? Hit_jaw : part == "head" ? Hit_head : Hit_tail;
            if (src.size() > 0 && src[0]) {
                src[0]->pitch = engine::Random::Range(1.0f, 1.5f);
                if (pain) src[0]->PlayOneShot(pain, 1.0f);
            }
            if (src.size() > 1 && src[1]) {
                const float volume = engine::Random::Range(0.1f, 0.4f);
                if (clip) src[1]->PlayOneShot(clip, volume);
            }
            // A herbivore loses a tenth when struck by a part other than the jaw: m = 5 costs it
            // 0.5.
            const float loss = jaw || !Herbivorous ? m : m / 10;
            Health = std::clamp(Health - loss, 0.0f, 100.0f);
        }
    }

    if (objTGT.get() != c->gameObject() && Same(lookTGT, Vector3::zero)) {
        lookTGT = c->transform()->position();
        angleAdd += 1;
        avoidTime = 45;
    }
}

// ---------------------------------------------------------------- recoil

void CreatureAI::TakeDamageAnim(const Quaternion& JawAngle) {
    // While lastHit runs, the jaw gets an extra turn in its own frame. The countdown happens here
    // alone in this code, so a creature must get these calls before it can be hit again.
    if (lastHit == 0) return;
    if (!IsDead) {
        if (engine::Transform* jaw = Jaw()) jaw->SetRotation(jaw->rotation() * JawAngle);
    }
    lastHit -= 1;
}

}  // namespace game
