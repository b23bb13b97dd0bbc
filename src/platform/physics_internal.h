#pragma once

// What the physics world's three parts share: the world itself (physics_world.cpp), the pair
// records and messages (physics_contacts.cpp) and the rigid bodies (physics_integrator.cpp).
// Only those files include it.

#include <btBulletCollisionCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/physics.h"

namespace engine {
namespace physics_detail {

// Flags kept in high bits of a broadphase proxy's filter mask, so queries read them without
// touching the object. The other bits stay set: the library's own callbacks check masks too.
constexpr int kTriggerFlag = 1 << 29;
constexpr int kTerrainFlag = 1 << 28;
constexpr int kFlagBits = kTriggerFlag | kTerrainFlag;
// Shapes closer than this count as touching, so that a body resting on the ground stays in
// contact from step to step instead of flickering.
constexpr float kContactSlop = 0.01f;
// How far above a falling body's lowest point the ground probe starts (steps onto ledges).
constexpr float kGroundProbeLift = 0.5f;
// Rays longer than this are cut to the box around the colliders first.
constexpr float kUnclippedRayLength = 1000.0f;
// Trigger spheres at least this big are tested by their centres' distance, as the library tests
// them; the library drops points of tiny spheres that rounding puts past their own threshold.
constexpr float kSphereShortcutRadius = 0.05f;
// Hits this close outside a terrain's area still count (its far edge included).
constexpr float kTerrainEdgeTolerance = 1e-3f;

inline btVector3 Bt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion Bt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Vector3 ToVector(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline int ValidLayer(int layer) {
    return layer >= 0 && layer < 32 ? layer : 0;
}
inline int LayerBit(int layer) {
    return static_cast<int>(1u << static_cast<unsigned>(ValidLayer(layer)));
}

// Filters shared by the query callbacks: layer bits and triggers, read from the proxy.
inline bool QueryAccepts(const btBroadphaseProxy* proxy, int layerMask, bool triggers) {
    return (proxy->m_collisionFilterGroup & layerMask) != 0 &&
           (triggers || (proxy->m_collisionFilterMask & kTriggerFlag) == 0);
}

using PairKey = std::pair<std::uint64_t, std::uint64_t>;

inline PairKey KeyOf(const Collider* a, const Collider* b) {
    const auto sa = a->sequence(), sb = b->sequence();
    return sa < sb ? PairKey{sa, sb} : PairKey{sb, sa};
}

// The pair order of operator<, without the three-way comparison it goes through.
inline bool KeyLess(const PairKey& a, const PairKey& b) {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
}

// Two colliders found touching in this step; `lo` is the one created first. Its pointers are
// read only before any message of the step is sent (the pair's record holds them after).
struct Touch {
    PairKey key;
    Collider* lo = nullptr;
    Collider* hi = nullptr;
    std::uint64_t regLo = 0, regHi = 0;
    bool trigger = false;
    std::vector<ContactPoint> contacts;  // normals point from hi towards lo
};

// What a pair's contact test found, and the placements of its two sides it was found at: the
// test reads nothing else, so while neither side is placed anew the answer stands.
struct ContactMemo {
    std::uint64_t placedLo = 0, placedHi = 0;
    std::uint64_t step = 0;  // the last step that looked it up
    bool trigger = false;
    bool touching = false;
    std::vector<ContactPoint> contacts;
};

struct PairKeyHash {
    std::size_t operator()(const PairKey& k) const noexcept {
        return std::hash<std::uint64_t>{}(k.first * 0x9E3779B97F4A7C15ull + k.second);
    }
};

// A pair that has had its enter message; exit goes only to the sides that heard it.
struct PairRecord {
    Ref<Collider> lo, hi;
    std::uint64_t regLo = 0, regHi = 0;
    bool trigger = false;
    bool heard[2] = {false, false};
};

enum class Phase { Enter, Stay, Exit };

}  // namespace physics_detail

// The broadphase records no pair that no step would test: one where neither side moves with a
// rigid body, or whose layers do not collide. Such a collider is listed, and its pairs are
// looked for again once it has a body, or the layers change.
struct PairsWithABody : btOverlapFilterCallback {
    PhysicsWorld::Impl* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// A registered collider's collision object and what it was last synced from. It listens to its
// collider's transform: a move, reparent or layer change queues it for a sync.
struct ColliderBody : TransformListener {
    // Read by the field checks: kept together, ahead of the rest.
    Collider* collider = nullptr;
    const GameObject* gameObject = nullptr;
    std::array<float, 8> params{};
    int layer = 0;
    bool trigger = false;
    bool synced = false;
    // Queued for a sync: its transform or a parent moved, its layer changed, or it is new.
    bool pending = false;
    Collider::Kind kind = Collider::Kind::Box;
    std::size_t pendingSlot = 0;
    PhysicsWorld::Impl* world = nullptr;
    const TerrainData* terrainData = nullptr;
    std::uint64_t terrainVersion = 0;

    std::uint64_t registration = 0;
    // Changes whenever its collision object is placed or shaped anew (a world-wide count, so a
    // value is never seen twice); a contact test's answer is kept against it.
    std::uint64_t placed = 0;
    std::size_t slot = 0;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<float> heights;  // heightfield samples (the library does not copy them)
    bool inWorld = false;
    // The layer it is counted under in the world's solids, or -1 (a terrain, or not in the world).
    int countedLayer = -1;
    Collider::Geometry geometry;
    btCollisionObject object;

    // Terrain: the real area (the heightfield has one extra row and column past the far edges,
    // so that rays on those edges hit) and the centre of the heightfield's box above the corner.
    Vector3 areaMin, areaMax;
    Vector3 heightfieldOffset;

    btVector3 aabbMin, aabbMax;
    std::uint64_t rbEpoch = 0;
    Rigidbody* rb = nullptr;
    // A pair of it was turned away while neither side had a rigid body.
    bool unpaired = false;

    // The scripts told of this collider's touches, the messages their classes have between
    // them, and the hierarchy versions of its object and of its rigid body's object they were
    // found at.
    std::shared_ptr<const std::vector<Ref<Script>>> listeners;
    unsigned listenersHear = 0;
    const Rigidbody* listenersRb = nullptr;
    std::uint64_t listenersOwn = 0, listenersBody = 0;

    bool InArea(const btVector3& p) const {
        using physics_detail::kTerrainEdgeTolerance;
        return p.x() >= areaMin.x - kTerrainEdgeTolerance &&
               p.x() <= areaMax.x + kTerrainEdgeTolerance &&
               p.z() >= areaMin.z - kTerrainEdgeTolerance &&
               p.z() <= areaMax.z + kTerrainEdgeTolerance;
    }

    // A sphere that turned about its centre keeps its box, so the broadphase is not told; its
    // new rotation reaches the collision object only when a test is about to read it.
    bool placementStale = false;
    void Place() {
        if (placementStale) WritePlacement();
    }
    void WritePlacement();

  protected:
    void OnTransformChanged(Change change) override;
};

inline const ColliderBody* BodyOf(const btCollisionObject* o) {
    return static_cast<const ColliderBody*>(o->getUserPointer());
}

// For the query callbacks, once they take a collider: the library reads its placement next.
inline bool ReadyForTest(btBroadphaseProxy* proxy) {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    static_cast<ColliderBody*>(o->getUserPointer())->Place();
    return true;
}

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld* o) : owner(o) {
        pairFilter.world = this;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
        // Moving a collider only updates its tree node; new pairs are looked for once per step
        // (FindTouches), not on every move: in a crowd each move would search its neighbours.
        broadphase.m_deferedcollide = true;
        world.setForceUpdateAllAabbs(false);
        layerCollides.fill(~0u);
    }

    PhysicsWorld* owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    PairsWithABody pairFilter;
    btCollisionWorld world{&dispatcher, &broadphase, &config};

    // ---- colliders (physics_world.cpp)
    std::vector<std::unique_ptr<ColliderBody>> bodies;
    std::vector<ColliderBody*> pending;  // in the order they were queued; null once gone
    std::uint64_t terrainEdits = 0;      // TerrainData::EditCount() at the last check
    std::vector<ColliderBody*> terrains;
    float boundsLo[3] = {0, 0, 0}, boundsHi[3] = {0, 0, 0};  // around every collider, plus 1
    bool boundsDirty = true;
    bool terrainsDirty = false;
    // By layer: the colliders other than terrains that the broadphase holds, and as bits the
    // layers that hold any. A query of layers without any meets no such collider, and needs no
    // search for one; rays and ground searches ask that once each.
    std::array<int, 32> solids{};
    std::uint32_t solidLayers = 0;
    void CountSolid(int layer, int delta);
    bool AnySolid(int layerMask) const {
        return (solidLayers & static_cast<std::uint32_t>(layerMask)) != 0;
    }
    std::uint64_t nextRegistration = 0;
    std::uint64_t placements = 0;

    // ---- rigid bodies (physics_integrator.cpp)
    std::vector<Rigidbody*> rigidbodies;
    bool rigidbodiesDirty = false;
    std::uint64_t rbEpoch = 1;

    // ---- pairs (physics_contacts.cpp)
    std::array<std::uint32_t, 32> layerCollides{};
    std::set<physics_detail::PairKey> ignoredPairs;
    // In key order.
    std::vector<std::pair<physics_detail::PairKey, physics_detail::PairRecord>> pairs;
    // Colliders with pairs turned away, for want of a rigid body or between layers that do not
    // collide, and the body epoch they were last looked at in; a reparent of one of them, a
    // collider's new layer or two layers made to collide also call for a look.
    std::vector<ColliderBody*> unpaired;
    std::uint64_t unpairedEpoch = 0;
    bool lookAgain = false;
    // Contact tests of the pairs the last step tested, by pair.
    std::unordered_map<physics_detail::PairKey, physics_detail::ContactMemo,
                       physics_detail::PairKeyHash>
        contactMemos;
    std::uint64_t touchSteps = 0;
    // The last step's touch list and key order, kept for their room (a step takes them, so a
    // step inside a step would start with its own).
    std::vector<physics_detail::Touch> spareTouches;
    std::vector<std::pair<physics_detail::PairKey, std::size_t>> spareOrder;

    // The rigid body a collider belongs to, looked up again only after bodies came or went or
    // the collider was reparented.
    Rigidbody* RbOf(ColliderBody& b) {
        if (b.rbEpoch != rbEpoch) {
            b.rb = b.collider->attachedRigidbody();
            b.rbEpoch = rbEpoch;
        }
        return b.rb;
    }
    bool LayersCollide(int a, int b) const {
        return (layerCollides[static_cast<std::size_t>(a)] >> static_cast<unsigned>(b)) & 1u;
    }

    // ---- syncing (physics_world.cpp)
    void Queue(ColliderBody& b);
    void Dequeue(ColliderBody& b);
    void WriteFilter(ColliderBody& b);
    void RemoveFromWorld(ColliderBody& b);
    std::unique_ptr<btCollisionShape> BuildTerrain(ColliderBody& b, const Collider::Geometry& g);
    std::unique_ptr<btCollisionShape> BuildShape(ColliderBody& b, const Collider::Geometry& g);
    void SyncBody(ColliderBody& b, bool moved);
    // Writes the collider's box (its shape's, given) to the broadphase, unless it is the box
    // it already has.
    void UpdateBox(ColliderBody& b, btVector3 lo, btVector3 hi);
    static bool FieldsUnchanged(const ColliderBody& b);
    // Moved and new colliders; terrains when any terrain data was edited. What a query needs.
    void SyncPending();
    // Also looks at every collider's fields (sizes, centres, trigger flags), which change
    // without telling anyone: once per frame, and on SyncTransforms.
    void SyncAll();
    const std::vector<ColliderBody*>& Terrains();

    // ---- queries (physics_world.cpp)
    bool ClipRay(const Vector3& o, const Vector3& d, float maxDistance, float pad, float& t0,
                 float& t1);
    bool PrepareRay(const Vector3& direction, float maxDistance, Vector3& unit);
    // The library's world ray test of the mask's layers (the callback filters them itself).
    void RayTest(const btVector3& from, const btVector3& to,
                 btCollisionWorld::RayResultCallback& cb, int layerMask);

    // ---- stepping (physics_integrator.cpp)
    void CompactRigidbodies();
    bool GroundUnder(const Rigidbody& rb, float x, float z, float top, float bottom, int groundMask,
                     float& ground);
    void Integrate(Rigidbody& rb, float dt, float lowest, int groundMask);
    void MoveBodies(float dt);

    // ---- touches and messages (physics_contacts.cpp)
    void TurnAway(ColliderBody& b);
    void Unlist(ColliderBody& b);
    // Pairs of listed colliders that have a rigid body now.
    void RefindPairs();
    void FindTouches(std::vector<physics_detail::Touch>& out);
    static bool SpheresFit(const ColliderBody& b);
    static bool SpheresTouch(const btCollisionObject& a, const btCollisionObject& b);
    // The library's contact test of a pair: whether they touch, and for solid pairs the points.
    bool Narrowphase(btBroadphasePair& p, btCollisionObject& o0, btCollisionObject& o1,
                     const ColliderBody& lo, const ColliderBody& hi, bool trigger,
                     const btDispatcherInfo& info, btManifoldArray& manifolds,
                     physics_detail::Touch& touch);
    void Dispatch(std::vector<physics_detail::Touch>& touches);
    bool Continues(const std::vector<physics_detail::Touch>& touches,
                   const std::vector<std::pair<physics_detail::PairKey, std::size_t>>& order) const;
    // The scripts on the collider's object, and on its rigid body's object when that is
    // another, whose classes have a message of their own; kept in the collider's body.
    static const ColliderBody& Listening(Collider* c);
    static bool Live(const Ref<Collider>& c, std::uint64_t registration);
    static Vector3 VelocityOf(Collider* c);
    static Collision MakeCollision(Collider* self, Collider* other,
                                   const std::vector<ContactPoint>* contacts, bool flip);
    static void Tell(Script* s, physics_detail::Phase phase, bool trigger, Collider* other,
                     const Collision& col);
    static void SendTouch(const physics_detail::Touch& t, physics_detail::Phase phase,
                          physics_detail::PairRecord& record);
    static void SendExit(const physics_detail::PairRecord& r);
};

}  // namespace engine
