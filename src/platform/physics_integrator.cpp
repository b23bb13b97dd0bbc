// Rigid bodies: each fixed step moves them by their velocity and forces and stops them on the
// ground.

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics_internal.h"

namespace engine {

using namespace physics_detail;

namespace {

// The ground a falling body may not sink below: colliders on the ground layers, not its own.
struct GroundRay : btCollisionWorld::RayResultCallback {
    GroundRay(int mask, const Rigidbody* self) : mask_(mask), self_(self) {}
    // The cheap proxy filters run first. `ReadyForTest` comes last because it may write a stale
    // placement into the collision object, which only colliders the ray will really test need.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!QueryAccepts(proxy, mask_, false)) return false;
        if (proxy->m_collisionFilterMask & kTerrainFlag) return false;  // sampled directly
        const auto* b = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return (b->rb != self_ || !self_) && ReadyForTest(proxy);
    }
    // Keeping the nearest fraction makes the ray test skip anything farther along, so the highest
    // surface wins whatever the visiting order. Setting `m_collisionObject` is what makes
    // `hasHit()` true.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        return r.m_hitFraction;
    }

  private:
    int mask_;
    const Rigidbody* self_;
};

}  // namespace

// The body goes at the end of the list and is put in sequence order at the next
// `CompactRigidbodies`. Raising `rbEpoch` makes `RbOf` look up every collider's body again.
void PhysicsWorld::AddBody(Rigidbody* rb) {
    rb->world_ = this;
    rb->slot_ = impl_->rigidbodies.size();
    impl_->rigidbodies.push_back(rb);
    impl_->rigidbodiesDirty = true;
    ++impl_->rbEpoch;
}

// The entry is set to null rather than erased, so the slots of the other bodies stay valid until
// the list is compacted.
void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    auto& list = impl_->rigidbodies;
    if (rb->slot_ < list.size() && list[rb->slot_] == rb) list[rb->slot_] = nullptr;
    rb->world_ = nullptr;
    impl_->rigidbodiesDirty = true;
    ++impl_->rbEpoch;
}

void PhysicsWorld::Impl::CompactRigidbodies() {
    if (!rigidbodiesDirty) return;
    // Nulls must go before the sort, whose comparison dereferences both entries.
    std::erase(rigidbodies, nullptr);
    std::stable_sort(
        rigidbodies.begin(), rigidbodies.end(),
        [](const Rigidbody* a, const Rigidbody* b) { return a->sequence() < b->sequence(); });
    for (std::size_t i = 0; i < rigidbodies.size(); ++i)
        rigidbodies[i]->slot_ = i;
    rigidbodiesDirty = false;
}

// Highest ground under (x, z) that a body spanning down to `bottom` could have sunk into:
// terrain surfaces, and ground-layer colliders met by a ray from `top`.
bool PhysicsWorld::Impl::GroundUnder(const Rigidbody& rb, float x, float z, float top, float bottom,
                                     int groundMask, float& ground) {
    bool found = false;
    for (ColliderBody* t : Terrains()) {
        // A body's own terrain is skipped, or it would be lifted by itself.
        if (t->trigger || RbOf(*t) == &rb) continue;
        const TerrainData* d = t->geometry.terrain;
        if (!d || x < t->areaMin.x || x > t->areaMax.x || z < t->areaMin.z || z > t->areaMax.z)
            continue;
        const Vector3& size = d->size();
        // The height is sampled by the position's share of the terrain's size: 25 into a width of
        // 100 gives 0.25. Neither `top` nor `bottom` limits this result, so a terrain surface
        // above `top` counts too.
        const float h = t->areaMin.y + d->GetInterpolatedHeight((x - t->areaMin.x) / size.x,
                                                                (z - t->areaMin.z) / size.z);
        if (!found || h > ground) ground = h;
        found = true;
    }
    if (top > bottom && AnySolid(groundMask)) {
        // The ray ends slightly below `bottom`, so a surface level with it is still met.
        const btVector3 from(x, top, z), to(x, bottom - 1e-3f, z);
        GroundRay cb(groundMask, &rb);
        world.rayTest(from, to, cb);
        if (cb.hasHit()) {
            const float h = from.lerp(to, cb.m_closestHitFraction).y();
            if (!found || h > ground) ground = h;
            found = true;
        }
    }
    return found;
}

void PhysicsWorld::Impl::Integrate(Rigidbody& rb, float dt, float lowest, int groundMask) {
    GameObject* g = rb.gameObject();
    if (!g || g->isTemplate() || !g->activeInHierarchy() || g->isMarkedForDestroy()) return;
    if (rb.StaysAsleep()) {
        rb.stepVelocity_ = Vector3::zero;
        return;
    }
    Transform* t = g->transform();
    // How far the pivot sits above the lowest point of the body's colliders.
    const float pivotAboveBottom = std::isfinite(lowest) ? t->position().y - lowest : 0.0f;
    const bool moved = rb.hasMovePosition_;
    const Vector3 before = moved ? t->position() : Vector3::zero;
    // `pivotAboveBottom` had to be taken before this, since `lowest` belongs to the placement the
    // body is leaving.
    if (moved) t->SetPosition(rb.movePosition_);
    if (rb.hasMoveRotation_) t->SetRotation(rb.moveRotation_.normalized());
    rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
    const Vector3 accel = rb.pendingAcceleration_;
    const Vector3 kick = rb.pendingVelocityChange_;
    // Cleared before the kinematic return, so forces given to a kinematic body are dropped instead
    // of piling up.
    rb.pendingAcceleration_ = rb.pendingVelocityChange_ = Vector3::zero;
    if (rb.isKinematic) {
        // A kinematic body hits things with the speed it was moved at.
        rb.stepVelocity_ = moved ? (rb.movePosition_ - before) / dt : rb.velocity;
        return;
    }

    const unsigned c = rb.constraints;
    // Velocity is updated first and the position then uses the new value. With gravity -10 and dt
    // 0.02, a body at rest without drag reaches -0.2 and moves -0.004 in the same step.
    Vector3 v = rb.velocity + accel * dt + kick;
    if (rb.useGravity) v += Physics::gravity.get() * dt;
    // The clamp stops strong drag from reversing the motion: drag 60 at dt 0.02 would give a
    // factor of -0.2.
    v *= std::max(0.0f, 1.0f - rb.drag * dt);
    if (c & RigidbodyConstraints::FreezePositionX) v.x = 0;
    if (c & RigidbodyConstraints::FreezePositionY) v.y = 0;
    if (c & RigidbodyConstraints::FreezePositionZ) v.z = 0;
    Vector3 w = rb.angularVelocity * std::max(0.0f, 1.0f - rb.angularDrag * dt);
    if (c & RigidbodyConstraints::FreezeRotationX) w.x = 0;
    if (c & RigidbodyConstraints::FreezeRotationY) w.y = 0;
    if (c & RigidbodyConstraints::FreezeRotationZ) w.z = 0;

    const Vector3 oldPos = t->position();
    Vector3 pos = oldPos + v * dt;
    // Stored before the ground stop below, so it keeps the speed of the fall even when
    // `rb.velocity` ends up with no downward part.
    rb.stepVelocity_ = v;
    if (!(c & RigidbodyConstraints::FreezePositionY)) {
        const float bottom = pos.y - pivotAboveBottom;
        // Starting from the higher of the old and new positions keeps a fast fall from passing
        // through thin ground. With the pivot 0.5 above the bottom, a fall from y 1.0 to 0.9
        // searches from 1.0 down to 0.4; ground at 0.5 puts the pivot back at 1.0.
        const float top = std::max(oldPos.y, pos.y) - pivotAboveBottom + kGroundProbeLift;
        // Set only when `GroundUnder` returns true, so that call must stay first in the condition.
        float ground;
        if (GroundUnder(rb, pos.x, pos.z, top, bottom, groundMask, ground) && ground > bottom) {
            pos.y = ground + pivotAboveBottom;
            // Upward speed is kept, so a body can still rise off the ground that lifted it.
            if (v.y < 0) v.y = 0;
        }
    }
    t->SetPosition(pos);
    const float spin = w.magnitude();
    if (spin > 0) {
        // `w` is in radians per second, while the angle passed here is in degrees. Multiplying on
        // the left turns the body about world axes.
        t->SetRotation(Quaternion::AngleAxis(spin * dt * Mathf::Rad2Deg, w) * t->rotation());
    }
    rb.velocity = v;
    rb.angularVelocity = w;
}

void PhysicsWorld::Impl::MoveBodies(float dt) {
    // Must come first: it removes the nulls and makes each `slot_` match the index used for
    // `lowest`.
    CompactRigidbodies();
    if (rigidbodies.empty()) return;
    std::vector<float> lowest(rigidbodies.size(), std::numeric_limits<float>::infinity());
    for (auto& b : bodies) {
        if (!b->inWorld || b->trigger) continue;
        Rigidbody* rb = RbOf(*b);
        // A slot means something only in the list of the body's own world.
        if (!rb || rb->world_ != owner) continue;
        float& l = lowest[rb->slot_];
        // A body with several colliders gets the lowest of their boxes; one with none keeps
        // infinity, and `Integrate` then uses its pivot as the bottom.
        l = std::min(l, static_cast<float>(b->aabbMin.y()));
    }
    const int groundMask = Physics::groundLayers;
    for (std::size_t i = 0; i < rigidbodies.size(); ++i)
        Integrate(*rigidbodies[i], dt, lowest[i], groundMask);
}

}  // namespace engine
