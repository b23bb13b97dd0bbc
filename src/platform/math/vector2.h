#pragma once

// 2D vector. x right, y up.
//
// Equality (same rule for Vector2/3/4, Quaternion, Color): `a == b` is APPROXIMATE and means
// (a - b).sqrMagnitude() < kEpsilon^2 (1e-10), i.e. the two are closer than 1e-5 apart. It is not
// transitive. `a.Equals(b)` is the exact component-wise comparison. NaN is never equal to anything.

#include <cassert>
#include <cmath>

#include "platform/math/mathf.h"

namespace engine {

struct Vector3;
struct Vector4;

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    // Bound on the squared difference for ==, and the magnitude under which normalized() is zero.
    static constexpr float kEpsilon = 1e-5f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    // Drops z (and w). Defined in vector3.h / vector4.h, which this header includes.
    explicit constexpr Vector2(const Vector3& v);
    explicit constexpr Vector2(const Vector4& v);

    static const Vector2 zero;   // (0, 0)
    static const Vector2 one;    // (1, 1)
    static const Vector2 up;     // (0, 1)
    static const Vector2 down;   // (0, -1)
    static const Vector2 left;   // (-1, 0)
    static const Vector2 right;  // (1, 0)
    static const Vector2 positiveInfinity;
    static const Vector2 negativeInfinity;

    // 0 -> x, 1 -> y. Other indices assert in debug builds and are clamped otherwise.
    constexpr float& operator[](int i) {
        assert(i >= 0 && i < 2);
        return i <= 0 ? x : y;
    }
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 2);
        return i <= 0 ? x : y;
    }

    constexpr void Set(float x_, float y_) {
        x = x_;
        y = y_;
    }

    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector in the same direction, or zero when magnitude() <= kEpsilon.
    Vector2 normalized() const {
        const float mag = magnitude();
        return mag > kEpsilon ? Vector2(x / mag, y / mag) : Vector2();
    }
    void Normalize() { *this = normalized(); }

    // Exact component-wise equality (== is approximate).
    constexpr bool Equals(const Vector2& o) const { return x == o.x && y == o.y; }

    // --- Arithmetic (hidden friends) -------------------------------------------------------------
    friend constexpr Vector2 operator+(const Vector2& a, const Vector2& b) {
        return {a.x + b.x, a.y + b.y};
    }
    friend constexpr Vector2 operator-(const Vector2& a, const Vector2& b) {
        return {a.x - b.x, a.y - b.y};
    }
    friend constexpr Vector2 operator-(const Vector2& a) { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(const Vector2& a, float d) { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator*(float d, const Vector2& a) { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator/(const Vector2& a, float d) { return {a.x / d, a.y / d}; }
    constexpr Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
    constexpr Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
    constexpr Vector2& operator*=(float d) { return *this = *this * d; }
    constexpr Vector2& operator/=(float d) { return *this = *this / d; }
    // Approximate: the two are closer than kEpsilon. See the top of this file.
    friend constexpr bool operator==(const Vector2& a, const Vector2& b) {
        return (a - b).sqrMagnitude() < kEpsilon * kEpsilon;
    }
    friend constexpr bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }

    // --- Static helpers ------------------------------------------------------------------------
    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    // z of the 3D cross product: > 0 when b is counter-clockwise from a.
    static constexpr float Cross(const Vector2& a, const Vector2& b) {
        return a.x * b.y - a.y * b.x;
    }
    static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
    static constexpr float SqrDistance(const Vector2& a, const Vector2& b) {
        return (a - b).sqrMagnitude();
    }
    static Vector2 Normalize(const Vector2& v) { return v.normalized(); }

    // t clamped to [0, 1]; exact at both ends.
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t)};
    }
    // Moves at most maxDistanceDelta toward target; returns target exactly once within reach.
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target,
                               float maxDistanceDelta) {
        const Vector2 diff = target - current;
        const float sqrDist = diff.sqrMagnitude();
        if (sqrDist == 0.0f ||
            (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta))
            return target;
        return current + diff / std::sqrt(sqrDist) * maxDistanceDelta;
    }

    // Unsigned angle in degrees, in [0, 180]; 0 if either vector is zero.
    static float Angle(const Vector2& from, const Vector2& to) {
        return std::atan2(Mathf::Abs(Cross(from, to)), Dot(from, to)) * Mathf::Rad2Deg;
    }
    // Signed angle in degrees, in [-180, 180]: positive when `to` is counter-clockwise from `from`
    // (e.g. SignedAngle(right, up) == 90). Opposite vectors give +180.
    static float SignedAngle(const Vector2& from, const Vector2& to) {
        return Angle(from, to) * Mathf::Sign(Cross(from, to));
    }

    // Component of v along onNormal (which need not be unit); zero if onNormal is zero.
    static constexpr Vector2 Project(const Vector2& v, const Vector2& onNormal) {
        const float sqrMag = Dot(onNormal, onNormal);
        if (sqrMag < Mathf::Epsilon) return {};
        return onNormal * (Dot(v, onNormal) / sqrMag);
    }
    // v minus its component along normal (which need not be unit).
    static constexpr Vector2 ProjectOnPlane(const Vector2& v, const Vector2& normal) {
        return v - Project(v, normal);
    }
    // Reflects direction off the line with unit normal `inNormal`.
    static constexpr Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal) {
        return inDirection - inNormal * (2.0f * Dot(inNormal, inDirection));
    }
    // Rotated 90 degrees counter-clockwise: (-y, x).
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }

    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) {
        return {a.x * b.x, a.y * b.y};
    }
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    // Same direction, magnitude at most maxLength.
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
        const float sqrMag = v.sqrMagnitude();
        if (sqrMag <= maxLength * maxLength) return v;
        return v * (maxLength / std::sqrt(sqrMag));
    }
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
inline constexpr Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negativeInfinity{Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

}  // namespace engine

// Defines the Vector2(const Vector3&) and Vector2(const Vector4&) constructors.
#include "platform/math/vector3.h"  // IWYU pragma: export
