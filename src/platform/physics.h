#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/per_run.h"
#include "platform/rigidbody.h"
#include "platform/terrain.h"

namespace engine {

// Named layers (0..31) and bit masks over them. Names start from the built-in set with each engine.
struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int mask) : value(mask) {}
    constexpr operator int() const { return value; }

    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Bits of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    static void SetLayerName(int index, std::string name);
};

enum class QueryTriggerInteraction {
    UseGlobal,  // Physics::queriesHitTriggers
    Ignore,
    Collide,
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;

    Rigidbody* rigidbody() const;
    // The attached rigidbody's transform, else the collider's.
    Transform* transform() const;
};

struct ContactPoint {
    Vector3 point;
    Vector3 normal;  // from the other collider towards this one
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What one side of a touching pair of solid colliders is told about the other.
struct Collision {
    Collider* collider = nullptr;  // the other collider (null once destroyed)
    Vector3 relativeVelocity;      // the other body's velocity minus this body's
    std::vector<ContactPoint> contacts;

    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const {
        return contacts[static_cast<std::size_t>(index)];
    }
};

// The engine's collision world: colliders, rigid bodies, queries, and trigger and collision
// messages after each fixed step. Scripts use the Physics facade.
//
// A pair of colliders raises messages only when at least one side has a Rigidbody (on its object
// or a parent) and the layer matrix and ignored pairs allow it. Every awake script on each
// collider's object, and on its rigidbody's object when that is another one, hears them, enabled
// or not (so a script can switch itself on in response), in collider creation order. Exits reach
// the sides still in the world when a pair stops touching, is ignored, or loses a collider.
class PhysicsWorld : public EngineService {
  public:
    static constexpr int kRank = kRankPhysics;
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Moves the bodies, then finds touching pairs and sends their messages.
    void AfterFixedUpdate() override;
    // Picks up collider field edits (see SyncTransforms) once a frame.
    void BeforeUpdate() override;

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                 float maxDistance, int layerMask, QueryTriggerInteraction triggers);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                       float maxDistance, int layerMask,
                                       QueryTriggerInteraction triggers);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hit,
                    float maxDistance, int layerMask, QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers,
        const std::function<bool(const Collider&)>* accept = nullptr);
    // Brings every collider to its object's current transform and fields. Queries sync only
    // what moved (any transform write at or above a collider), changed layer, was enabled, or
    // stands on edited terrain data; edits of a live collider's own fields (size, centre, radius,
    // trigger flag) are seen from the next frame on, or after this call.
    void SyncTransforms();
    // What every query does first: brings moved, re-layered and new colliders up to date.
    void SyncMoved();

    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    void IgnoreCollision(const Collider* a, const Collider* b, bool ignore);
    bool GetIgnoreCollision(const Collider* a, const Collider* b) const;

    std::size_t colliderCount() const;

    // Closest-hit rays straight through the collision library over this world's objects, with
    // none of our syncing, clipping or filtering: the benchmark's baseline for Raycast. Returns
    // the number of rays that hit.
    int RawRaycasts(const std::vector<Vector3>& origins, const Vector3& direction, float length);

    struct Impl;

  private:
    friend class Collider;
    friend class Rigidbody;
    void Register(Collider* c);
    void Unregister(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);

    std::unique_ptr<Impl> impl_;
};

// Static access to the current engine's physics world.
class Physics {
  public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = Mathf::Infinity;

    static inline PerRun<Vector3> gravity{Vector3(0.0f, -9.81f, 0.0f)};
    // Whether queries asked with QueryTriggerInteraction::UseGlobal hit triggers.
    static inline PerRun<bool> queriesHitTriggers{true};
    // Queries bring colliders to their objects' transforms first. Turn off to run a batch of
    // queries after one SyncTransforms() call (colliders are synced every fixed step anyway).
    static inline PerRun<bool> autoSyncTransforms{true};
    // Layers whose colliders a falling rigid body lands on, besides terrains. None by default;
    // the game's content names its walkable layer.
    static inline PerRun<int> groundLayers{0};

    // Nearest hit along the ray.
    static bool Raycast(
        const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo,
        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(
        const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    // One hit per collider, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(
        const Vector3& start, const Vector3& end, RaycastHit& hitInfo,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(
        const Vector3& start, const Vector3& end, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    // Sweeps a sphere along the ray; the hit distance is how far its centre travelled.
    static bool SphereCast(
        const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hitInfo,
        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the sphere, in creation order.
    static std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    // Decides for each candidate, before the exact test, whether it can be a result.
    using ColliderFilter = std::function<bool(const Collider&)>;
    // The same, leaving out the colliders `accept` rejects (their shapes are never tested).
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask,
                                                QueryTriggerInteraction queryTriggerInteraction,
                                                const ColliderFilter& accept);
    static bool CheckSphere(
        const Vector3& center, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);

    // Contacts between the two layers are ignored (queries still see both).
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    static void IgnoreCollision(const Collider* collider1, const Collider* collider2,
                                bool ignore = true);
    static bool GetIgnoreCollision(const Collider* collider1, const Collider* collider2);

    static void SyncTransforms();
    static PhysicsWorld& World();

    // Syncs once, then lets the queries made while it lives skip their own sync. For a burst of
    // queries (an AI tick) during which nothing is moved.
    class QueryBatch {
      public:
        QueryBatch();
        ~QueryBatch();
        QueryBatch(const QueryBatch&) = delete;
        QueryBatch& operator=(const QueryBatch&) = delete;

      private:
        bool wasAuto_;
    };
};

}  // namespace engine
