/*
 * Keeps a body's motion state and its registration with the physics world, which lasts from
 * construction to destruction. Forces and move targets are only recorded here as pending values,
 * and the transform is read but not written. Recording one wakes the body, while StaysAsleep
 * catches direct writes to the velocities. The centre of mass is either set by hand or measured
 * from the body's colliders and cached.
 */
#include "platform/rigidbody.h"

#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace engine {

Rigidbody::Rigidbody() {
    if (Engine::HasCurrent()) Engine::Current().Service<PhysicsWorld>().AddBody(this);
}

// Pending forces, move targets and the measured centre are not copied, so a copy starts with no
// queued motion and measures its own colliders. It registers itself, as the original did.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      velocity(other.velocity),
      angularVelocity(other.angularVelocity),
      constraints(other.constraints),
      maxDepenetrationVelocity(other.maxDepenetrationVelocity),
      sleeping_(other.sleeping_),
      comSet_(other.comSet_),
      com_(other.com_) {
    if (Engine::HasCurrent()) Engine::Current().Service<PhysicsWorld>().AddBody(this);
}

Rigidbody::~Rigidbody() {
    if (world_) world_->RemoveBody(this);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    sleeping_ = false;
    // A mass of zero or less makes Force and Impulse add nothing, though the body still wakes.
    // Otherwise calls add up: a Force of 10 on mass 2 adds 5 to the pending acceleration.
    const float invMass = mass > 0 ? 1.0f / mass : 0.0f;
    switch (mode) {
        case ForceMode::Force:
            pendingAcceleration_ += force * invMass;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ += force;
            break;
        case ForceMode::Impulse:
            pendingVelocityChange_ += force * invMass;
            break;
        case ForceMode::VelocityChange:
            pendingVelocityChange_ += force;
            break;
    }
}

void Rigidbody::MovePosition(const Vector3& p) {
    sleeping_ = false;
    // A later call replaces the target; the flag is needed because every position is a valid one.
    movePosition_ = p;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    sleeping_ = false;
    moveRotation_ = q;
    hasMoveRotation_ = true;
}

Vector3 Rigidbody::position() const {
    return transform()->position();
}

Quaternion Rigidbody::rotation() const {
    return transform()->rotation();
}

void Rigidbody::Sleep() {
    // StaysAsleep relies on these zeros. Pending forces are kept, so one added before Sleep wakes
    // the body at the next check.
    velocity = angularVelocity = Vector3::zero;
    sleeping_ = true;
}

void Rigidbody::WakeUp() {
    sleeping_ = false;
}

bool Rigidbody::StaysAsleep() {
    if (!sleeping_) return false;
    // Sleep zeroed the velocities, so anything else is a write since.
    const auto moving = [](const Vector3& v) { return v.x != 0 || v.y != 0 || v.z != 0; };
    if (moving(velocity) || moving(angularVelocity) || moving(pendingAcceleration_) ||
        moving(pendingVelocityChange_) || hasMovePosition_ || hasMoveRotation_) {
        sleeping_ = false;
        return false;
    }
    return true;
}

Vector3 Rigidbody::centerOfMass() const {
    if (comSet_) return com_;
    const GameObject* g = gameObject();
    if (!g) return Vector3::zero;
    // +1: a version of 0 stands for "not measured".
    const std::uint64_t version = Collider::SetVersion() + 1;
    // Measuring walks the child colliders, so the result is kept until the collider version moves
    // on.
    if (measuredFor_ == version) return measuredCom_;
    measuredFor_ = version;
    bool any = false;
    Bounds all;
    for (const Collider* c : g->GetComponentsInChildren<Collider>()) {
        // The last test leaves out child colliders that belong to another body.
        if (c->isTrigger || !c->enabled() || c->kind() == Collider::Kind::Terrain ||
            c->attachedRigidbody() != this)
            continue;
        const Bounds b = c->bounds();
        if (any) {
            all.Encapsulate(b);
        } else {
            // The first box replaces the default one, which would otherwise pull the union towards
            // itself.
            all = b;
            any = true;
        }
    }
    const Transform* t = transform();
    // The middle of the joint box, not a weighted mean: boxes spanning x 0 to 2 and 2 to 10 give
    // 5, or 4 for an unrotated body at x = 1. Scale is left out, matching worldCenterOfMass.
    measuredCom_ =
        any ? Quaternion::Inverse(t->rotation()) * (all.center - t->position()) : Vector3::zero;
    return measuredCom_;
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    com_ = local;
    // From here on the set value wins over measuring, in later copies too.
    comSet_ = true;
}

Vector3 Rigidbody::worldCenterOfMass() const {
    const Transform* t = transform();
    return t->position() + t->rotation() * centerOfMass();
}

}  // namespace engine
