#pragma once

// Axis-aligned bounding box stored as center and extents (half the size on each axis).
//
//  - NOTE the constructor takes the full SIZE, not the extents: Bounds(center, size) has
//    extents = size / 2. Use FromMinMax for corners.
//  - Contains and Intersects are inclusive: points on the faces are inside, boxes that touch
//    intersect.
//  - `a == b` is approximate (center and extents compared as Vector3 ==); `Equals` is exact.

#include "platform/math/mathf.h"
#include "platform/math/vector3.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half of size(); should be >= 0 on every axis

    constexpr Bounds() = default;
    constexpr Bounds(const Vector3& center_, const Vector3& size_)
        : center(center_), extents(size_ * 0.5f) {}

    static constexpr Bounds FromMinMax(const Vector3& min, const Vector3& max) {
        Bounds b;
        b.SetMinMax(min, max);
        return b;
    }

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }

    constexpr void SetSize(const Vector3& size) { extents = size * 0.5f; }
    constexpr void SetMinMax(const Vector3& min, const Vector3& max) {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }

    // Grows the box (never shrinks it) so that it contains the point / the other box.
    constexpr void Encapsulate(const Vector3& point) {
        SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
    }
    constexpr void Encapsulate(const Bounds& b) {
        SetMinMax(Vector3::Min(min(), b.min()), Vector3::Max(max(), b.max()));
    }
    // Grows the SIZE by `amount` on every axis (extents by amount / 2). Negative shrinks.
    constexpr void Expand(float amount) {
        const float half = amount * 0.5f;
        extents += Vector3(half, half, half);
    }
    constexpr void Expand(const Vector3& amount) { extents += amount * 0.5f; }

    // Inclusive of the faces.
    constexpr bool Contains(const Vector3& p) const {
        const Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
               p.z <= hi.z;
    }
    // Inclusive: touching boxes intersect.
    constexpr bool Intersects(const Bounds& b) const {
        const Vector3 lo = min(), hi = max(), blo = b.min(), bhi = b.max();
        return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z &&
               hi.z >= blo.z;
    }
    // The point of the box nearest to p (p itself when inside).
    constexpr Vector3 ClosestPoint(const Vector3& p) const {
        const Vector3 lo = min(), hi = max();
        return {Mathf::Clamp(p.x, lo.x, hi.x), Mathf::Clamp(p.y, lo.y, hi.y),
                Mathf::Clamp(p.z, lo.z, hi.z)};
    }
    // Squared distance from p to the box; 0 inside or on it.
    constexpr float SqrDistance(const Vector3& p) const {
        return (ClosestPoint(p) - p).sqrMagnitude();
    }

    constexpr bool Equals(const Bounds& o) const {
        return center.Equals(o.center) && extents.Equals(o.extents);
    }
    friend constexpr bool operator==(const Bounds& a, const Bounds& b) {
        return a.center == b.center && a.extents == b.extents;
    }
    friend constexpr bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }
};

}  // namespace engine
