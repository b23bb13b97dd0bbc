// The collision world: layers, collider shapes kept in step with their objects, and queries.

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "platform/log.h"
#include "platform/physics_internal.h"
#include "platform/prefetch.h"

namespace engine {

using namespace physics_detail;

namespace {

// Keeps a Bullet collision world matched to the game's colliders and answers ray, sweep and
// overlap queries against it. Registering a collider gives it a ColliderBody that listens to its
// transform; a change only queues the body, and a later sync turns queued bodies and edited fields
// into shapes, placements and broadphase boxes. Queries sync first when autoSyncTransforms is on,
// then hand the library a callback that filters by layer, trigger setting and terrain area. A
// fixed step syncs, moves bodies, syncs again, and then finds and dispatches touches. The static
// facade forwards to the current engine's world, and layer names live in one table beside it.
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
    static PerRun<std::array<std::string, 32>> names{BuiltInLayerNames()};
    return names.get();
}

// UseGlobal is resolved when a query builds its callback, so one query works with a single answer
// even if the global setting changes later.
bool HitsTriggers(QueryTriggerInteraction q) {
    if (q == QueryTriggerInteraction::UseGlobal) return Physics::queriesHitTriggers;
    return q == QueryTriggerInteraction::Collide;
}

// The world last found and the engine it belongs to. They are only meaningful as a pair:
// Physics::World() trusts the world while the engine still matches, and the world's destructor
// clears both, or a later lookup could return a destroyed world.
PhysicsWorld* g_cachedWorld = nullptr;
Engine* g_cachedEngine = nullptr;

// The fields a collider's shape is built from, to notice edits.
std::array<float, 8> ReadParams(const Collider* c, Collider::Kind kind) {
    // Slots a kind does not use stay zero. The callers compare the whole array byte by byte, so
    // leftover values there would look like an edit.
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
        // A terrain adds nothing here. Its edits are noticed through its data pointer and version,
        // which SyncBody and FieldsUnchanged compare separately.
        case Collider::Kind::Terrain:
            break;
    }
    return p;
}

// Where the library holds a collider other than a terrain.
btTransform Placement(const Collider::Geometry& g) {
    return btTransform(Bt(g.rotation.normalized()), Bt(g.center));
}

// Centre and rotation are left out on purpose: they go into the object's world transform, so a
// collider that only moves or turns keeps the shape it has.
bool SameDimensions(const Collider::Geometry& a, const Collider::Geometry& b) {
    return a.kind == b.kind && a.halfExtents.Equals(b.halfExtents) && a.radius == b.radius &&
           a.halfSegment == b.halfSegment && a.axis == b.axis;
}

// Finds the nearest hit by shrinking the search: the fraction returned from addSingleResult
// becomes the limit for what the library tests next. Returning the unchanged limit rejects a hit
// without shortening the ray.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, int mask, bool triggers)
        : from_(from), to_(to), mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(proxy, mask_, triggers_) && ReadyForTest(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const ColliderBody* b = BodyOf(r.m_collisionObject);
        // A terrain's shape reaches one grid cell past its real area, so the hit fraction is
        // turned back into a world point and checked. A hit on the extra strip is passed over, and
        // a collider behind it can still be found.
        if (b->kind == Collider::Kind::Terrain && !b->InArea(from_.lerp(to_, r.m_hitFraction)))
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        // When the normal comes in the object's own frame, only the rotation part of its transform
        // is applied, since a direction has no position.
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

// Gathers one hit per collider along the whole ray. It never lowers m_closestHitFraction, so a
// near hit does not stop the library from offering those behind it.
struct AllRay : btCollisionWorld::RayResultCallback {
    struct Entry {
        const ColliderBody* body;
        btScalar fraction;
        btVector3 normal;
    };
    AllRay(const btVector3& from, const btVector3& to, int mask, bool triggers)
        : from_(from), to_(to), mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(proxy, mask_, triggers_) && ReadyForTest(proxy);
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
                // Hits may come in any order, so the nearer one wins: a hill first met at fraction
                // 0.6 and then at 0.4 ends with 0.4 and the normal that belongs to it.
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

// The sweep counterpart of ClosestRay. It also keeps the contact point, because for a moving
// sphere that is not the point at the hit fraction along the path, which is where the sphere's
// centre is.
struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    ClosestSweep(int mask, bool triggers) : mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(proxy, mask_, triggers_) && ReadyForTest(proxy);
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

// Collects the colliders that touch a probe object, each once. The library reports contact points,
// not colliders, so the work here is to drop points that are apart, off a terrain's area, or on a
// collider already found.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    Overlaps(const btCollisionObject* probe, int mask, bool triggers,
             const Physics::ColliderFilter* accept)
        : probe_(probe), mask_(mask), triggers_(triggers), accept_(accept) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!QueryAccepts(proxy, mask_, triggers_)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The caller's filter runs after the layer and trigger test, so it sees only colliders
        // that pass those. It is asked on the strength of boxes alone, so a collider it accepts
        // may still turn out not to touch the probe.
        if (accept_ && !(*accept_)(*BodyOf(o)->collider)) return false;
        return ReadyForTest(proxy);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // A positive distance is a gap: the library can report contacts that are close but not yet
        // touching. Exactly zero counts as touching.
        if (cp.getDistance() > 0) return 0;
        // The probe can be on either side of the contact, so the side is worked out first. The
        // terrain check then uses the point on the terrain's surface, not the one on the probe's.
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
            // On the first contact after found reaches 16 entries, the set is filled with those
            // already found. Without that, a collider among the first 16 would be added a second
            // time. From then on a failed insert means the collider is known.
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
    const Physics::ColliderFilter* accept_;
};

// The library's own nearest-hit ray (the benchmarks' raw baseline), shown the colliders as
// the other queries see them.
struct RawClosestRay : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ClosestRayResultCallback::needsCollision(proxy) && ReadyForTest(proxy);
    }
};

}  // namespace

// ---------------------------------------------------------------- layers

int LayerMask::NameToLayer(std::string_view name) {
    // Layers without a name hold an empty string, so an empty name would otherwise match the first
    // unnamed layer, which is 3 in the built-in table.
    if (name.empty()) return -1;
    const auto& names = LayerNames();
    for (int i = 0; i < 32; ++i) {
        if (names[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

// An index outside 0 to 31 gives an empty string, the same answer as a layer that has no name.
std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return LayerNames()[static_cast<std::size_t>(layer)];
}

// Unknown names are skipped without a message, so a mask can come out as 0, which selects no
// layer. With the built-in names, "Water" and "UI" give the bits of layers 4 and 5.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        if (layer >= 0) mask |= LayerBit(layer);
    }
    return mask;
}

// Colliders refer to layers by index, so renaming one changes only name lookups. Duplicate names
// are accepted, and NameToLayer then returns the lowest index that has the name.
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

// For a collider with an attached rigid body this is the body's transform, which may belong to a
// different object from the one that holds the collider. Read collider->transform() to get the
// part that was hit.
Transform* RaycastHit::transform() const {
    if (!collider) return nullptr;
    Rigidbody* rb = collider->attachedRigidbody();
    return rb ? rb->transform() : collider->transform();
}

// ---------------------------------------------------------------- colliders

void ColliderBody::OnTransformChanged(Change change) {
    // Only records the change. Nothing moves in the library until the next sync, so an object
    // moved ten times between two syncs costs one SyncBody.
    if (change == Change::Reparented) {
        rbEpoch = 0;  // its rigid body may be another one now
        if (unpaired && world) world->lookAgain = true;
    }
    if (world) world->Queue(*this);
}

// The pending flag keeps a body in the list at most once, and the remembered slot lets Dequeue
// find it without a search.
void PhysicsWorld::Impl::Queue(ColliderBody& b) {
    if (b.pending) return;
    b.pending = true;
    b.pendingSlot = pending.size();
    pending.push_back(&b);
}

// The entry is nulled rather than erased, because erasing would shift later entries and make their
// pendingSlot wrong. SyncPending skips the nulls. A body must leave the list this way before it is
// destroyed.
void PhysicsWorld::Impl::Dequeue(ColliderBody& b) {
    if (!b.pending) return;
    if (b.pendingSlot < pending.size() && pending[b.pendingSlot] == &b)
        pending[b.pendingSlot] = nullptr;
    b.pending = false;
}

// Out of line: the syncs that reach it (a collider entering or leaving the world, or changing
// layer) are rare, and inlined it added instructions to a sync's common path.
[[gnu::noinline]] void PhysicsWorld::Impl::CountSolid(int layer, int delta) {
    const auto i = static_cast<std::size_t>(layer);
    solids[i] += delta;
    // The bit says whether the layer's count is nonzero, so a whole mask can be tested at once.
    // When the last collider leaves layer 9, solids[9] goes from 1 to 0 and bit 9 is cleared; with
    // two there, the bit stays.
    const std::uint32_t bit = 1u << i;
    solidLayers = solids[i] != 0 ? solidLayers | bit : solidLayers & ~bit;
}

// The proxy's two filter words are used for the queries' own needs: the group holds the layer bit,
// and the mask carries the trigger and terrain flags. Without a proxy nothing is written or
// counted, so a body outside the world gets its filter when SyncBody adds it.
void PhysicsWorld::Impl::WriteFilter(ColliderBody& b) {
    btBroadphaseProxy* proxy = b.object.getBroadphaseHandle();
    if (!proxy) return;
    proxy->m_collisionFilterGroup = LayerBit(b.layer);
    proxy->m_collisionFilterMask = ~kFlagBits | (b.trigger ? kTriggerFlag : 0) |
                                   (b.kind == Collider::Kind::Terrain ? kTerrainFlag : 0);
    // countedLayer is the layer this body was last counted on, or negative when it is not counted.
    // Going from layer 0 to 9 takes one from 0 and adds one to 9, and calling again with the same
    // layer changes nothing. Triggers are counted too; only terrains are left out.
    if (b.kind != Collider::Kind::Terrain && b.countedLayer != b.layer) {
        if (b.countedLayer >= 0) CountSolid(b.countedLayer, -1);
        CountSolid(b.layer, 1);
        b.countedLayer = b.layer;
    }
}

// Does nothing for a body that is not in the world, so callers need not check. The count is
// dropped and countedLayer reset here so that the body is counted afresh if it comes back.
void PhysicsWorld::Impl::RemoveFromWorld(ColliderBody& b) {
    if (!b.inWorld) return;
    if (b.countedLayer >= 0) CountSolid(b.countedLayer, -1);
    b.countedLayer = -1;
    world.removeCollisionObject(&b.object);
    boundsDirty = true;
    b.inWorld = false;
}

// Copies the terrain's heights into the body and builds a heightfield over them. It returns null
// when there is no data or no usable area, and SyncBody then leaves the body out of the world.
std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::BuildTerrain(ColliderBody& b,
                                                                   const Collider::Geometry& g) {
    const TerrainData* d = g.terrain;
    if (!d) return nullptr;
    const int n = d->heightmapResolution();
    const Vector3& size = d->size();
    // Writing the tests as !(x > 0) refuses NaN as well as zero and negative sizes. Fewer than two
    // samples must stop here because the spacing below divides by n - 1.
    if (n < 2 || !(size.x > 0) || !(size.z > 0)) {
        Debug::LogWarning("Terrain collider on '" + b.collider->gameObject()->name() +
                          "' has an empty or inverted terrain size; it collides with nothing");
        return nullptr;
    }
    // The n samples span n - 1 cells. With n = 5 and size.x = 100 they are 25 apart; the extra
    // column makes the grid 125 wide, so the x part of heightfieldOffset below is 0.5 * 5 * 25 =
    // 62.5.
    const float dx = size.x / static_cast<float>(n - 1);
    const float dz = size.z / static_cast<float>(n - 1);
    // One extra row and column continue the far edges' slopes: the library drops rays that
    // land exactly on its last row or column. Hits on the extra strip are filtered out, and
    // heights on the edges themselves do not depend on it.
    const int m = n + 1;
    // The heights belong to the body because the heightfield shape keeps a pointer to them and
    // makes no copy. They must outlive the shape and must not be resized while a shape in the
    // world reads them.
    b.heights.resize(static_cast<std::size_t>(m) * static_cast<std::size_t>(m));
    auto at = [&b, m](int x, int z) -> float& {
        return b.heights[static_cast<std::size_t>(z * m + x)];
    };
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x)
            at(x, z) = d->GetHeight(x, z);
        // Continues the last slope in a straight line: edge heights 3 and then 5 give 7 in the
        // extra column.
        at(n, z) = 2 * at(n - 1, z) - at(n - 2, z);
    }
    // Runs to x = n inclusive, so the far corner is filled as well. It is worked out from the
    // extra column, which therefore has to be finished first.
    for (int x = 0; x <= n; ++x)
        at(x, n) = 2 * at(x, n - 1) - at(x, n - 2);
    auto [minIt, maxIt] = std::minmax_element(b.heights.begin(), b.heights.end());
    float lo = *minIt, hi = *maxIt;
    if (hi - lo < 1e-4f) hi = lo + 1e-4f;
    auto shape =
        std::make_unique<btHeightfieldTerrainShape>(m, m, b.heights.data(), lo, hi, 1, false);
    // Samples lie one unit apart in the shape until this scaling spreads them to the terrain's
    // spacing. The heights are stored at full size, so the vertical factor stays 1.
    shape->setLocalScaling(btVector3(dx, 1, dz));
    shape->buildAccelerator();
    // The heightfield's origin is the centre of its box, height included.
    b.heightfieldOffset = Vector3(0.5f * static_cast<float>(n) * dx, 0.5f * (lo + hi),
                                  0.5f * static_cast<float>(n) * dz);
    return shape;
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::BuildShape(ColliderBody& b,
                                                                 const Collider::Geometry& g) {
    // The least size given to a shape. A box with zero thickness, or a negative dimension, becomes
    // a very thin shape instead of a degenerate one.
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
            // The library's capsule height runs between the centres of the two caps, not from end
            // to end. A halfSegment of 0.5 and a radius of 0.5 give h = 1 and a capsule 2 long
            // overall.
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

// Brings one body up to date, doing as little as the change allows. A layer or trigger change only
// rewrites the filter, a move rewrites the transform and box, and a change of dimensions or
// terrain data builds a new shape. Pass moved as true when the transform may have changed, because
// a move alone is not looked for here.
void PhysicsWorld::Impl::SyncBody(ColliderBody& b, bool moved) {
    Collider* c = b.collider;
    // A body that was never synced counts as moved whatever the caller says, so its first sync
    // goes on to build the shape.
    moved = moved || !b.synced;
    const std::array<float, 8> params = ReadParams(c, b.kind);
    const TerrainData* terrain = b.kind == Collider::Kind::Terrain
                                     ? static_cast<const TerrainCollider*>(c)->data()
                                     : nullptr;
    const std::uint64_t version = terrain ? terrain->version() : 0;
    // Comparing bytes rather than floats means a NaN field equals itself. With == it would look
    // edited at every check and be synced again each frame.
    const bool edited = std::memcmp(params.data(), b.params.data(), sizeof(params)) != 0 ||
                        terrain != b.terrainData || version != b.terrainVersion;
    const int layer = ValidLayer(b.gameObject->layer());
    const bool trigger = c->isTrigger;
    if (layer != b.layer || trigger != b.trigger) {
        if (layer != b.layer && b.inWorld) lookAgain = true;
        b.layer = layer;
        b.trigger = trigger;
        WriteFilter(b);
    }
    if (!moved && !edited) return;

    // What was seen is recorded before the shape is built, so a collider whose shape cannot be
    // built is not retried every frame. It is tried again after an edit or a move, which also
    // keeps the empty terrain warning from repeating each frame.
    b.params = params;
    b.terrainData = terrain;
    b.terrainVersion = version;
    b.synced = true;

    const Collider::Geometry g = c->geometry();
    // SameDimensions knows nothing of heights, which are baked into the shape, so an edit to a
    // terrain's data forces a rebuild on its own.
    const bool rebuild =
        !b.shape || !SameDimensions(g, b.geometry) || (b.kind == Collider::Kind::Terrain && edited);
    // A sphere's box is its centre and radius: turned about the same centre (a spinning item's
    // trigger), nothing the broadphase holds changes, and its rotation waits for a test.
    const bool sameCentre = std::memcmp(&g.center, &b.geometry.center, sizeof(Vector3)) == 0;
    const bool turnedInPlace =
        !rebuild && b.inWorld && b.kind == Collider::Kind::Sphere && sameCentre;
    // The collision object is its shape at Placement(geometry) (a terrain's at its centre): a
    // contact test reads nothing else of it.
    if (rebuild || !sameCentre ||
        std::memcmp(&g.rotation, &b.geometry.rotation, sizeof(Quaternion)) != 0)
        b.placed = ++placements;
    b.geometry = g;
    if (turnedInPlace) {
        // From here the library's transform lags behind b.geometry until WritePlacement or a later
        // full sync writes it.
        b.placementStale = true;
        return;
    }
    if (rebuild) {
        // The body leaves the world before its shape is replaced. The assignment frees the old
        // shape while the collision object still points to it, and the world must not see the
        // object in that state. If no shape can be built, the body simply stays out.
        RemoveFromWorld(b);
        b.shape = BuildShape(b, g);
        terrainsDirty = true;
        if (!b.shape) return;
        b.object.setCollisionShape(b.shape.get());
    }
    if (!b.shape) return;

    btTransform xf;
    if (b.kind == Collider::Kind::Terrain) {
        // A terrain is placed without rotation. Its g.center is the corner with the lowest x and
        // z, not the middle, so the offset to the heightfield's own origin is added and the area
        // runs from that corner by the terrain's size.
        xf.setIdentity();
        xf.setOrigin(Bt(g.center + b.heightfieldOffset));
        const Vector3& size = g.terrain->size();
        b.areaMin = g.center;
        b.areaMax = g.center + Vector3(size.x, 0, size.z);
    } else {
        xf = Placement(g);
    }
    // Written before the body is added below, because adding an object makes the library work out
    // its box from this transform and the shape.
    b.object.setWorldTransform(xf);
    b.placementStale = false;
    // The shape's own box: a terrain's is its area between its lowest and highest points.
    btVector3 shapeLo, shapeHi;
    b.shape->getAabb(xf, shapeLo, shapeHi);
    if (!b.inWorld) {
        // The mask of 0 is a placeholder. This call creates the proxy that WriteFilter needs, so
        // the real filter words and the layer count can only follow it.
        world.addCollisionObject(&b.object, LayerBit(b.layer), 0);
        boundsDirty = true;
        b.inWorld = true;
        WriteFilter(b);
    } else {
        UpdateBox(b, shapeLo, shapeHi);
        boundsDirty = true;
    }
    if (b.kind == Collider::Kind::Terrain) {
        // The shape's own box takes in the extra row and column, so a terrain's recorded box is
        // made from its real area and height range instead.
        float lo, hi;
        g.terrain->GetHeightRange(lo, hi);
        b.aabbMin = Bt(b.areaMin + Vector3(0, lo, 0));
        b.aabbMax = Bt(b.areaMax + Vector3(0, hi, 0));
    } else {
        b.aabbMin = shapeLo;
        b.aabbMax = shapeHi;
    }
}

// Catches up on a rotation that SyncBody put off. Only spheres turned in place are left stale, so
// Placement is right here, and since a sphere's box does not change with rotation the broadphase
// needs no update.
void ColliderBody::WritePlacement() {
    object.setWorldTransform(Placement(geometry));
    placementStale = false;
}

// Takes the box without margin, and by value because it is widened here. Adding the margin in the
// caller too would widen it twice.
void PhysicsWorld::Impl::UpdateBox(ColliderBody& b, btVector3 lo, btVector3 hi) {
    btBroadphaseProxy* proxy = b.object.getBroadphaseHandle();
    if (!proxy) return;
    // The box as the library's own update makes it, contact margin included.
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold,
                           gContactBreakingThreshold);
    lo -= margin;
    hi += margin;
    // A turn or a move that leaves the box as it was (a spinning item, a sphere turning in
    // place) is nothing to the broadphase, which then lets the collider settle among the
    // resting ones instead of searching its neighbours again every step.
    if (lo == proxy->m_aabbMin && hi == proxy->m_aabbMax) return;
    broadphase.setAabb(proxy, lo, hi, &dispatcher);
}

// Whether the collider's fields are as last synced. Moves and layer changes are heard, and
// queue a sync, so they are not looked for here.
bool PhysicsWorld::Impl::FieldsUnchanged(const ColliderBody& b) {
    if (!b.synced) return false;
    const Collider* c = b.collider;
    if (c->isTrigger != b.trigger) return false;
    if (b.kind == Collider::Kind::Terrain) {
        const TerrainData* d = static_cast<const TerrainCollider*>(c)->data();
        // Having no data both now and at the last sync counts as unchanged, and the version is not
        // read in that case.
        return d == b.terrainData && (!d || d->version() == b.terrainVersion);
    }
    const std::array<float, 8> params = ReadParams(c, b.kind);
    return std::memcmp(params.data(), b.params.data(), sizeof(params)) == 0;
}

// Moved and new colliders; terrains when any terrain data was edited. What a query needs.
void PhysicsWorld::Impl::SyncPending() {
    // Queries come through here each time while automatic syncing is on, so the usual case of
    // nothing moved and no terrain edited has to end with this one test.
    if (pending.empty() && TerrainData::EditCount() == terrainEdits) return;
    const std::uint64_t edits = TerrainData::EditCount();
    if (edits != terrainEdits) {
        terrainEdits = edits;
        // The edit counter covers all terrain data together and does not say which was edited, so
        // each listed terrain is compared with what it was last built from.
        for (ColliderBody* t : Terrains()) {
            if (!FieldsUnchanged(*t)) Queue(*t);
        }
    }
    // Syncing never queues more, but keep to indices in case it does. Each body and then its
    // collider are asked for ahead of their turn, four and two ahead.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        // Slots ahead can be null where a body was taken out of the queue, so they are checked
        // before use.
        if (i + 4 < pending.size() && pending[i + 4]) PrefetchLines(pending[i + 4], 2);
        if (i + 2 < pending.size() && pending[i + 2]) PrefetchLines(pending[i + 2]->collider, 2);
        ColliderBody* b = pending[i];
        if (!b) continue;
        // Cleared before the sync, so a change that arrives during it can queue the body again.
        // The new entry lands at the end of the list and this same loop reaches it.
        b->pending = false;
        SyncBody(*b, true);
    }
    pending.clear();
}

// Also looks at every collider's fields (sizes, centres, trigger flags), which change
// without telling anyone: once per frame, and on SyncTransforms.
void PhysicsWorld::Impl::SyncAll() {
    // Over thousands of colliders the check waits on memory: each body and then its collider
    // are asked for ahead of their turn, the body sixteen ahead and its collider eight.
    const std::size_t n = bodies.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 16 < n) PrefetchLines(bodies[i + 16].get(), 2);
        if (i + 8 < n) PrefetchLines(bodies[i + 8]->collider, 2);
        ColliderBody& b = *bodies[i];
        // Queued bodies are left to SyncPending below, which would otherwise sync them a second
        // time. The others have not reported a move, so false is passed and only their fields
        // count.
        if (!b.pending && !FieldsUnchanged(b)) SyncBody(b, false);
    }
    SyncPending();
}

// A list of the terrains now in the world, rebuilt only when marked dirty. Anything that adds,
// removes or destroys a terrain's body must set terrainsDirty, or the list would keep a pointer to
// a body that is gone.
const std::vector<ColliderBody*>& PhysicsWorld::Impl::Terrains() {
    if (terrainsDirty) {
        terrains.clear();
        for (auto& b : bodies) {
            if (b->kind == Collider::Kind::Terrain && b->inWorld) terrains.push_back(b.get());
        }
        terrainsDirty = false;
    }
    return terrains;
}

// Limits a long ray to the box around every collider: an endless ray becomes a finite one,
// and a short one keeps the library's hit fractions precise (their error grows with the
// ray's length). False when it misses that box. Shorter rays are left alone.
bool PhysicsWorld::Impl::ClipRay(const Vector3& o, const Vector3& d, float maxDistance, float pad,
                                 float& t0, float& t1) {
    // On success t0 and t1 are distances along d, which must be unit length. On failure they are
    // left unset, so callers must stop at false.
    if (maxDistance <= kUnclippedRayLength) {
        t0 = 0;
        t1 = maxDistance;
        return true;
    }
    // The bounds are worked out again only when a long ray needs them after something changed. The
    // extra unit on each side keeps a clipped start clear of the colliders; for a sweep, which can
    // hit nothing it already touches at its start, that gap matters.
    if (boundsDirty) {
        btVector3 lo, hi;
        broadphase.getBroadphaseAabb(lo, hi);
        for (int i = 0; i < 3; ++i) {
            boundsLo[i] = lo[i] - 1;
            boundsHi[i] = hi[i] + 1;
        }
        boundsDirty = false;
    }
    const float oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z};
    // Each axis narrows the stretch of ray inside the box. With x bounds from -1 to 11, an origin
    // at x = -101 and a direction of +x, near becomes 100 and far at most 112. Starting near at 0
    // makes a box wholly behind the origin a miss.
    float near = 0, far = maxDistance;
    for (int i = 0; i < 3; ++i) {
        const float lo = boundsLo[i] - pad, hi = boundsHi[i] + pad;
        // A ray parallel to this pair of faces never crosses them, so it is either between them
        // all the way or misses. Dividing by zero here could also give NaN when the origin lies on
        // a face.
        if (da[i] == 0) {
            if (oa[i] < lo || oa[i] > hi) return false;
            continue;
        }
        const float inv = 1.0f / da[i];
        float a = (lo - oa[i]) * inv, b = (hi - oa[i]) * inv;
        if (a > b) std::swap(a, b);
        near = std::max(near, a);
        far = std::min(far, b);
        if (near > far) return false;
    }
    t0 = near;
    t1 = far;
    return true;
}

// The checks shared by rays and sweeps. It fails when there are no colliders, when the distance is
// zero, negative or NaN, and when the direction cannot be normalised; unit is set only on success.
bool PhysicsWorld::Impl::PrepareRay(const Vector3& direction, float maxDistance, Vector3& unit) {
    if (Physics::autoSyncTransforms) SyncPending();
    if (bodies.empty() || !(maxDistance > 0)) return false;
    const float len2 = direction.sqrMagnitude();
    // Refuses directions shorter than about 1e-12, and ones with NaN, infinite or so large
    // components that the squared length overflows.
    if (!(len2 > 1e-24f) || !std::isfinite(len2)) return false;
    // Most callers pass unit directions already.
    unit = std::fabs(len2 - 1.0f) < 1e-7f ? direction : direction / std::sqrt(len2);
    return true;
}

// Where the mask's layers hold no collider but terrains, and one terrain at most, a walk of the
// whole tree would offer the callback that one terrain only: it is offered directly, after the
// walk's own box test of its tree node (the tree's inner boxes contain it, so they pass too),
// with the ray's inverse direction, signs and length worked out as the library's world test
// does.
void PhysicsWorld::Impl::RayTest(const btVector3& from, const btVector3& to,
                                 btCollisionWorld::RayResultCallback& cb, int layerMask) {
    ColliderBody* only = nullptr;
    bool direct = !AnySolid(layerMask);
    if (direct) {
        for (ColliderBody* t : Terrains()) {
            if (!(LayerBit(t->layer) & layerMask)) continue;
            // A second terrain on the mask rules out the shortcut, because the two could both be
            // hit and the library's walk has to offer them both.
            if (only) {
                direct = false;
                break;
            }
            only = t;
        }
    }
    if (!direct) {
        world.rayTest(from, to, cb);
        return;
    }
    // No collider is on the mask's layers at all, so the callback is left as it was made, which
    // reads as no hit.
    if (!only) return;
    auto* proxy = static_cast<btDbvtProxy*>(only->object.getBroadphaseHandle());
    if (!proxy || !proxy->leaf) return;
    btVector3 dir = to - from;
    dir.normalize();
    btVector3 inverse;
    unsigned signs[3];
    for (int i = 0; i < 3; ++i) {
        // A zero component gets a huge inverse instead of a division by zero. The sign tells the
        // box test which of the two faces the ray enters first on that axis.
        inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        signs[i] = inverse[i] < btScalar(0);
    }
    const btVector3 box[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
    // near is written by the box test. The last two arguments limit the test to the ray's own
    // stretch: dir is unit length, so its dot product with to - from is the ray's length.
    btScalar near = 1;
    if (!btRayAabb2(from, inverse, signs, box, near, 0, dir.dot(to - from))) return;
    if (cb.m_closestHitFraction == btScalar(0) || !cb.needsCollision(proxy)) return;
    btTransform a, b;
    a.setIdentity();
    a.setOrigin(from);
    b.setIdentity();
    b.setOrigin(to);
    btCollisionWorld::rayTestSingle(a, b, &only->object, only->object.getCollisionShape(),
                                    only->object.getWorldTransform(), cb);
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(this)) {}

// Colliders and rigid bodies can outlive the world, so their pointers back to it are cleared. Each
// body leaves the library's world and stops listening before the bodies are freed, or a later
// transform change would reach freed memory.
PhysicsWorld::~PhysicsWorld() {
    for (auto& b : impl_->bodies) {
        impl_->RemoveFromWorld(*b);
        b->StopListening();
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

// Registering twice has no effect. No shape is built here: the body is queued, and queries cannot
// find the collider until a sync has run. The collider, the library object and the queue all hold
// the body's address, which stays put because the body is owned through a pointer and not stored
// in the vector itself.
void PhysicsWorld::Register(Collider* c) {
    if (c->body_) return;
    auto body = std::make_unique<ColliderBody>();
    body->collider = c;
    body->kind = c->kind();
    body->gameObject = c->gameObject();
    body->registration = ++impl_->nextRegistration;
    body->world = impl_.get();
    // Must equal the body's index in bodies, so it is taken before the push at the end. Unregister
    // relies on it.
    body->slot = impl_->bodies.size();
    body->object.setUserPointer(body.get());
    c->body_ = body.get();
    c->world_ = this;
    body->Listen(c->transform());
    impl_->Queue(*body);
    impl_->bodies.push_back(std::move(body));
}

// Undoes Register, and does nothing more than clear the pointers when the collider has no body.
// The body has to be out of the queue, the listeners and the library's world before pop_back frees
// it.
void PhysicsWorld::Unregister(Collider* c) {
    ColliderBody* b = c->body_;
    c->body_ = nullptr;
    c->world_ = nullptr;
    if (!b) return;
    auto& bodies = impl_->bodies;
    impl_->Dequeue(*b);
    impl_->Unlist(*b);
    b->StopListening();
    impl_->RemoveFromWorld(*b);
    if (b->kind == Collider::Kind::Terrain) impl_->terrainsDirty = true;
    const std::size_t slot = b->slot;
    // The last body fills the gap, so removal does not shift the rest. Removing slot 1 of five
    // moves the body at 4 to 1 and corrects its slot. The order of bodies is therefore not the
    // order of registration.
    if (slot + 1 != bodies.size()) {
        std::swap(bodies[slot], bodies.back());
        bodies[slot]->slot = slot;
    }
    bodies.pop_back();
}

// The order matters. The first sync gives MoveBodies the positions scripts have set, and the
// second makes FindTouches see where the bodies ended up.
void PhysicsWorld::AfterFixedUpdate() {
    Impl& w = *impl_;
    // The step is kept in whole microseconds and used in seconds: 20000 becomes 0.02.
    const float dt = static_cast<float>(Engine::Current().fixedStepMicros()) * 1e-6f;
    w.SyncPending();
    w.MoveBodies(dt);
    w.SyncPending();
    // The list's storage is borrowed from the world and handed back at the end, so a step need not
    // allocate once the list has grown. While it is out, the step works on a list of its own.
    std::vector<Touch> touches = std::move(w.spareTouches);
    touches.clear();
    w.FindTouches(touches);
    w.Dispatch(touches);
    touches.clear();
    w.spareTouches = std::move(touches);
}

void PhysicsWorld::BeforeUpdate() {
    impl_->SyncAll();
}

void PhysicsWorld::SyncTransforms() {
    impl_->SyncAll();
}

// The cheaper sync: it sees moved and new colliders and terrain edits, but not a changed size,
// centre or trigger flag. Those wait for SyncAll.
void PhysicsWorld::SyncMoved() {
    impl_->SyncPending();
}

std::size_t PhysicsWorld::colliderCount() const {
    return impl_->bodies.size();
}

// On a miss the caller's hit is left untouched, and hit may be null when only the answer matters.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                           float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    Impl& w = *impl_;
    Vector3 d;
    float t0, t1;
    if (!w.PrepareRay(direction, maxDistance, d) || !w.ClipRay(origin, d, maxDistance, 0, t0, t1))
        return false;
    const btVector3 from = Bt(origin + d * t0), to = Bt(origin + d * t1);
    ClosestRay cb(from, to, layerMask, HitsTriggers(triggers));
    w.RayTest(from, to, cb, layerMask);
    if (!cb.hasHit()) return false;
    if (hit) {
        // The fraction is measured along the clipped ray, so it is mapped back to a distance from
        // the original origin: a stretch from 100 to 112 with a fraction of 0.25 gives 103.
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
    w.RayTest(from, to, cb, layerMask);
    for (const auto& e : cb.hits) {
        RaycastHit h;
        h.distance = t0 + (t1 - t0) * e.fraction;
        h.point = ToVector(from.lerp(to, e.fraction));
        h.normal = ToVector(e.normal);
        h.collider = e.body->collider;
        out.push_back(h);
    }
    // The library's order depends on its tree, so hits are sorted by distance. Colliders hit at
    // the same distance fall back to their sequence numbers, which keeps the result repeatable.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->sequence() < b.collider->sequence();
    });
    return out;
}

// On a hit, distance is how far the sphere's centre travelled, while point is where its surface
// touched, so the two do not describe the same spot. A radius that is zero, negative or NaN turns
// the call into a plain ray.
bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              RaycastHit* hit, float maxDistance, int layerMask,
                              QueryTriggerInteraction triggers) {
    if (!(radius > 0)) return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
    Impl& w = *impl_;
    Vector3 d;
    float t0, t1;
    // The bounds are padded by the radius, because a sphere can touch a collider while its centre
    // passes outside the box around them all.
    if (!w.PrepareRay(direction, maxDistance, d) ||
        !w.ClipRay(origin, d, maxDistance, radius, t0, t1))
        return false;
    if (!(t1 > t0)) return false;
    const btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), Bt(origin + d * t0));
    const btTransform to(btQuaternion::getIdentity(), Bt(origin + d * t1));
    ClosestSweep cb(layerMask, HitsTriggers(triggers));
    w.world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.object) return false;
    if (hit) {
        hit->distance = t0 + (t1 - t0) * cb.m_closestHitFraction;
        hit->point = ToVector(cb.point);
        hit->normal = ToVector(cb.normal).normalized();
        hit->collider = BodyOf(cb.object)->collider;
    }
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius,
                                                   int layerMask, QueryTriggerInteraction triggers,
                                                   const Physics::ColliderFilter* accept) {
    Impl& w = *impl_;
    if (Physics::autoSyncTransforms) w.SyncPending();
    std::vector<Collider*> out;
    // A radius of zero is allowed and raised to a tiny sphere below, so it acts as a point test.
    // Negative, NaN and infinite radii find nothing.
    if (w.bodies.empty() || !(radius >= 0) || !std::isfinite(radius)) return out;
    btSphereShape sphere(std::max(radius, 1e-6f));
    // The probe lives on the stack and is never added to the world, so other queries cannot find
    // it and nothing has to be removed afterwards.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(center)));
    Overlaps cb(&probe, layerMask, HitsTriggers(triggers), accept);
    w.world.contactTest(&probe, cb);
    for (const ColliderBody* b : cb.found)
        out.push_back(b->collider);
    // Sorted by sequence number so that the order does not depend on how the library's tree
    // happens to be laid out.
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->sequence() < b->sequence(); });
    return out;
}

// Counts hits with the library's plain ray test. It neither syncs nor clips, so colliders moved
// since the last sync are tested where they were.
int PhysicsWorld::RawRaycasts(const std::vector<Vector3>& origins, const Vector3& direction,
                              float length) {
    const btVector3 delta = Bt(direction.normalized() * length);
    int hits = 0;
    for (const Vector3& o : origins) {
        const btVector3 from = Bt(o), to = from + delta;
        RawClosestRay cb(from, to);
        impl_->world.rayTest(from, to, cb);
        if (cb.hasHit()) ++hits;
    }
    return hits;
}

// ---------------------------------------------------------------- Physics facade

namespace {
// Fills both halves of the cache together. It is kept out of line because World() needs it only
// when the engine has changed or its world is gone.
[[gnu::noinline]] PhysicsWorld& FindWorld(Engine& e) {
    g_cachedWorld = &e.Service<PhysicsWorld>();
    g_cachedEngine = &e;
    return *g_cachedWorld;
}
}  // namespace

PhysicsWorld& Physics::World() {
    Engine& e = Engine::Current();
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

// The direction is passed unnormalised with its own length as the limit; the ray code normalises
// it, so hit distances are in world units from start. When start and end coincide the length is 0
// and the answer is false.
bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hitInfo, int layerMask,
                       QueryTriggerInteraction q) {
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

// The filter is passed by address and used only during this call, so a temporary is fine. It
// narrows the search itself, so rejected colliders never reach the result list.
std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction q,
                                              const ColliderFilter& accept) {
    return World().OverlapSphere(center, radius, layerMask, q, &accept);
}

// Costs as much as OverlapSphere: the full list is gathered and sorted, and then only its
// emptiness is used.
bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask,
                          QueryTriggerInteraction q) {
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

// Syncs moved colliders once and then turns automatic syncing off, so a run of queries skips that
// check. Colliders moved while the batch is alive are seen at their old places until something
// syncs explicitly.
Physics::QueryBatch::QueryBatch() : wasAuto_(autoSyncTransforms) {
    World().SyncMoved();
    autoSyncTransforms = false;
}

// Puts back the value found at the start rather than true. An inner batch therefore restores false
// and leaves the outer one in force, provided batches end in the reverse order of their creation.
Physics::QueryBatch::~QueryBatch() {
    autoSyncTransforms = wasAuto_;
}

}  // namespace engine
