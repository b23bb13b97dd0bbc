#include "platform/rigidbody.h"

#include "platform/engine.h"
#include "platform/physics.h"

namespace engine {

Rigidbody::Rigidbody() {
    if (Engine::HasCurrent()) Engine::Current().Service<PhysicsWorld>().AddBody(this);
}

Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      velocity(other.velocity),
      angularVelocity(other.angularVelocity),
      constraints(other.constraints) {
    if (Engine::HasCurrent()) Engine::Current().Service<PhysicsWorld>().AddBody(this);
}

Rigidbody::~Rigidbody() {
    if (world_) world_->RemoveBody(this);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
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
    movePosition_ = p;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    moveRotation_ = q;
    hasMoveRotation_ = true;
}

Vector3 Rigidbody::position() const {
    return transform()->position();
}

Quaternion Rigidbody::rotation() const {
    return transform()->rotation();
}

}  // namespace engine
