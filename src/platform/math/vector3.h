#pragma once

// 3D vector. Left-handed, Y-up world: x right, y up, z forward.
//
// Equality: `a == b` is APPROXIMATE, (a - b).sqrMagnitude() < kEpsilon^2 (1e-10); `a.Equals(b)` is
// exact. See vector2.h.

#include <cassert>
#include <cmath>

#include "platform/math/mathf.h"
#include "platform/math/vector2.h"

namespace engine {

struct Vector4;

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Bound on the squared difference for ==, and the magnitude under which normalized() is zero.
    static constexpr float kEpsilon = 1e-5f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // (v.x, v.y, z).
    explicit constexpr Vector3(const Vector2& v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}
    // Drops w. Defined in vector4.h, which this header includes.
    explicit constexpr Vector3(const Vector4& v);

    static const Vector3 zero;     // (0, 0, 0)
    static const Vector3 one;      // (1, 1, 1)
    static const Vector3 up;       // (0, 1, 0)
    static const Vector3 down;     // (0, -1, 0)
    static const Vector3 left;     // (-1, 0, 0)
    static const Vector3 right;    // (1, 0, 0)
    static const Vector3 forward;  // (0, 0, 1)
    static const Vector3 back;     // (0, 0, -1)
    static const Vector3 positiveInfinity;
    static const Vector3 negativeInfinity;

    // 0 -> x, 1 -> y, 2 -> z. Other indices assert in debug builds and are clamped otherwise.
    constexpr float& operator[](int i) {
        assert(i >= 0 && i < 3);
        return i <= 0 ? x : (i == 1 ? y : z);
    }
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 3);
        return i <= 0 ? x : (i == 1 ? y : z);
    }

    constexpr void Set(float x_, float y_, float z_) {
        x = x_;
        y = y_;
        z = z_;
    }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector in the same direction, or zero when magnitude() <= kEpsilon.
    Vector3 normalized() const {
        const float mag = magnitude();
        return mag > kEpsilon ? Vector3(x / mag, y / mag, z / mag) : Vector3();
    }
    void Normalize() { *this = normalized(); }

    // Exact component-wise equality (== is approximate).
    constexpr bool Equals(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }

    // --- Arithmetic (hidden friends) -------------------------------------------------------------
    friend constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend constexpr Vector3 operator-(const Vector3& a, const Vector3& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend constexpr Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(const Vector3& a, float d) {
        return {a.x * d, a.y * d, a.z * d};
    }
    friend constexpr Vector3 operator*(float d, const Vector3& a) {
        return {a.x * d, a.y * d, a.z * d};
    }
    friend constexpr Vector3 operator/(const Vector3& a, float d) {
        return {a.x / d, a.y / d, a.z / d};
    }
    constexpr Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    constexpr Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float d) { return *this = *this * d; }
    constexpr Vector3& operator/=(float d) { return *this = *this / d; }
    // Approximate: the two are closer than kEpsilon.
    friend constexpr bool operator==(const Vector3& a, const Vector3& b) {
        return (a - b).sqrMagnitude() < kEpsilon * kEpsilon;
    }
    friend constexpr bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }

    // --- Static helpers ------------------------------------------------------------------------
    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // The usual formula (a.y*b.z - a.z*b.y, ...). In this left-handed space it follows the
    // left-hand rule: Cross(right, up) == forward, Cross(up, forward) == right.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    static constexpr float SqrDistance(const Vector3& a, const Vector3& b) {
        return (a - b).sqrMagnitude();
    }
    static float Magnitude(const Vector3& v) { return v.magnitude(); }
    static constexpr float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
    static Vector3 Normalize(const Vector3& v) { return v.normalized(); }

    // t clamped to [0, 1]; exact at both ends.
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t), std::lerp(a.z, b.z, t)};
    }
    // Moves at most maxDistanceDelta toward target; returns target exactly once within reach.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target,
                               float maxDistanceDelta) {
        const Vector3 diff = target - current;
        const float sqrDist = diff.sqrMagnitude();
        if (sqrDist == 0.0f ||
            (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta))
            return target;
        return current + diff / std::sqrt(sqrDist) * maxDistanceDelta;
    }

    // Unsigned angle in degrees, in [0, 180]; 0 if either vector is zero. Accurate for tiny angles
    // (uses atan2 of |cross| and dot rather than acos).
    static float Angle(const Vector3& from, const Vector3& to) {
        return std::atan2(Cross(from, to).magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
    }
    // Angle(from, to) in [-180, 180] with the sign of Dot(axis, Cross(from, to)) (a zero dot counts
    // as positive). Positive means turning `from` into `to` is a positive rotation about `axis`,
    // matching quaternions: SignedAngle(forward, right, up) == 90, as Euler(0, 90, 0) * forward ==
    // right.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
        return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
    }

    // Component of v along onNormal (which need not be unit); zero if onNormal is zero.
    static constexpr Vector3 Project(const Vector3& v, const Vector3& onNormal) {
        const float sqrMag = Dot(onNormal, onNormal);
        if (sqrMag < Mathf::Epsilon) return {};
        return onNormal * (Dot(v, onNormal) / sqrMag);
    }
    // v minus its component along planeNormal (which need not be unit).
    static constexpr Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
        return v - Project(v, planeNormal);
    }
    // Reflects a direction off the plane with unit normal `inNormal`.
    static constexpr Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal) {
        return inDirection - inNormal * (2.0f * Dot(inNormal, inDirection));
    }

    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    // Same direction, magnitude at most maxLength.
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
        const float sqrMag = v.sqrMagnitude();
        if (sqrMag <= maxLength * maxLength) return v;
        return v * (maxLength / std::sqrt(sqrMag));
    }

    // A unit vector orthogonal to the unit vector `dir`: the part of `up` orthogonal to dir, or of
    // `right` when dir is (nearly) vertical. Used to pick a rotation axis for opposite vectors.
    static Vector3 AnyOrthogonal(const Vector3& dir) {
        Vector3 axis = ProjectOnPlane(Vector3(0.0f, 1.0f, 0.0f), dir);
        if (axis.sqrMagnitude() < 1e-6f) axis = ProjectOnPlane(Vector3(1.0f, 0.0f, 0.0f), dir);
        return axis.normalized();
    }

    // Spherical interpolation: the direction rotates from a to b at constant angular speed while
    // the length goes linearly from |a| to |b|. t clamped to [0, 1]; returns a at t <= 0 and b at
    // t >= 1 exactly. Opposite directions turn about AnyOrthogonal(a) (about `up` for horizontal
    // vectors). Falls back to Lerp when either vector is shorter than kEpsilon.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
        if (t <= 0.0f) return a;
        if (t >= 1.0f) return b;
        return SlerpUnclamped(a, b, t);
    }
    static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        const float magA = a.magnitude();
        const float magB = b.magnitude();
        if (magA < kEpsilon || magB < kEpsilon) return LerpUnclamped(a, b, t);
        const Vector3 dirA = a / magA;
        const Vector3 dirB = b / magB;
        const float cosTheta = Dot(dirA, dirB);
        const Vector3 cross = Cross(dirA, dirB);
        const float sinTheta = cross.magnitude();
        Vector3 axis;
        float theta;
        if (sinTheta > 1e-6f) {
            axis = cross / sinTheta;
            theta = std::atan2(sinTheta, cosTheta);
        } else if (cosTheta > 0.0f) {
            return LerpUnclamped(a, b, t);  // same direction: only the length changes
        } else {
            axis = AnyOrthogonal(dirA);
            theta = Mathf::PI;
        }
        const float angle = theta * t;
        // Rodrigues' rotation of dirA about axis (axis is orthogonal to dirA).
        const Vector3 dir = dirA * std::cos(angle) + Cross(axis, dirA) * std::sin(angle);
        return dir * Mathf::LerpUnclamped(magA, magB, t);
    }
};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity,
                                                   Mathf::Infinity};
inline constexpr Vector3 Vector3::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

}  // namespace engine

// Defines the Vector3(const Vector4&) and Vector2(const Vector4&) constructors.
#include "platform/math/vector4.h"  // IWYU pragma: export
