/*
 * Works out where a collider shape stands in the world and answers bounds and nearest-point
 * questions about it. Each geometry() turns the shape's fields and its object's transform into one
 * Geometry record, afresh on each call, and bounds() and ClosestPoint() switch on that record's
 * kind, so a new shape needs a case in both. Switching a collider on or off enters it in the
 * PhysicsWorld or takes it out, and raises a version number shared by all colliders.
 */
#include "platform/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/rigidbody.h"

namespace engine {
namespace {

Vector3 Abs(const Vector3& v) {
    return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

Vector3 Axis(int axis) {
    return axis == 0 ? Vector3::right : (axis == 2 ? Vector3::forward : Vector3::up);
}

// Half-size on the world axes of a box with the given half extents and rotation.
Vector3 RotatedExtents(const Quaternion& q, const Vector3& h) {
    // Sums, per world axis, what each turned half side reaches. A half size of 0.5 turned 45
    // degrees about y reaches 0.354 + 0.354 = 0.707 along x and z.
    return Abs(q * Vector3(h.x, 0, 0)) + Abs(q * Vector3(0, h.y, 0)) + Abs(q * Vector3(0, 0, h.z));
}

Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
    const Vector3 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    // A segment without length, as in a capsule squeezed to a sphere, would divide by zero.
    if (len2 <= 0) return a;
    const float t = Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2);
    return a + ab * t;
}

Vector3 ClampToSphere(const Vector3& center, float radius, const Vector3& p) {
    const Vector3 d = p - center;
    const float dist = d.magnitude();
    // Also covers a point at the centre, so the division below only sees a distance above the
    // radius, which geometry() makes non-negative.
    if (dist <= radius) return p;
    return center + d * (radius / dist);
}

}  // namespace

// ---------------------------------------------------------------- Collider

Collider::~Collider() {
    if (world_) world_->Unregister(this);
    ++setVersion_;
}

void Collider::NotifyEnabled() {
    ++setVersion_;
    // A collider that has a body is registered already; only the version changes.
    if (body_) return;
    Engine::Current().Service<PhysicsWorld>().Register(this);
}

void Collider::NotifyDisabled() {
    ++setVersion_;
    if (world_) world_->Unregister(this);
}

int Collider::layer() const {
    return gameObject() ? gameObject()->layer() : 0;
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = gameObject() ? transform() : nullptr; t; t = t->parent()) {
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>()) return rb;
    }
    return nullptr;
}

Bounds Collider::bounds() const {
    const Geometry g = geometry();
    switch (g.kind) {
        case Kind::Box:
            return Bounds(g.center, RotatedExtents(g.rotation, g.halfExtents) * 2.0f);
        case Kind::Sphere:
            return Bounds(g.center, Vector3::one * (2.0f * g.radius));
        case Kind::Capsule: {
            // The segment's reach per axis, with the radius added all round. An upright capsule of
            // height 2 and radius 0.5 has halfSegment 0.5, so half is (0, 0.5, 0) and the size (1,
            // 2, 1).
            const Vector3 half = Abs(g.rotation * Axis(g.axis)) * g.halfSegment;
            return Bounds(g.center, (half + Vector3::one * g.radius) * 2.0f);
        }
        case Kind::Terrain: {
            if (!g.terrain) return Bounds(g.center, Vector3::zero);
            float lo, hi;
            g.terrain->GetHeightRange(lo, hi);
            const Vector3& size = g.terrain->size();
            return Bounds::FromMinMax(
                g.center + Vector3(std::min(0.0f, size.x), lo, std::min(0.0f, size.z)),
                g.center + Vector3(std::max(0.0f, size.x), hi, std::max(0.0f, size.z)));
        }
    }
    return Bounds();
}

Vector3 Collider::ClosestPoint(const Vector3& point) const {
    const Geometry g = geometry();
    switch (g.kind) {
        case Kind::Box: {
            // Only the rotation is undone, because the half extents already carry the scale.
            const Vector3 local = Quaternion::Inverse(g.rotation) * (point - g.center);
            const Vector3 clamped(Mathf::Clamp(local.x, -g.halfExtents.x, g.halfExtents.x),
                                  Mathf::Clamp(local.y, -g.halfExtents.y, g.halfExtents.y),
                                  Mathf::Clamp(local.z, -g.halfExtents.z, g.halfExtents.z));
            // An inside point is returned as given, free of the rounding the trip there and back
            // would add.
            if (clamped.Equals(local)) return point;
            return g.center + g.rotation * clamped;
        }
        case Kind::Sphere:
            return ClampToSphere(g.center, g.radius, point);
        case Kind::Capsule: {
            const Vector3 half = g.rotation * Axis(g.axis) * g.halfSegment;
            const Vector3 q = ClosestOnSegment(g.center - half, g.center + half, point);
            return ClampToSphere(q, g.radius, point);
        }
        case Kind::Terrain: {
            if (!g.terrain) return g.center;
            const Vector3& size = g.terrain->size();
            const float ru = size.x != 0 ? (point.x - g.center.x) / size.x : 0;
            const float rv = size.z != 0 ? (point.z - g.center.z) / size.z : 0;
            const float u = Mathf::Clamp01(ru), v = Mathf::Clamp01(rv);
            const Vector3 surface(g.center.x + u * size.x,
                                  g.center.y + g.terrain->GetInterpolatedHeight(u, v),
                                  g.center.z + v * size.z);
            // A ratio differs from its clamped value when the point lies outside the area; such a
            // point gets the surface at the edge, even from below.
            const bool inside = u == ru && v == rv;
            return inside && point.y <= surface.y ? point : surface;
        }
    }
    return point;
}

// ---------------------------------------------------------------- shapes

Collider::Geometry BoxCollider::geometry() const {
    const Transform* t = transform();
    Geometry g;
    g.kind = Kind::Box;
    g.center = t->TransformPoint(center);
    g.rotation = t->rotation();
    g.halfExtents = Abs(Vector3::Scale(size, t->lossyScale())) * 0.5f;
    return g;
}

Collider::Geometry SphereCollider::geometry() const {
    const Transform* t = transform();
    const Vector3 s = Abs(t->lossyScale());
    Geometry g;
    g.kind = Kind::Sphere;
    g.center = t->TransformPoint(center);
    g.rotation = t->rotation();
    g.radius = std::fabs(radius) * std::max({s.x, s.y, s.z});
    return g;
}

Collider::Geometry CapsuleCollider::geometry() const {
    const Transform* t = transform();
    const Vector3 s = Abs(t->lossyScale());
    Geometry g;
    g.kind = Kind::Capsule;
    g.center = t->TransformPoint(center);
    g.rotation = t->rotation();
    g.axis = std::clamp(direction, 0, 2);
    const float along = s[g.axis];
    // The radius follows the wider cross axis, and the half height is raised to at least the
    // radius so that halfSegment is not negative. Height 2, radius 0.5 and x scale 3 give radius
    // 1.5, half 1.5 and a plain sphere.
    const float across = std::max(s[(g.axis + 1) % 3], s[(g.axis + 2) % 3]);
    g.radius = std::fabs(radius) * across;
    const float half = std::max(std::fabs(height) * along * 0.5f, g.radius);
    g.halfSegment = half - g.radius;
    return g;
}

const TerrainData* TerrainCollider::FindData() const {
    if (!gameObject()) return nullptr;
    // Remembered so that data() can skip the component search until the reference is empty.
    terrain_ = gameObject()->GetComponent<Terrain>();
    Terrain* t = terrain_.get();
    return t ? t->terrainData.get() : nullptr;
}

Collider::Geometry TerrainCollider::geometry() const {
    Geometry g;
    g.kind = Kind::Terrain;
    // The object's rotation and scale are left out: a terrain stays aligned with the world axes.
    g.center = transform()->position();
    g.terrain = data();
    if (g.terrain) g.halfExtents = Abs(g.terrain->size()) * 0.5f;
    return g;
}

}  // namespace engine
