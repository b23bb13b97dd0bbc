#pragma once

#include <cstdint>
#include <memory>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/terrain.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct ColliderBody;

// A shape on an object, found by physics queries and reported in trigger and collision messages.
// It is part of the physics world while it is enabled and its object is active. Its layer is its
// object's layer; its size follows the object's lossy scale. Moves of its object or a parent,
// layer changes and enabling reach the next query; edits of a live collider's own fields reach
// it from the next frame on, or at once after Physics::SyncTransforms().
class Collider : public Behaviour {
  public:
    enum class Kind { Box, Sphere, Capsule, Terrain };

    // The collider's shape in world space, from its fields and its object's transform.
    struct Geometry {
        Kind kind = Kind::Box;
        Vector3 center;            // shape centre (terrain: its corner, at height 0)
        Quaternion rotation;       // identity for terrains
        Vector3 halfExtents;       // box
        float radius = 0.0f;       // sphere, capsule
        float halfSegment = 0.0f;  // capsule: centre to the centre of either cap
        int axis = 1;              // capsule: 0 x, 1 y, 2 z
        const TerrainData* terrain = nullptr;
    };

    Collider() = default;
    Collider(const Collider& other) : Behaviour(other), isTrigger(other.isTrigger) {}
    ~Collider() override;

    // Overlaps raise trigger messages instead of collision messages.
    bool isTrigger = false;

    virtual Kind kind() const = 0;
    virtual Geometry geometry() const = 0;

    // World axis-aligned bounds.
    Bounds bounds() const;
    // The point of the collider nearest to `point` (the point itself when inside). For terrains,
    // the surface point straight above or below (clamped to the terrain's area).
    Vector3 ClosestPoint(const Vector3& point) const;
    // The Rigidbody on this object or the nearest parent that has one.
    Rigidbody* attachedRigidbody() const;
    int layer() const;
    // Taking part in the physics world (enabled, active, not destroyed).
    bool registered() const { return body_ != nullptr; }
    // Bumped whenever any collider is switched on or off or destroyed (what bodies measure
    // their colliders again on).
    static std::uint64_t SetVersion() { return setVersion_; }

  protected:
    void NotifyEnabled() override;
    void NotifyDisabled() override;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    ColliderBody* body_ = nullptr;
    static inline std::uint64_t setVersion_ = 0;
};

class BoxCollider : public Collider {
  public:
    Vector3 center = Vector3(0, 0, 0);  // in the object's local space
    Vector3 size = Vector3(1, 1, 1);

    Kind kind() const override { return Kind::Box; }
    Geometry geometry() const override;
};

class SphereCollider : public Collider {
  public:
    Vector3 center = Vector3(0, 0, 0);
    float radius = 0.5f;  // scaled by the largest axis of the lossy scale

    Kind kind() const override { return Kind::Sphere; }
    Geometry geometry() const override;
};

class CapsuleCollider : public Collider {
  public:
    Vector3 center = Vector3(0, 0, 0);
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // axis: 0 x, 1 y, 2 z

    Kind kind() const override { return Kind::Capsule; }
    Geometry geometry() const override;
};

// The surface of the object's Terrain (or of its own `terrainData` when set).
class TerrainCollider : public Collider {
  public:
    TerrainCollider() = default;
    TerrainCollider(const TerrainCollider& other)
        : Collider(other), terrainData(other.terrainData) {}

    std::shared_ptr<TerrainData> terrainData;  // overrides the Terrain's data when set

    Kind kind() const override { return Kind::Terrain; }
    Geometry geometry() const override;
    // The heights in use: this collider's own, else its object's Terrain's (null when none).
    const TerrainData* data() const {
        if (terrainData) return terrainData.get();
        if (Terrain* t = terrain_.get()) return t->terrainData.get();
        return FindData();
    }

  private:
    const TerrainData* FindData() const;
    mutable Ref<Terrain> terrain_;
};

}  // namespace engine
