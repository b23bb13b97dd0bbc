#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/game_object.h"
#include "platform/math.h"

namespace engine {

class PhysicsWorld;

enum class ForceMode {
    Force,           // newtons: mass-scaled, over the step
    Acceleration,    // m/s^2: over the step, mass ignored
    Impulse,         // N*s: mass-scaled, at once
    VelocityChange,  // m/s: at once, mass ignored
};

// Bit flags for Rigidbody::constraints.
struct RigidbodyConstraints {
    enum : unsigned {
        None = 0,
        FreezePositionX = 1u << 1,
        FreezePositionY = 1u << 2,
        FreezePositionZ = 1u << 3,
        FreezeRotationX = 1u << 4,
        FreezeRotationY = 1u << 5,
        FreezeRotationZ = 1u << 6,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
};

// Moves its object each fixed step: gravity, forces and drag change the velocity, the velocity
// moves the transform, and the ground (terrain colliders and colliders on the layers of
// Physics::groundLayers) stops it from sinking. A body also lets its colliders (and those of its
// children) raise trigger and collision messages. Kinematic bodies are moved only by MovePosition /
// MoveRotation or by code. A sleeping body stays where it is (no gravity, no drag) until a force,
// a velocity write, a MovePosition / MoveRotation or WakeUp wakes it. Contacts never push bodies
// apart.
class Rigidbody : public Component {
  public:
    Rigidbody();
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;          // linear damping per second
    float angularDrag = 0.05f;  // angular damping per second
    bool useGravity = true;
    bool isKinematic = false;
    Vector3 velocity = Vector3(0, 0, 0);         // m/s, world
    Vector3 angularVelocity = Vector3(0, 0, 0);  // rad/s, world
    unsigned constraints = RigidbodyConstraints::None;
    // How fast overlapping bodies may be pushed apart; kept for the game to read and write
    // (this world does not separate bodies).
    float maxDepenetrationVelocity = 1e32f;

    // Takes effect at the next fixed step.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // Places the body at the next fixed step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    Vector3 position() const;
    Quaternion rotation() const;

    // Zeroes the velocities and holds the body until something wakes it.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const { return sleeping_; }

    // Centre of mass relative to the body's position and rotation (scale not applied). Until
    // set, the centre of the bounds of the solid colliders that move with the body (its own and
    // its children's), or the origin without any: measured when first asked and again after a
    // collider was switched on or off (moving colliders within the body changes nothing).
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    // Back to following the colliders.
    void ResetCenterOfMass() {
        comSet_ = false;
        measuredFor_ = 0;
    }
    Vector3 worldCenterOfMass() const;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    std::size_t slot_ = 0;
    Vector3 pendingAcceleration_ = Vector3(0, 0, 0);    // applied over the next step
    Vector3 pendingVelocityChange_ = Vector3(0, 0, 0);  // applied at the next step
    Vector3 stepVelocity_ = Vector3(0, 0, 0);           // moved with in the last step, for contacts
    Vector3 movePosition_ = Vector3(0, 0, 0);
    Quaternion moveRotation_ = Quaternion::identity;
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    bool sleeping_ = false;
    bool comSet_ = false;
    Vector3 com_ = Vector3(0, 0, 0);
    // The measured centre and the collider set it was measured for (0: not yet).
    mutable Vector3 measuredCom_ = Vector3(0, 0, 0);
    mutable std::uint64_t measuredFor_ = 0;

    // The integrator's question for a sleeping body: wakes it when a velocity was written or a
    // force or move is waiting; true while it stays asleep (the step leaves it alone).
    bool StaysAsleep();
};

}  // namespace engine
