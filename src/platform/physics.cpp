/*
 * Runs collision queries, rigid body motion and touch messages on top of Bullet's collision world;
 * Bullet supplies shapes, broadphase and contact tests, while velocity, gravity and ground contact
 * are worked out here. Each registered collider has a ColliderBody that mirrors it in the Bullet
 * world. New and moved colliders are queued, and the queue is drained before queries (while
 * automatic syncing is on) and around the motion in a fixed step. That step syncs, moves bodies,
 * syncs again, finds touching pairs and sends their messages. The static Physics functions forward
 * to the current engine's PhysicsWorld.
 */
#include "platform/physics.h"

#include <btBulletCollisionCommon.h>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <unordered_set>
#include <utility>

#include "platform/log.h"

namespace engine {
namespace {

// Flags kept in high bits of a broadphase proxy's filter mask, so queries read them without
// touching the object. The other bits stay set: the library's own callbacks check masks too.
constexpr int kTriggerFlag = 1 << 29;
// Lets GroundRay skip terrains by looking at the proxy alone, since GroundUnder samples their
// heights directly.
constexpr int kTerrainFlag = 1 << 28;
constexpr int kFlagBits = kTriggerFlag | kTerrainFlag;
// Shapes closer than this count as touching, so that a body resting on the ground stays in
// contact from step to step instead of flickering.
constexpr float kContactSlop = 0.01f;
// How far above a falling body's lowest point the ground probe starts (steps onto ledges).
constexpr float kGroundProbeLift = 0.5f;
// Rays longer than this are cut to the box around the colliders first.
constexpr float kUnclippedRayLength = 1000.0f;
// Hits this close outside a terrain's area still count (its far edge included).
constexpr float kTerrainEdgeTolerance = 1e-3f;

btVector3 Bt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
btQuaternion Bt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
Vector3 ToVector(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}

// Layers out of range fall back to 0, so that the shift in LayerBit and the index into
// layerCollides stay within 32: both -1 and 32 give 0.
int ValidLayer(int layer) {
    return layer >= 0 && layer < 32 ? layer : 0;
}
int LayerBit(int layer) {
    // The shift is done on an unsigned 1 because layer 31 lands on the sign bit of an int.
    return static_cast<int>(1u << static_cast<unsigned>(ValidLayer(layer)));
}

std::array<std::string, 32> BuiltInLayerNames() {
    std::array<std::string, 32> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    names[8] = "Animal";
    names[9] = "Enemy";
    names[10] = "WalkLayer";
    return names;
}

// Function-local so that code running during static initialisation can already use names.
std::array<std::string, 32>& LayerNames() {
    // PerRun registers a reset when this is first built, so names changed by SetLayerName go back
    // to the built-in list when ResetRegistry::ResetAll runs.
    static PerRun<std::array<std::string, 32>> names{BuiltInLayerNames()};
    return names.get();
}

bool HitsTriggers(QueryTriggerInteraction q) {
    if (q == QueryTriggerInteraction::UseGlobal) return Physics::queriesHitTriggers;
    return q == QueryTriggerInteraction::Collide;
}

// Asked right before each message, because an earlier handler may have deactivated the script's
// object or marked it for destruction. A null script comes from a weak reference that has emptied
// in the meantime.
bool ScriptCanHear(Script* s) {
    if (!s || !s->awoken()) return false;
    GameObject* g = s->gameObject();
    return g && g->activeInHierarchy() && !g->isMarkedForDestroy();
}

// Saves a service lookup on each Physics call. It is meaningful only together with g_cachedEngine:
// the destructor of PhysicsWorld clears both, or a later engine at the same address would be
// handed a freed world.
PhysicsWorld* g_cachedWorld = nullptr;
Engine* g_cachedEngine = nullptr;

}  // namespace

// ---------------------------------------------------------------- layers

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them,
    // layer 3 in the built-in list.
    if (name.empty()) return -1;
    const auto& names = LayerNames();
    for (int i = 0; i < 32; ++i) {
        if (names[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return LayerNames()[static_cast<std::size_t>(layer)];
}

// Unknown names add nothing. With the built-in names, "Default" and "Water" give 1 | 16 = 17; a
// list of unknown names gives 0, which matches no layer.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        if (layer >= 0) mask |= LayerBit(layer);
    }
    return mask;
}

void LayerMask::SetLayerName(int index, std::string name) {
    if (index < 0 || index >= 32) {
        Debug::LogError("LayerMask::SetLayerName: layer " + std::to_string(index) +
                        " is out of range (0..31)");
        return;
    }
    LayerNames()[static_cast<std::size_t>(index)] = std::move(name);
}

// ---------------------------------------------------------------- hits and collisions

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

// A hit on a child's collider reports the transform of the rigid body it belongs to; a collider
// without a body reports its own.
Transform* RaycastHit::transform() const {
    if (!collider) return nullptr;
    Rigidbody* rb = collider->attachedRigidbody();
    return rb ? rb->transform() : collider->transform();
}

Rigidbody* Collision::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

GameObject* Collision::gameObject() const {
    if (!collider) return nullptr;
    Rigidbody* rb = collider->attachedRigidbody();
    return rb ? rb->gameObject() : collider->gameObject();
}

Transform* Collision::transform() const {
    GameObject* g = gameObject();
    return g ? g->transform() : nullptr;
}

// ---------------------------------------------------------------- world internals

// A registered collider's collision object and what it was last synced from.
struct ColliderBody {
    // Read by the field checks: kept together, ahead of the rest.
    Collider* collider = nullptr;
    // Null once DetachBodies has run; Unlink then has no chain to take the body out of.
    Transform* transform = nullptr;
    const GameObject* gameObject = nullptr;
    // Field values at the last sync, in the order ReadParams lays them out.
    std::array<float, 8> params{};
    int layer = 0;
    bool trigger = false;
    // While false, SyncBody treats the body as moved and FieldsUnchanged reports a change, so the
    // first sync is not skipped.
    bool synced = false;
    // Queued for a sync: its transform or a parent moved, its layer changed, or it is new.
    bool pending = false;
    Collider::Kind kind = Collider::Kind::Box;
    // Index into the world's pending list, which lets Dequeue blank the entry without a search.
    std::size_t pendingSlot = 0;
    ColliderBody* nextOnTransform = nullptr;  // the other colliders of the same object
    PhysicsWorld* world = nullptr;
    const TerrainData* terrainData = nullptr;
    std::uint64_t terrainVersion = 0;

    // Number of this stay in the world. A collider that is unregistered and registered again gets
    // a new one, so touch records of the earlier stay no longer match it.
    std::uint64_t registration = 0;
    // Index in Impl::bodies; Unregister corrects it when it moves the last body into a gap.
    std::size_t slot = 0;
    // Null when no shape could be built, as for a terrain with an empty size; such a body stays
    // out of the Bullet world.
    std::unique_ptr<btCollisionShape> shape;
    std::vector<float> heights;  // heightfield samples (the library does not copy them)
    bool inWorld = false;
    // Result of the last sync. SyncBody compares against it to choose between a new shape and a
    // mere move, and GroundUnder takes the terrain data from it.
    Collider::Geometry geometry;
    btCollisionObject object;

    // Terrain: the real area (the heightfield has one extra row and column past the far edges,
    // so that rays on those edges hit) and the centre of the heightfield's box above the corner.
    Vector3 areaMin, areaMax;
    Vector3 heightfieldOffset;

    // World box of the collider. For terrain it covers the real area without the extra strip.
    // MoveBodies reads each rigid body's lowest point from it.
    btVector3 aabbMin, aabbMax;
    // The world's epoch when rb was looked up. The world starts at 1 and only counts up, so 0
    // forces a new lookup.
    std::uint64_t rbEpoch = 0;
    Rigidbody* rb = nullptr;

    // Tests x and z only. Hits on the strip that BuildTerrain adds beyond the far edges fail here
    // and are dropped by the callers.
    bool InArea(const btVector3& p) const {
        return p.x() >= areaMin.x - kTerrainEdgeTolerance &&
               p.x() <= areaMax.x + kTerrainEdgeTolerance &&
               p.z() >= areaMin.z - kTerrainEdgeTolerance &&
               p.z() <= areaMax.z + kTerrainEdgeTolerance;
    }
};

namespace {

// Works for objects set up by Register, which stores the ColliderBody as user pointer. The probe
// in OverlapSphere has none and must not be passed here.
const ColliderBody* BodyOf(const btCollisionObject* o) {
    return static_cast<const ColliderBody*>(o->getUserPointer());
}

// The fields a collider's shape is built from, to notice edits.
std::array<float, 8> ReadParams(const Collider* c, Collider::Kind kind) {
    // Slots that a kind does not use stay zero, because all eight floats are compared bytewise.
    // Terrain leaves them all zero and is tracked by its data pointer and version instead.
    std::array<float, 8> p{};
    switch (kind) {
        case Collider::Kind::Box: {
            auto* b = static_cast<const BoxCollider*>(c);
            p = {b->center.x, b->center.y, b->center.z, b->size.x, b->size.y, b->size.z, 0, 0};
            break;
        }
        case Collider::Kind::Sphere: {
            auto* s = static_cast<const SphereCollider*>(c);
            p = {s->center.x, s->center.y, s->center.z, s->radius, 0, 0, 0, 0};
            break;
        }
        case Collider::Kind::Capsule: {
            auto* k = static_cast<const CapsuleCollider*>(c);
            p = {k->center.x, k->center.y,
                 k->center.z, k->radius,
                 k->height,   static_cast<float>(k->direction),
                 0,           0};
            break;
        }
        case Collider::Kind::Terrain:
            break;
    }
    return p;
}

// Centre and rotation are left out on purpose: a collider that only moved or turned keeps its
// Bullet shape and just gets a new world transform.
bool SameDimensions(const Collider::Geometry& a, const Collider::Geometry& b) {
    return a.kind == b.kind && a.halfExtents.Equals(b.halfExtents) && a.radius == b.radius &&
           a.halfSegment == b.halfSegment && a.axis == b.axis;
}

// Filters shared by the query callbacks: layer bits and triggers, read from the proxy.
bool QueryAccepts(const btBroadphaseProxy* proxy, int layerMask, bool triggers) {
    // The group holds the single bit of the collider's layer, so the first test asks whether that
    // layer is in the mask: layer 9 has bit 512 and passes a mask of 513.
    return (proxy->m_collisionFilterGroup & layerMask) != 0 &&
           (triggers || (proxy->m_collisionFilterMask & kTriggerFlag) == 0);
}

// Keeps the nearest accepted hit. In Bullet the returned fraction becomes the new length limit of
// the ray, so returning the old one rejects a hit and returning a smaller one rules out everything
// farther away.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, int mask, bool triggers)
        : from_(from), to_(to), mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(proxy, mask_, triggers_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const ColliderBody* b = BodyOf(r.m_collisionObject);
        // The interpolated point is where the ray meets the terrain in world space. Dropping a hit
        // on the extra strip lets the ray go on to colliders behind it.
        if (b->kind == Collider::Kind::Terrain && !b->InArea(from_.lerp(to_, r.m_hitFraction)))
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        // Normals may arrive in the collider's own space, and the basis of its transform turns
        // them into world space.
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    btVector3 normal{0, 1, 0};

  private:
    btVector3 from_, to_;
    int mask_;
    bool triggers_;
};

// Leaves m_closestHitFraction at its starting value, so that the ray keeps its full length and
// colliders behind the first one are reported too.
struct AllRay : btCollisionWorld::RayResultCallback {
    struct Entry {
        const ColliderBody* body;
        btScalar fraction;
        btVector3 normal;
    };
    AllRay(const btVector3& from, const btVector3& to, int mask, bool triggers)
        : from_(from), to_(to), mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(proxy, mask_, triggers_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const ColliderBody* b = BodyOf(r.m_collisionObject);
        if (b->kind == Collider::Kind::Terrain && !b->InArea(from_.lerp(to_, r.m_hitFraction)))
            return m_closestHitFraction;
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() *
                                                r.m_hitNormalLocal;
        m_collisionObject = r.m_collisionObject;
        // One hit per collider: a ray through a hill crosses several of its triangles.
        for (auto& e : hits) {
            if (e.body == b) {
                // If a hill is met at fraction 0.4 and then at 0.3, its entry becomes 0.3 together
                // with that triangle's normal.
                if (r.m_hitFraction < e.fraction) e = {b, r.m_hitFraction, n};
                return m_closestHitFraction;
            }
        }
        hits.push_back({b, r.m_hitFraction, n});
        return m_closestHitFraction;
    }
    std::vector<Entry> hits;

  private:
    btVector3 from_, to_;
    int mask_;
    bool triggers_;
};

// Keeps the nearest hit of a swept shape. The fraction is compared before anything is stored, and
// object stays null when no hit qualifies, which is how SphereCast recognises a miss.
struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    ClosestSweep(int mask, bool triggers) : mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(proxy, mask_, triggers_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const ColliderBody* b = BodyOf(r.m_hitCollisionObject);
        // The library reports the world hit point in the "local" field for sweeps.
        if (b->kind == Collider::Kind::Terrain && !b->InArea(r.m_hitPointLocal))
            return m_closestHitFraction;
        // A sweep ignores what it already overlaps where it starts.
        if (r.m_hitFraction <= 0 || r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        object = r.m_hitCollisionObject;
        point = r.m_hitPointLocal;
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    const btCollisionObject* object = nullptr;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 1, 0};

  private:
    int mask_;
    bool triggers_;
};

// Collects each collider that the probe overlaps once, however many contact points the pair
// yields.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    Overlaps(const btCollisionObject* probe, int mask, bool triggers)
        : probe_(probe), mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(proxy, mask_, triggers_);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // A positive distance is a gap between the surfaces, not an overlap.
        if (cp.getDistance() > 0) return 0;
        // The probe can arrive as either object, so the collider and the contact position on it
        // are taken from the opposite side.
        const bool otherIsB = w0->getCollisionObject() == probe_;
        const btCollisionObject* other =
            otherIsB ? w1->getCollisionObject() : w0->getCollisionObject();
        const ColliderBody* b = BodyOf(other);
        if (b->kind == Collider::Kind::Terrain &&
            !b->InArea(otherIsB ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA()))
            return 0;
        // A collider touches in several points; a wide sphere in a crowd finds thousands, so
        // past a few the check for one already found is a set lookup, not a scan.
        if (found.size() < kScanLimit) {
            if (std::find(found.begin(), found.end(), b) != found.end()) return 0;
        } else {
            // Reached first with 16 bodies found: they seed the set, and from then on it holds the
            // same bodies as found.
            if (seen_.empty()) seen_.insert(found.begin(), found.end());
            if (!seen_.insert(b).second) return 0;
        }
        found.push_back(b);
        return 0;
    }
    std::vector<const ColliderBody*> found;  // in the order they were met

  private:
    static constexpr std::size_t kScanLimit = 16;
    std::unordered_set<const ColliderBody*> seen_;
    const btCollisionObject* probe_;
    int mask_;
    bool triggers_;
};

// The ground a falling body may not sink below: colliders on the walk layer, not its own.
struct GroundRay : btCollisionWorld::RayResultCallback {
    GroundRay(int mask, const Rigidbody* self) : mask_(mask), self_(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // The false keeps triggers out, so a trigger volume on the walk layer does not hold bodies
        // up.
        if (!QueryAccepts(proxy, mask_, false)) return false;
        if (proxy->m_collisionFilterMask & kTerrainFlag) return false;  // sampled directly
        // Reads the cached rb without a refresh. That works because MoveBodies calls RbOf for the
        // non-trigger bodies in the world before it integrates the first rigid body.
        const auto* b = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return b->rb != self_ || !self_;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        return r.m_hitFraction;
    }

  private:
    int mask_;
    const Rigidbody* self_;
};

// Every pair the broadphase finds is judged in the step itself (rigid bodies come and go).
struct AcceptAllPairs : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        // Takes the place of Bullet's own group and mask test, as those bits serve the queries
        // here. Layer and ignore rules are applied in FindTouches.
        return a->m_clientObject != b->m_clientObject;
    }
};

using PairKey = std::pair<std::uint64_t, std::uint64_t>;

// Orders the two by creation sequence, so that both argument orders name the same pair: sequences
// 7 and 3 give {3, 7} either way.
PairKey KeyOf(const Collider* a, const Collider* b) {
    const auto sa = a->sequence(), sb = b->sequence();
    return sa < sb ? PairKey{sa, sb} : PairKey{sb, sa};
}

// Two colliders found touching in this step; `lo` is the one created first.
struct Touch {
    PairKey key;
    Ref<Collider> lo, hi;
    // Registrations seen when the touch was found; Live compares them to notice a collider that a
    // handler has since removed or registered anew.
    std::uint64_t regLo = 0, regHi = 0;
    bool trigger = false;
    std::vector<ContactPoint> contacts;  // normals point from hi towards lo
};

// A pair that has had its enter message; exit goes only to the sides that heard it.
struct PairRecord {
    Ref<Collider> lo, hi;
    std::uint64_t regLo = 0, regHi = 0;
    bool trigger = false;
    // Index 0 is lo, index 1 is hi. A side whose enter never came, because a handler removed a
    // collider first, gets no stay or exit either.
    bool heard[2] = {false, false};
};

enum class Phase { Enter, Stay, Exit };

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld* o) : owner(o) {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
        // Moving a collider only updates its tree node; new pairs are looked for once per step
        // (FindTouches), not on every move: in a crowd each move would search its neighbours.
        broadphase.m_deferedcollide = true;
        // Boxes are refreshed one object at a time by SyncBody, so no pass over the whole world is
        // wanted.
        world.setForceUpdateAllAabbs(false);
        // All bits set: each layer collides with every layer, itself included, until
        // IgnoreLayerCollision clears bits.
        layerCollides.fill(~0u);
    }

    PhysicsWorld* owner;
    // The order of these members matters: world is built from the dispatcher, broadphase and
    // config, and being declared last of them it is destroyed before them.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    AcceptAllPairs pairFilter;
    btCollisionWorld world{&dispatcher, &broadphase, &config};

    // Owns the bodies. The order changes when one is unregistered, so results that must be
    // repeatable are sorted by creation sequence instead of relying on it.
    std::vector<std::unique_ptr<ColliderBody>> bodies;
    std::vector<ColliderBody*> pending;  // in the order they were queued; null once gone
    std::uint64_t terrainEdits = 0;      // TerrainData::EditCount() at the last check
    std::vector<ColliderBody*> terrains;
    float boundsLo[3] = {0, 0, 0}, boundsHi[3] = {0, 0, 0};  // around every collider, plus 1
    // Set on each add, move and removal; the box is worked out again only when a long ray reaches
    // ClipRay.
    bool boundsDirty = true;
    bool terrainsDirty = false;
    std::uint64_t nextRegistration = 0;

    // Removed bodies leave a null here until CompactRigidbodies runs at the next step.
    std::vector<Rigidbody*> rigidbodies;
    bool rigidbodiesDirty = false;
    // Goes up whenever a rigid body is added or removed, which makes the cached rb of all
    // colliders stale at once.
    std::uint64_t rbEpoch = 1;

    // One row per layer with one bit per partner. IgnoreLayerCollision writes both rows, so the
    // table is symmetric and can be asked in either order.
    std::array<std::uint32_t, 32> layerCollides{};
    // Keyed by creation sequence and not by registration, so a pair stays ignored when one of its
    // colliders is unregistered and registered again.
    std::set<PairKey> ignoredPairs;
    // Pairs touching at the last dispatch, kept from step to step. The map's key order makes the
    // order of exit messages repeatable.
    std::map<PairKey, PairRecord> pairs;

    // ---- attached rigidbodies

    Rigidbody* RbOf(ColliderBody& b) {
        if (b.rbEpoch != rbEpoch) {
            b.rb = b.collider->attachedRigidbody();
            b.rbEpoch = rbEpoch;
        }
        return b.rb;
    }

    // ---- syncing

    void Queue(ColliderBody& b) {
        // A collider moved ten times between two syncs takes one entry and is synced once, with
        // its final state.
        if (b.pending) return;
        b.pending = true;
        b.pendingSlot = pending.size();
        pending.push_back(&b);
    }

    // Blanks the entry instead of erasing it: the pendingSlot of the other bodies stays right, and
    // SyncPending skips nulls. Unregister needs this so that no pointer to a freed body remains
    // queued.
    void Dequeue(ColliderBody& b) {
        if (!b.pending) return;
        if (b.pendingSlot < pending.size() && pending[b.pendingSlot] == &b)
            pending[b.pendingSlot] = nullptr;
        b.pending = false;
    }

    // Writes layer and flags straight into the proxy, so a changed layer or trigger flag needs no
    // removal and new add. A body outside the world has no proxy; SyncBody calls this again once
    // it has added the object.
    void WriteFilter(ColliderBody& b) {
        btBroadphaseProxy* proxy = b.object.getBroadphaseHandle();
        if (!proxy) return;
        proxy->m_collisionFilterGroup = LayerBit(b.layer);
        proxy->m_collisionFilterMask = ~kFlagBits | (b.trigger ? kTriggerFlag : 0) |
                                       (b.kind == Collider::Kind::Terrain ? kTerrainFlag : 0);
    }

    void RemoveFromWorld(ColliderBody& b) {
        if (!b.inWorld) return;
        world.removeCollisionObject(&b.object);
        boundsDirty = true;
        b.inWorld = false;
    }

    // Copies the height samples into b.heights, which the Bullet shape goes on reading for as long
    // as it lives, and sets heightfieldOffset, which SyncBody needs to place the shape. Returns
    // null for missing data or an unusable size.
    std::unique_ptr<btCollisionShape> BuildTerrain(ColliderBody& b, const Collider::Geometry& g) {
        const TerrainData* d = g.terrain;
        if (!d) return nullptr;
        const int n = d->heightmapResolution();
        const Vector3& size = d->size();
        // Two samples per side are the least that give a cell and a slope to extend. Writing !(x >
        // 0) also catches NaN, which x <= 0 would let through.
        if (n < 2 || !(size.x > 0) || !(size.z > 0)) {
            Debug::LogWarning("Terrain collider on '" + b.collider->gameObject()->name() +
                              "' has an empty or inverted terrain size; it collides with nothing");
            return nullptr;
        }
        // Distance between samples: 129 samples across 256 units give 256 / 128 = 2.
        const float dx = size.x / static_cast<float>(n - 1);
        const float dz = size.z / static_cast<float>(n - 1);
        // One extra row and column continue the far edges' slopes: the library drops rays that
        // land exactly on its last row or column. Hits on the extra strip are filtered out, and
        // heights on the edges themselves do not depend on it.
        const int m = n + 1;
        b.heights.resize(static_cast<std::size_t>(m) * static_cast<std::size_t>(m));
        auto at = [&b, m](int x, int z) -> float& {
            return b.heights[static_cast<std::size_t>(z * m + x)];
        };
        for (int z = 0; z < n; ++z) {
            for (int x = 0; x < n; ++x)
                at(x, z) = d->GetHeight(x, z);
            // Carries the last slope on in a straight line: edge samples of 3 and 5 give 2 * 5 - 3
            // = 7.
            at(n, z) = 2 * at(n - 1, z) - at(n - 2, z);
        }
        // Runs up to and including n, after the extra column has been filled, so that the far
        // corner gets a value as well.
        for (int x = 0; x <= n; ++x)
            at(x, n) = 2 * at(x, n - 1) - at(x, n - 2);
        auto [minIt, maxIt] = std::minmax_element(b.heights.begin(), b.heights.end());
        float lo = *minIt, hi = *maxIt;
        // On flat terrain the lowest and highest samples are equal; this gives the heightfield's
        // box a little height.
        if (hi - lo < 1e-4f) hi = lo + 1e-4f;
        auto shape =
            std::make_unique<btHeightfieldTerrainShape>(m, m, b.heights.data(), lo, hi, 1, false);
        // Inside the shape the samples sit one unit apart. Scaling stretches x and z to the real
        // spacing and leaves the heights as they are.
        shape->setLocalScaling(btVector3(dx, 1, dz));
        // Lets rays skip blocks of cells by their height range. It is computed from the samples as
        // they are now, one more reason why a terrain edit needs a new shape.
        shape->buildAccelerator();
        // The heightfield's origin is the centre of its box, height included.
        b.heightfieldOffset = Vector3(0.5f * static_cast<float>(n) * dx, 0.5f * (lo + hi),
                                      0.5f * static_cast<float>(n) * dz);
        return shape;
    }

    std::unique_ptr<btCollisionShape> BuildShape(ColliderBody& b, const Collider::Geometry& g) {
        // Zero or negative sizes are raised to this, so that a flat box or a zero radius still
        // gives Bullet a shape with some thickness.
        constexpr float kMin = 1e-4f;
        switch (g.kind) {
            case Collider::Kind::Box:
                return std::make_unique<btBoxShape>(btVector3(std::max(g.halfExtents.x, kMin),
                                                              std::max(g.halfExtents.y, kMin),
                                                              std::max(g.halfExtents.z, kMin)));
            case Collider::Kind::Sphere:
                return std::make_unique<btSphereShape>(std::max(g.radius, kMin));
            case Collider::Kind::Capsule: {
                const float r = std::max(g.radius, kMin);
                // Bullet's capsule height is the length between the centres of the two end
                // spheres, without the radii: a half segment of 0.5 gives 1.
                const float h = 2.0f * g.halfSegment;
                if (g.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
                if (g.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
                return std::make_unique<btCapsuleShape>(r, h);
            }
            case Collider::Kind::Terrain:
                return BuildTerrain(b, g);
        }
        return nullptr;
    }

    // Brings one Bullet object in line with its collider. Pass moved when the transform may have
    // changed; with false the body is left in place unless its fields were edited or it has not
    // been synced yet.
    void SyncBody(ColliderBody& b, bool moved) {
        Collider* c = b.collider;
        moved = moved || !b.synced;
        const std::array<float, 8> params = ReadParams(c, b.kind);
        const TerrainData* terrain = b.kind == Collider::Kind::Terrain
                                         ? static_cast<const TerrainCollider*>(c)->data()
                                         : nullptr;
        const std::uint64_t version = terrain ? terrain->version() : 0;
        // A bytewise comparison: a NaN field equals itself and does not force a sync each time,
        // while a change from 0 to -0 counts as an edit.
        const bool edited = std::memcmp(params.data(), b.params.data(), sizeof(params)) != 0 ||
                            terrain != b.terrainData || version != b.terrainVersion;
        const int layer = ValidLayer(b.gameObject->layer());
        const bool trigger = c->isTrigger;
        // Handled ahead of the early return below, because a new layer or trigger flag needs
        // neither a new shape nor a new transform.
        if (layer != b.layer || trigger != b.trigger) {
            b.layer = layer;
            b.trigger = trigger;
            WriteFilter(b);
        }
        if (!moved && !edited) return;

        // Recorded before the shape is built, so that a terrain that cannot be built is not
        // retried, and does not warn again, on each frame's field check.
        b.params = params;
        b.terrainData = terrain;
        b.terrainVersion = version;
        b.synced = true;

        const Collider::Geometry g = c->geometry();
        // Edited terrain is rebuilt even when its dimensions compare equal, because the heights
        // may differ.
        const bool rebuild = !b.shape || !SameDimensions(g, b.geometry) ||
                             (b.kind == Collider::Kind::Terrain && edited);
        b.geometry = g;
        if (rebuild) {
            // The object must leave the world before its shape changes: Bullet's pairs hold
            // algorithms made for the old shape, and BuildTerrain overwrites the samples that an
            // old heightfield reads.
            RemoveFromWorld(b);
            b.shape = BuildShape(b, g);
            terrainsDirty = true;
            if (!b.shape) return;
            b.object.setCollisionShape(b.shape.get());
        }
        if (!b.shape) return;

        btTransform xf;
        // Terrain ignores rotation: its grid stays aligned with the world axes, and g.center is
        // its corner of least x and z, not its middle.
        if (b.kind == Collider::Kind::Terrain) {
            xf.setIdentity();
            xf.setOrigin(Bt(g.center + b.heightfieldOffset));
            const Vector3& size = g.terrain->size();
            b.areaMin = g.center;
            b.areaMax = g.center + Vector3(size.x, 0, size.z);
        } else {
            xf = btTransform(Bt(g.rotation.normalized()), Bt(g.center));
        }
        b.object.setWorldTransform(xf);
        if (!b.inWorld) {
            // The 0 mask lasts only until WriteFilter below, which needs the proxy that this call
            // creates.
            world.addCollisionObject(&b.object, LayerBit(b.layer), 0);
            boundsDirty = true;
            b.inWorld = true;
            WriteFilter(b);
        } else {
            world.updateSingleAabb(&b.object);
            boundsDirty = true;
        }
        if (b.kind == Collider::Kind::Terrain) {
            // The heightfield's own box would include the extra strip, so the box is put together
            // from the real area and the terrain's height range.
            float lo, hi;
            g.terrain->GetHeightRange(lo, hi);
            b.aabbMin = Bt(b.areaMin + Vector3(0, lo, 0));
            b.aabbMax = Bt(b.areaMax + Vector3(0, hi, 0));
        } else {
            b.shape->getAabb(xf, b.aabbMin, b.aabbMax);
        }
    }

    // Whether the collider's fields are as last synced (moves are queued, not looked for).
    static bool FieldsUnchanged(const ColliderBody& b) {
        // This check lets SyncAll pass over an unedited collider without asking for its geometry.
        if (!b.synced) return false;
        const Collider* c = b.collider;
        if (ValidLayer(b.gameObject->layer()) != b.layer || c->isTrigger != b.trigger) return false;
        if (b.kind == Collider::Kind::Terrain) {
            const TerrainData* d = static_cast<const TerrainCollider*>(c)->data();
            return d == b.terrainData && (!d || d->version() == b.terrainVersion);
        }
        const std::array<float, 8> params = ReadParams(c, b.kind);
        return std::memcmp(params.data(), b.params.data(), sizeof(params)) == 0;
    }

    // Moved and new colliders; terrains when any terrain data was edited. What a query needs.
    void SyncPending() {
        // The quick way out when nothing moved and no terrain was edited; it matters because this
        // runs before each query while autoSyncTransforms is on.
        if (pending.empty() && TerrainData::EditCount() == terrainEdits) return;
        const std::uint64_t edits = TerrainData::EditCount();
        if (edits != terrainEdits) {
            // The count is shared by all terrain data, so a new value only says that some terrain
            // changed and each one in this world is compared. Terrains without a shape are not in
            // Terrains() and wait for SyncAll.
            terrainEdits = edits;
            for (ColliderBody* t : Terrains()) {
                if (!FieldsUnchanged(*t)) Queue(*t);
            }
        }
        // Syncing never queues more, but keep to indices in case it does.
        for (std::size_t i = 0; i < pending.size(); ++i) {
            ColliderBody* b = pending[i];
            if (!b) continue;
            // Cleared before the sync, so that a Queue call made during it would append a fresh
            // entry instead of being swallowed.
            b->pending = false;
            SyncBody(*b, true);
        }
        pending.clear();
    }

    // Also looks at every collider's fields (sizes, centres, trigger flags), which change
    // without telling anyone: once per frame, and on SyncTransforms.
    void SyncAll() {
        for (auto& b : bodies) {
            // Queued bodies are left to SyncPending below, which syncs them as moved. Here only
            // the fields are in question.
            if (!b->pending && !FieldsUnchanged(*b)) SyncBody(*b, false);
        }
        SyncPending();
    }

    const std::vector<ColliderBody*>& Terrains() {
        // Gathered again only after a shape was rebuilt or a terrain unregistered. Without the
        // flag set in Unregister, the list would keep a pointer to a freed body.
        if (terrainsDirty) {
            terrains.clear();
            for (auto& b : bodies) {
                if (b->kind == Collider::Kind::Terrain && b->inWorld) terrains.push_back(b.get());
            }
            terrainsDirty = false;
        }
        return terrains;
    }

    // ---- queries

    // Limits a long ray to the box around every collider: an endless ray becomes a finite one,
    // and a short one keeps the library's hit fractions precise (their error grows with the
    // ray's length). False when it misses that box. Shorter rays are left alone.
    bool ClipRay(const Vector3& o, const Vector3& d, float maxDistance, float pad, float& t0,
                 float& t1) {
        // The results are distances along d, which has to be a unit vector. Callers start the
        // Bullet ray at t0 and add it back to the hit distance.
        if (maxDistance <= kUnclippedRayLength) {
            t0 = 0;
            t1 = maxDistance;
            return true;
        }
        if (boundsDirty) {
            btVector3 lo, hi;
            broadphase.getBroadphaseAabb(lo, hi);
            for (int i = 0; i < 3; ++i) {
                // The margin of 1 keeps the ray from being cut exactly on the surface of an
                // outermost collider.
                boundsLo[i] = lo[i] - 1;
                boundsHi[i] = hi[i] + 1;
            }
            boundsDirty = false;
        }
        // On each axis the ray is between the box's two faces for a range of distances, and the
        // overlap of the three ranges is kept. Going along +x from x = -50 past a box from 0 to
        // 100 gives near = 50 and far = 150.
        const float oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z};
        float near = 0, far = maxDistance;
        for (int i = 0; i < 3; ++i) {
            const float lo = boundsLo[i] - pad, hi = boundsHi[i] + pad;
            // The ray runs parallel to these two faces: it either stays between them for its whole
            // length or misses, and dividing by da[i] is avoided.
            if (da[i] == 0) {
                if (oa[i] < lo || oa[i] > hi) return false;
                continue;
            }
            const float inv = 1.0f / da[i];
            float a = (lo - oa[i]) * inv, b = (hi - oa[i]) * inv;
            // With a negative direction component the ray meets the high face first.
            if (a > b) std::swap(a, b);
            near = std::max(near, a);
            far = std::min(far, b);
            if (near > far) return false;
        }
        t0 = near;
        t1 = far;
        return true;
    }

    // Common start of ray and sphere casts: syncs moved colliders, refuses input that cannot hit
    // and returns a unit direction. !(maxDistance > 0) refuses NaN along with zero and negative
    // lengths; an infinite length passes and is made finite by ClipRay.
    bool PrepareRay(const Vector3& direction, float maxDistance, Vector3& unit) {
        if (Physics::autoSyncTransforms) SyncPending();
        if (bodies.empty() || !(maxDistance > 0)) return false;
        const float len2 = direction.sqrMagnitude();
        // Directions shorter than about 1e-12 are taken as having no heading; the finite check
        // also refuses NaN and squared lengths that overflow.
        if (!(len2 > 1e-24f) || !std::isfinite(len2)) return false;
        // Most callers pass unit directions already.
        unit = std::fabs(len2 - 1.0f) < 1e-7f ? direction : direction / std::sqrt(len2);
        return true;
    }

    bool LayersCollide(int a, int b) const {
        return (layerCollides[static_cast<std::size_t>(a)] >> static_cast<unsigned>(b)) & 1u;
    }

    // ---- stepping

    void CompactRigidbodies() {
        // Drops removed bodies and sorts the rest by creation, so that bodies move in the same
        // order whatever order they were added in. The slots must then be renumbered, as
        // MoveBodies uses them as indices.
        if (!rigidbodiesDirty) return;
        std::erase(rigidbodies, nullptr);
        std::stable_sort(
            rigidbodies.begin(), rigidbodies.end(),
            [](const Rigidbody* a, const Rigidbody* b) { return a->sequence() < b->sequence(); });
        for (std::size_t i = 0; i < rigidbodies.size(); ++i)
            rigidbodies[i]->slot_ = i;
        rigidbodiesDirty = false;
    }

    // Highest ground under (x, z) that a body spanning down to `bottom` could have sunk into:
    // terrain surfaces, and walk-layer colliders met by a ray from `top`.
    bool GroundUnder(const Rigidbody& rb, float x, float z, float top, float bottom, int walkMask,
                     float& ground) {
        // The caller's ground is written only when this ends up true.
        bool found = false;
        for (ColliderBody* t : Terrains()) {
            // Triggers carry nothing, and a terrain that belongs to the body itself is not ground
            // for it.
            if (t->trigger || RbOf(*t) == &rb) continue;
            const TerrainData* d = t->geometry.terrain;
            if (!d || x < t->areaMin.x || x > t->areaMax.x || z < t->areaMin.z || z > t->areaMax.z)
                continue;
            const Vector3& size = d->size();
            // The height is asked for by fractions of the terrain's size: x = 150 on a terrain
            // from 100 to 300 gives 50 / 200 = 0.25. Since top plays no part here, a body that is
            // far below the surface is still lifted onto it.
            const float h = t->areaMin.y + d->GetInterpolatedHeight((x - t->areaMin.x) / size.x,
                                                                    (z - t->areaMin.z) / size.z);
            if (!found || h > ground) ground = h;
            found = true;
        }
        if (walkMask != 0 && top > bottom) {
            // The end is put a little below bottom, so that rounding does not make the ray miss a
            // surface right at that height.
            const btVector3 from(x, top, z), to(x, bottom - 1e-3f, z);
            GroundRay cb(walkMask, &rb);
            world.rayTest(from, to, cb);
            if (cb.hasHit()) {
                const float h = from.lerp(to, cb.m_closestHitFraction).y();
                if (!found || h > ground) ground = h;
                found = true;
            }
        }
        return found;
    }

    // Moves one rigid body by one step: queued moves first, then velocity, then the ground check.
    // lowest is the least y of its solid colliders as last synced, or infinity when it has none.
    void Integrate(Rigidbody& rb, float dt, float lowest, int walkMask) {
        GameObject* g = rb.gameObject();
        if (!g || g->isTemplate() || !g->activeInHierarchy() || g->isMarkedForDestroy()) return;
        if (rb.StaysAsleep()) {
            // Otherwise collision messages would go on reporting the speed from before it fell
            // asleep.
            rb.stepVelocity_ = Vector3::zero;
            return;
        }
        Transform* t = g->transform();
        // How far the pivot sits above the lowest point of the body's colliders.
        const float pivotAboveBottom = std::isfinite(lowest) ? t->position().y - lowest : 0.0f;
        // From here on the pivot may shift. The distance to the lowest point is measured above
        // because lowest belongs to the position before the queued move.
        const bool moved = rb.hasMovePosition_;
        const Vector3 before = moved ? t->position() : Vector3::zero;
        if (moved) t->SetPosition(rb.movePosition_);
        if (rb.hasMoveRotation_) t->SetRotation(rb.moveRotation_.normalized());
        rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
        const Vector3 accel = rb.pendingAcceleration_;
        const Vector3 kick = rb.pendingVelocityChange_;
        // Cleared before the kinematic return, so forces given to a kinematic body are dropped
        // rather than saved up for the moment it stops being kinematic.
        rb.pendingAcceleration_ = rb.pendingVelocityChange_ = Vector3::zero;
        // Kinematic bodies skip gravity, drag and the ground check. A queued move of 0.1 in a step
        // of 0.02 s counts as 5 units per second.
        if (rb.isKinematic) {
            // A kinematic body hits things with the speed it was moved at.
            rb.stepVelocity_ = moved ? (rb.movePosition_ - before) / dt : rb.velocity;
            return;
        }

        const unsigned c = rb.constraints;
        // An acceleration is scaled by the step and a velocity change is added whole: over 0.02 s,
        // 10 of the first adds 0.2 and 10 of the second adds 10.
        Vector3 v = rb.velocity + accel * dt + kick;
        if (rb.useGravity) v += Physics::gravity.get() * dt;
        // Drag 2 over 0.02 s keeps 0.96 of the speed. The clamp matters when drag exceeds 1 / dt:
        // the factor would turn negative and reverse the motion.
        v *= std::max(0.0f, 1.0f - rb.drag * dt);
        // Frozen axes are zeroed last, so that nothing added above, gravity included, survives on
        // them.
        if (c & RigidbodyConstraints::FreezePositionX) v.x = 0;
        if (c & RigidbodyConstraints::FreezePositionY) v.y = 0;
        if (c & RigidbodyConstraints::FreezePositionZ) v.z = 0;
        Vector3 w = rb.angularVelocity * std::max(0.0f, 1.0f - rb.angularDrag * dt);
        if (c & RigidbodyConstraints::FreezeRotationX) w.x = 0;
        if (c & RigidbodyConstraints::FreezeRotationY) w.y = 0;
        if (c & RigidbodyConstraints::FreezeRotationZ) w.z = 0;

        const Vector3 oldPos = t->position();
        Vector3 pos = oldPos + v * dt;
        // Stored before landing clears v.y below, so that collision messages carry the impact
        // speed.
        rb.stepVelocity_ = v;
        if (!(c & RigidbodyConstraints::FreezePositionY)) {
            const float bottom = pos.y - pivotAboveBottom;
            // Starts above the higher of the old and new lowest points, so that a fast fall does
            // not skip a thin floor between two steps: from 3 down to 1, the ray runs from 3.5 to
            // just under 1.
            const float top = std::max(oldPos.y, pos.y) - pivotAboveBottom + kGroundProbeLift;
            float ground;
            // The order of the two tests matters, as ground has no value unless GroundUnder
            // returned true.
            if (GroundUnder(rb, pos.x, pos.z, top, bottom, walkMask, ground) && ground > bottom) {
                pos.y = ground + pivotAboveBottom;
                // Only downward speed is stopped, so a body that is moving up keeps its jump.
                if (v.y < 0) v.y = 0;
            }
        }
        t->SetPosition(pos);
        const float spin = w.magnitude();
        if (spin > 0) {
            // AngleAxis is given degrees: w = (0, 2, 0) for 0.02 s is 0.04 radians, about 2.3
            // degrees. Multiplying on the left turns the body about world axes rather than its
            // own.
            t->SetRotation(Quaternion::AngleAxis(spin * dt * Mathf::Rad2Deg, w) * t->rotation());
        }
        rb.velocity = v;
        rb.angularVelocity = w;
    }

    void MoveBodies(float dt) {
        CompactRigidbodies();
        if (rigidbodies.empty()) return;
        // Infinity marks a body without solid colliders; Integrate then takes the pivot itself as
        // the lowest point.
        std::vector<float> lowest(rigidbodies.size(), std::numeric_limits<float>::infinity());
        for (auto& b : bodies) {
            if (!b->inWorld || b->trigger) continue;
            Rigidbody* rb = RbOf(*b);
            // Must come before slot_ is used: a rigid body that is not in this world has no valid
            // slot in this list.
            if (!rb || rb->world_ != owner) continue;
            float& l = lowest[rb->slot_];
            l = std::min(l, static_cast<float>(b->aabbMin.y()));
        }
        // Looked up at each step because SetLayerName can rename layers. When no layer has this
        // name, the mask is 0 and only terrains hold bodies up.
        const int walk = LayerMask::NameToLayer("WalkLayer");
        const int walkMask = walk >= 0 ? LayerBit(walk) : 0;
        for (std::size_t i = 0; i < rigidbodies.size(); ++i)
            Integrate(*rigidbodies[i], dt, lowest[i], walkMask);
    }

    // Collects the collider pairs in contact after this step's motion, with their contact points.
    // Cheap rejections (boxes, rigid bodies, layers, ignored pairs) come first, so that only the
    // remaining pairs reach Bullet's contact test.
    void FindTouches(std::vector<Touch>& out) {
        broadphase.calculateOverlappingPairs(&dispatcher);
        btBroadphasePairArray& list =
            broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        const btDispatcherInfo& info = world.getDispatchInfo();
        btManifoldArray manifolds;
        for (int i = 0; i < list.size(); ++i) {
            btBroadphasePair& p = list[i];
            // The pair cache may still hold pairs whose boxes have since come apart.
            if (!TestAabbAgainstAabb2(p.m_pProxy0->m_aabbMin, p.m_pProxy0->m_aabbMax,
                                      p.m_pProxy1->m_aabbMin, p.m_pProxy1->m_aabbMax))
                continue;
            auto* o0 = static_cast<btCollisionObject*>(p.m_pProxy0->m_clientObject);
            auto* o1 = static_cast<btCollisionObject*>(p.m_pProxy1->m_clientObject);
            auto* b0 = static_cast<ColliderBody*>(o0->getUserPointer());
            auto* b1 = static_cast<ColliderBody*>(o1->getUserPointer());
            Rigidbody* r0 = RbOf(*b0);
            Rigidbody* r1 = RbOf(*b1);
            if ((!r0 && !r1) || r0 == r1)
                continue;  // a pair needs a body; a body's own parts never touch
            if (!LayersCollide(b0->layer, b1->layer)) continue;
            const PairKey key = KeyOf(b0->collider, b1->collider);
            if (!ignoredPairs.empty() && ignoredPairs.count(key)) continue;

            btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0,
                                        o0->getWorldTransform(), -1, -1);
            btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1,
                                        o1->getWorldTransform(), -1, -1);
            // Once found, the algorithm stays with the pair and is used again in later steps;
            // Bullet releases it when the pair goes.
            if (!p.m_algorithm)
                p.m_algorithm =
                    dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
            if (!p.m_algorithm) continue;
            // Fresh points each step: the contacts of this step only.
            manifolds.resize(0);
            p.m_algorithm->getAllContactManifolds(manifolds);
            for (int k = 0; k < manifolds.size(); ++k)
                manifolds[k]->clearManifold();
            // No extra distance threshold: with one, the library's convex-versus-terrain path
            // writes into throwaway manifolds. Its breaking threshold still keeps near contacts.
            btManifoldResult result(&w0, &w1);
            p.m_algorithm->processCollision(&w0, &w1, info, &result);
            manifolds.resize(0);
            p.m_algorithm->getAllContactManifolds(manifolds);

            // The same order as in KeyOf, so that the sides of a touch match those of its
            // PairRecord from step to step, whichever way round Bullet lists the pair.
            const bool zeroIsLo = b0->collider->sequence() < b1->collider->sequence();
            const ColliderBody* lo = zeroIsLo ? b0 : b1;
            const ColliderBody* hi = zeroIsLo ? b1 : b0;
            Touch touch;
            for (int k = 0; k < manifolds.size(); ++k) {
                const btPersistentManifold* m = manifolds[k];
                // A manifold may hold the two objects either way round. This decides which contact
                // position is on lo and whether the normal has to be negated.
                const bool aIsLo = m->getBody0() == &lo->object;
                for (int j = 0; j < m->getNumContacts(); ++j) {
                    const btManifoldPoint& cp = m->getContactPoint(j);
                    // Bullet also keeps points where the shapes are merely near. A gap of 0.005
                    // counts as touching, one of 0.015 does not.
                    if (cp.getDistance() > kContactSlop) continue;
                    const btVector3& onLo =
                        aIsLo ? cp.getPositionWorldOnA() : cp.getPositionWorldOnB();
                    const btVector3& onHi =
                        aIsLo ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
                    if (lo->kind == Collider::Kind::Terrain && !lo->InArea(onLo)) continue;
                    if (hi->kind == Collider::Kind::Terrain && !hi->InArea(onHi)) continue;
                    // The library's normal points from body B to body A.
                    const btVector3 n = aIsLo ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
                    ContactPoint c;
                    c.point = ToVector((onLo + onHi) * 0.5f);
                    c.normal = ToVector(n);
                    c.separation = cp.getDistance();
                    c.thisCollider = lo->collider;
                    c.otherCollider = hi->collider;
                    touch.contacts.push_back(c);
                }
            }
            // Overlapping boxes without a contact point left are no touch.
            if (touch.contacts.empty()) continue;
            touch.key = key;
            touch.lo = lo->collider;
            touch.hi = hi->collider;
            touch.regLo = lo->registration;
            touch.regHi = hi->registration;
            // One trigger is enough: the pair then sends trigger messages instead of collision
            // messages.
            touch.trigger = b0->trigger || b1->trigger;
            out.push_back(std::move(touch));
        }
    }

    // ---- messages

    static std::vector<Ref<Script>> Listeners(Collider* c) {
        // Gathers the scripts on the collider's object and on its rigid body's object. The
        // references are weak because a handler may destroy scripts further down the list.
        std::vector<Ref<Script>> out;
        auto add = [&out](GameObject* g) {
            for (auto& comp : g->components()) {
                if (auto* s = dynamic_cast<Script*>(comp.get())) out.emplace_back(s);
            }
        };
        add(c->gameObject());
        Rigidbody* rb = c->attachedRigidbody();
        // Without the comparison, scripts on an object that has both the collider and the body
        // would hear each message twice.
        if (rb && rb->gameObject() != c->gameObject()) add(rb->gameObject());
        return out;
    }

    // True only during the same stay in the world: a collider that a handler removed and
    // registered again has a new number and fails.
    static bool Live(const Ref<Collider>& c, std::uint64_t registration) {
        Collider* p = c.get();
        return p && p->body_ && p->body_->registration == registration &&
               !p->gameObject()->isMarkedForDestroy();
    }

    // The velocity the body moved with in the last step (before landing stopped it).
    static Vector3 VelocityOf(Collider* c) {
        Rigidbody* rb = c ? c->attachedRigidbody() : nullptr;
        return rb ? rb->stepVelocity_ : Vector3::zero;
    }

    // Describes the touch from self's point of view. contacts is null for an exit, which then
    // carries an empty list.
    static Collision MakeCollision(Collider* self, Collider* other,
                                   const std::vector<ContactPoint>* contacts, bool flip) {
        Collision col;
        col.collider = other;
        // The other's velocity as seen from self: self falling at -5 onto something at rest gives
        // +5 in y.
        col.relativeVelocity = VelocityOf(other) - VelocityOf(self);
        if (contacts) {
            col.contacts = *contacts;
            // Contacts are stored for lo, with normals pointing towards it. For hi, both the
            // normal and the two colliders are turned round in the copy.
            if (flip) {
                for (auto& c : col.contacts) {
                    c.normal = -c.normal;
                    std::swap(c.thisCollider, c.otherCollider);
                }
            }
        }
        return col;
    }

    // Trigger handlers get only the other collider, which is null in an exit if that collider has
    // already been destroyed.
    static void Tell(Script* s, Phase phase, bool trigger, Collider* other, const Collision& col) {
        if (trigger) {
            if (phase == Phase::Enter)
                s->OnTriggerEnter(other);
            else if (phase == Phase::Stay)
                s->OnTriggerStay(other);
            else
                s->OnTriggerExit(other);
        } else {
            if (phase == Phase::Enter)
                s->OnCollisionEnter(col);
            else if (phase == Phase::Stay)
                s->OnCollisionStay(col);
            else
                s->OnCollisionExit(col);
        }
    }

    // Enter or stay: both sides hear it while both colliders are still there.
    static void SendTouch(const Touch& t, Phase phase, PairRecord& record) {
        for (int side = 0; side < 2; ++side) {
            // Tested for each side and again for each script, since any handler may remove either
            // collider. It returns rather than skips: once one is gone, neither side hears more of
            // this touch.
            if (!Live(t.lo, t.regLo) || !Live(t.hi, t.regHi)) return;
            // Set before the listeners are called, so that a side whose enter handler removes the
            // other collider still gets its exit.
            if (phase == Phase::Enter) record.heard[side] = true;
            if (!record.heard[side]) continue;
            Collider* self = side == 0 ? t.lo.get() : t.hi.get();
            Collider* other = side == 0 ? t.hi.get() : t.lo.get();
            // Trigger pairs skip copying the contact list, as Tell does not pass it on for them.
            const Collision col =
                t.trigger ? Collision{} : MakeCollision(self, other, &t.contacts, side == 1);
            for (auto& ref : Listeners(self)) {
                if (!Live(t.lo, t.regLo) || !Live(t.hi, t.regHi)) return;
                Script* s = ref.get();
                if (ScriptCanHear(s)) Tell(s, phase, t.trigger, other, col);
            }
        }
    }

    // Exit: each side that is still in the world hears it, whatever became of the other.
    static void SendExit(const PairRecord& r) {
        for (int side = 0; side < 2; ++side) {
            if (!r.heard[side]) continue;
            const Ref<Collider>& selfRef = side == 0 ? r.lo : r.hi;
            const Ref<Collider>& otherRef = side == 0 ? r.hi : r.lo;
            Collider* self = selfRef.get();
            // Only self has to be in the world still. The other may be gone, in which case its
            // reference gives null and its velocity counts as zero.
            if (!self || !self->body_ || self->gameObject()->isMarkedForDestroy()) continue;
            const Collision col =
                r.trigger ? Collision{} : MakeCollision(self, otherRef.get(), nullptr, false);
            for (auto& ref : Listeners(self)) {
                // Read again for each script, because the previous handler may have destroyed or
                // unregistered this collider.
                self = selfRef.get();
                if (!self || !self->body_) break;
                Script* s = ref.get();
                if (ScriptCanHear(s)) Tell(s, Phase::Exit, r.trigger, otherRef.get(), col);
            }
        }
    }

    // Compares this step's touches with the remembered pairs: exits go out first, then enter for
    // new pairs and stay for known ones. Sorting by key makes the order independent of Bullet's
    // pair list and allows the binary search below.
    void Dispatch(std::vector<Touch>& touches) {
        std::sort(touches.begin(), touches.end(),
                  [](const Touch& a, const Touch& b) { return a.key < b.key; });
        auto find = [&touches](const PairKey& key) -> const Touch* {
            auto it = std::lower_bound(touches.begin(), touches.end(), key,
                                       [](const Touch& t, const PairKey& k) { return t.key < k; });
            return it != touches.end() && it->key == key ? &*it : nullptr;
        };
        std::vector<PairRecord> ended;
        for (auto it = pairs.begin(); it != pairs.end();) {
            const Touch* t = find(it->first);
            const PairRecord& r = it->second;
            // A pair also ends when a collider was registered anew or the pair turned from solid
            // to trigger or back. It gets an exit under the old record and then an enter as a new
            // pair.
            if (t && t->regLo == r.regLo && t->regHi == r.regHi && t->trigger == r.trigger) {
                ++it;
                continue;
            }
            // Exits are sent after the scan, from copies, so that no handler runs while the map is
            // being walked.
            ended.push_back(r);
            it = pairs.erase(it);
        }
        for (const PairRecord& r : ended)
            SendExit(r);
        for (const Touch& t : touches) {
            auto it = pairs.find(t.key);
            const bool entering = it == pairs.end();
            if (entering) {
                // An exit or an earlier enter handler may have removed one of the two. No record
                // is made then, so no exit follows for an enter nobody heard.
                if (!Live(t.lo, t.regLo) || !Live(t.hi, t.regHi)) continue;
                it =
                    pairs.emplace(t.key, PairRecord{t.lo, t.hi, t.regLo, t.regHi, t.trigger}).first;
            }
            // Map nodes stay put while handlers run; only this loop erases records.
            SendTouch(t, entering ? Phase::Enter : Phase::Stay, it->second);
        }
    }
};

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(this)) {}

// Queues every collider in one transform's chain; first is its head and may be null.
void MarkBodiesChanged(ColliderBody* first, bool reparented) {
    for (ColliderBody* b = first; b; b = b->nextOnTransform) {
        if (reparented) b->rbEpoch = 0;  // its rigid body may be another one now
        if (b->world) b->world->impl_->Queue(*b);
    }
}

// Cuts a chain loose from its transform. The bodies live on with a null transform, so a later
// Unlink returns before it touches a transform that may be gone.
void DetachBodies(ColliderBody* first) {
    for (ColliderBody* b = first; b;) {
        ColliderBody* next = b->nextOnTransform;
        b->transform = nullptr;
        b->nextOnTransform = nullptr;
        b = next;
    }
}

// Puts the body at the head of its transform's chain. AddWatched is called for the first body
// only, and Unlink takes it back with the last one, so the two calls balance.
void PhysicsWorld::Link(ColliderBody* b) {
    Transform* t = b->transform;
    const bool first = t->bodies_ == nullptr;
    b->nextOnTransform = t->bodies_;
    t->bodies_ = b;
    if (first) t->AddWatched(1);
}

void PhysicsWorld::Unlink(ColliderBody* b) {
    Transform* t = b->transform;
    if (!t) return;
    // Walks over the links themselves rather than the bodies, so that removing the head needs no
    // special case.
    for (ColliderBody** at = &t->bodies_; *at; at = &(*at)->nextOnTransform) {
        if (*at == b) {
            *at = b->nextOnTransform;
            break;
        }
    }
    b->nextOnTransform = nullptr;
    if (!t->bodies_) t->AddWatched(-1);
}

// Colliders and rigid bodies may outlive the world, so their pointers back to it are cleared. The
// Bullet objects are taken out before clear() frees them, while world still refers to them.
PhysicsWorld::~PhysicsWorld() {
    for (auto& b : impl_->bodies) {
        impl_->RemoveFromWorld(*b);
        Unlink(b.get());
        b->collider->body_ = nullptr;
        b->collider->world_ = nullptr;
    }
    impl_->bodies.clear();
    for (Rigidbody* rb : impl_->rigidbodies) {
        if (rb) rb->world_ = nullptr;
    }
    if (g_cachedWorld == this) {
        g_cachedWorld = nullptr;
        g_cachedEngine = nullptr;
    }
}

// A second call for the same collider does nothing. No shape is built yet: the body is only
// queued, and it enters the Bullet world at the next sync with the geometry it has then.
void PhysicsWorld::Register(Collider* c) {
    if (c->body_) return;
    auto body = std::make_unique<ColliderBody>();
    body->collider = c;
    body->kind = c->kind();
    body->transform = c->transform();
    body->gameObject = c->gameObject();
    body->registration = ++impl_->nextRegistration;
    body->world = this;
    body->slot = impl_->bodies.size();
    // The pointer stays valid when bodies grows or its entries are swapped, since each
    // ColliderBody is allocated on its own.
    body->object.setUserPointer(body.get());
    c->body_ = body.get();
    c->world_ = this;
    Link(body.get());
    impl_->Queue(*body);
    impl_->bodies.push_back(std::move(body));
}

// The queue, the transform's chain and the Bullet world all hold raw pointers to the body, so it
// is taken out of each before pop_back frees it. No exit is sent here; the next Dispatch finds the
// pair gone and tells the other side.
void PhysicsWorld::Unregister(Collider* c) {
    ColliderBody* b = c->body_;
    c->body_ = nullptr;
    c->world_ = nullptr;
    if (!b) return;
    auto& bodies = impl_->bodies;
    impl_->Dequeue(*b);
    Unlink(b);
    impl_->RemoveFromWorld(*b);
    if (b->kind == Collider::Kind::Terrain) impl_->terrainsDirty = true;
    const std::size_t slot = b->slot;
    // Fills the gap with the last body instead of shifting the rest: removing slot 1 of 4 moves
    // the body from slot 3 to slot 1.
    if (slot + 1 != bodies.size()) {
        std::swap(bodies[slot], bodies.back());
        bodies[slot]->slot = slot;
    }
    bodies.pop_back();
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
    rb->world_ = this;
    rb->slot_ = impl_->rigidbodies.size();
    impl_->rigidbodies.push_back(rb);
    impl_->rigidbodiesDirty = true;
    // Colliders already registered may now belong to this body, so RbOf has to ask again.
    ++impl_->rbEpoch;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    auto& list = impl_->rigidbodies;
    // The entry is nulled, not erased, so that the slots of the other bodies stay right until the
    // next compaction.
    if (rb->slot_ < list.size() && list[rb->slot_] == rb) list[rb->slot_] = nullptr;
    rb->world_ = nullptr;
    impl_->rigidbodiesDirty = true;
    ++impl_->rbEpoch;
}

void PhysicsWorld::AfterFixedUpdate() {
    Impl& w = *impl_;
    // Microseconds to seconds: 20000 gives 0.02.
    const float dt = static_cast<float>(Engine::Current().fixedStepMicros()) * 1e-6f;
    // The first sync gives MoveBodies current boxes and ground. The second, after the motion, puts
    // the moved colliders into the Bullet world; without it FindTouches would test the old
    // positions.
    w.SyncPending();
    w.MoveBodies(dt);
    w.SyncPending();
    std::vector<Touch> touches;
    w.FindTouches(touches);
    w.Dispatch(touches);
}

// Edits to sizes, centres or trigger flags reach queries here, once a frame; code that needs them
// sooner has to call SyncTransforms.
void PhysicsWorld::BeforeUpdate() {
    impl_->SyncAll();
}

void PhysicsWorld::SyncTransforms() {
    impl_->SyncAll();
}

// Handles queued colliders and edited terrains only, without the pass over all fields that
// SyncTransforms makes.
void PhysicsWorld::SyncMoved() {
    impl_->SyncPending();
}

std::size_t PhysicsWorld::colliderCount() const {
    return impl_->bodies.size();
}

// hit may be null when only the yes or no is wanted, and on a miss it is left as it was.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                           float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    Impl& w = *impl_;
    Vector3 d;
    float t0, t1;
    if (!w.PrepareRay(direction, maxDistance, d) || !w.ClipRay(origin, d, maxDistance, 0, t0, t1))
        return false;
    const btVector3 from = Bt(origin + d * t0), to = Bt(origin + d * t1);
    ClosestRay cb(from, to, layerMask, HitsTriggers(triggers));
    w.world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    if (hit) {
        // The fraction refers to the clipped part of the ray: t0 = 50, t1 = 150 and a fraction of
        // 0.25 give a distance of 75 from the origin.
        hit->distance = t0 + (t1 - t0) * cb.m_closestHitFraction;
        hit->point = ToVector(from.lerp(to, cb.m_closestHitFraction));
        hit->normal = ToVector(cb.normal);  // the library's ray normals are unit length
        hit->collider = BodyOf(cb.m_collisionObject)->collider;
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) {
    Impl& w = *impl_;
    std::vector<RaycastHit> out;
    Vector3 d;
    float t0, t1;
    if (!w.PrepareRay(direction, maxDistance, d) || !w.ClipRay(origin, d, maxDistance, 0, t0, t1))
        return out;
    const btVector3 from = Bt(origin + d * t0), to = Bt(origin + d * t1);
    AllRay cb(from, to, layerMask, HitsTriggers(triggers));
    w.world.rayTest(from, to, cb);
    for (const auto& e : cb.hits) {
        RaycastHit h;
        h.distance = t0 + (t1 - t0) * e.fraction;
        h.point = ToVector(from.lerp(to, e.fraction));
        h.normal = ToVector(e.normal);
        h.collider = e.body->collider;
        out.push_back(h);
    }
    // Bullet reports hits in no useful order. Nearest comes first, and equal distances fall back
    // to the creation sequence so that results are repeatable.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->sequence() < b.collider->sequence();
    });
    return out;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              RaycastHit* hit, float maxDistance, int layerMask,
                              QueryTriggerInteraction triggers) {
    // A radius that is zero, negative or NaN turns the cast into a plain ray.
    if (!(radius > 0)) return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
    Impl& w = *impl_;
    Vector3 d;
    float t0, t1;
    // The clipping box is widened by the radius, because the sphere can touch a collider while its
    // centre is still outside the box.
    if (!w.PrepareRay(direction, maxDistance, d) ||
        !w.ClipRay(origin, d, maxDistance, radius, t0, t1))
        return false;
    // Clipping can leave a single point, which is no sweep and counts as a miss.
    if (!(t1 > t0)) return false;
    const btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), Bt(origin + d * t0));
    const btTransform to(btQuaternion::getIdentity(), Bt(origin + d * t1));
    ClosestSweep cb(layerMask, HitsTriggers(triggers));
    w.world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.object) return false;
    if (hit) {
        // This is how far the sphere's centre travelled, not the distance from the origin to the
        // contact point.
        hit->distance = t0 + (t1 - t0) * cb.m_closestHitFraction;
        hit->point = ToVector(cb.point);
        hit->normal = ToVector(cb.normal).normalized();
        hit->collider = BodyOf(cb.object)->collider;
    }
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius,
                                                   int layerMask,
                                                   QueryTriggerInteraction triggers) {
    Impl& w = *impl_;
    if (Physics::autoSyncTransforms) w.SyncPending();
    std::vector<Collider*> out;
    // Negative, NaN and infinite radii find nothing. Zero is accepted and widened to a tiny sphere
    // below.
    if (w.bodies.empty() || !(radius >= 0) || !std::isfinite(radius)) return out;
    btSphereShape sphere(std::max(radius, 1e-6f));
    // The probe is not added to the world; contactTest only compares it with what is there.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(center)));
    Overlaps cb(&probe, layerMask, HitsTriggers(triggers));
    w.world.contactTest(&probe, cb);
    for (const ColliderBody* b : cb.found)
        out.push_back(b->collider);
    // Gives creation order instead of the order in which contacts happened to be met.
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->sequence() < b->sequence(); });
    return out;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Debug::LogError("IgnoreLayerCollision: layers must be within 0..31");
        return;
    }
    auto& m = impl_->layerCollides;
    const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    // Both rows change together: for layers 8 and 9, bit 9 of row 8 and bit 8 of row 9. A pair
    // already touching gets its exit at the next step, since FindTouches no longer reports it.
    if (ignore) {
        m[ua] &= ~(1u << b);
        m[ub] &= ~(1u << a);
    } else {
        m[ua] |= 1u << b;
        m[ub] |= 1u << a;
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    // Layers out of range are reported as not ignored.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return !impl_->LayersCollide(a, b);
}

// Affects touch messages only: ray, sweep and overlap queries and the ground check do not look at
// ignored pairs.
void PhysicsWorld::IgnoreCollision(const Collider* a, const Collider* b, bool ignore) {
    if (!a || !b) {
        Debug::LogError("IgnoreCollision: both colliders are needed");
        return;
    }
    if (ignore) {
        impl_->ignoredPairs.insert(KeyOf(a, b));
    } else {
        impl_->ignoredPairs.erase(KeyOf(a, b));
    }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider* a, const Collider* b) const {
    return a && b && impl_->ignoredPairs.count(KeyOf(a, b)) > 0;
}

// Counts hits through Bullet's own callback, with no sync, clipping, layer mask, trigger rule or
// terrain area check. The result can therefore differ from Raycast; triggers count as hits, for
// one.
int PhysicsWorld::RawRaycasts(const std::vector<Vector3>& origins, const Vector3& direction,
                              float length) {
    const btVector3 delta = Bt(direction.normalized() * length);
    int hits = 0;
    for (const Vector3& o : origins) {
        const btVector3 from = Bt(o), to = from + delta;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        impl_->world.rayTest(from, to, cb);
        if (cb.hasHit()) ++hits;
    }
    return hits;
}

// ---------------------------------------------------------------- Physics facade

namespace {
// Kept out of line so that World() stays a short comparison in the usual case.
[[gnu::noinline]] PhysicsWorld& FindWorld(Engine& e) {
    g_cachedWorld = &e.Service<PhysicsWorld>();
    g_cachedEngine = &e;
    return *g_cachedWorld;
}
}  // namespace

PhysicsWorld& Physics::World() {
    Engine& e = Engine::Current();
    // Comparing the engine as well makes a switch to another engine look the service up again
    // instead of using the former engine's world.
    return g_cachedEngine == &e && g_cachedWorld ? *g_cachedWorld : FindWorld(e);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo,
                      float maxDistance, int layerMask, QueryTriggerInteraction q) {
    return World().Raycast(origin, direction, &hitInfo, maxDistance, layerMask, q);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int layerMask, QueryTriggerInteraction q) {
    return World().Raycast(origin, direction, nullptr, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction q) {
    return World().RaycastAll(origin, direction, maxDistance, layerMask, q);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hitInfo, int layerMask,
                       QueryTriggerInteraction q) {
    // d is passed unnormalised, as PrepareRay scales it, and its length serves as the range. Equal
    // start and end points give length 0 and so no hit.
    const Vector3 d = end - start;
    return World().Raycast(start, d, &hitInfo, d.magnitude(), layerMask, q);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask,
                       QueryTriggerInteraction q) {
    const Vector3 d = end - start;
    return World().Raycast(start, d, nullptr, d.magnitude(), layerMask, q);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hitInfo, float maxDistance, int layerMask,
                         QueryTriggerInteraction q) {
    return World().SphereCast(origin, radius, direction, &hitInfo, maxDistance, layerMask, q);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
    return World().OverlapSphere(center, radius, layerMask, q);
}

bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask,
                          QueryTriggerInteraction q) {
    // Collects and sorts all overlaps just to see whether there is one, so it costs as much as
    // OverlapSphere.
    return !World().OverlapSphere(center, radius, layerMask, q).empty();
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    World().IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return World().GetIgnoreLayerCollision(a, b);
}

void Physics::IgnoreCollision(const Collider* a, const Collider* b, bool ignore) {
    World().IgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
    return World().GetIgnoreCollision(a, b);
}

void Physics::SyncTransforms() {
    World().SyncTransforms();
}

// Syncs once and then turns off the sync before each query for as long as the batch lives.
// Colliders moved in the meantime are seen where they were, until a fixed step, a frame's sync or
// an explicit one.
Physics::QueryBatch::QueryBatch() : wasAuto_(autoSyncTransforms) {
    World().SyncMoved();
    autoSyncTransforms = false;
}

Physics::QueryBatch::~QueryBatch() {
    // Puts back the saved value rather than true, so that an inner batch leaves the setting off
    // for an outer one.
    autoSyncTransforms = wasAuto_;
}

}  // namespace engine
