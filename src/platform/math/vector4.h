#pragma once

// 4D vector (homogeneous coordinates, generic 4-component data).
//
// Equality: `a == b` is APPROXIMATE, (a - b).sqrMagnitude() < kEpsilon^2 (1e-10); `a.Equals(b)` is
// exact. See vector2.h.

#include <cassert>
#include <cmath>

#include "platform/math/mathf.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace engine {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    // Bound on the squared difference for ==, and the magnitude under which normalized() is zero.
    static constexpr float kEpsilon = 1e-5f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_ = 0.0f, float w_ = 0.0f)
        : x(x_), y(y_), z(z_), w(w_) {}
    // (v.x, v.y, v.z, w): pass w = 1 for a point, keep 0 for a direction.
    explicit constexpr Vector4(const Vector3& v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}
    // (v.x, v.y, 0, 0).
    explicit constexpr Vector4(const Vector2& v) : x(v.x), y(v.y) {}

    static const Vector4 zero;  // (0, 0, 0, 0)
    static const Vector4 one;   // (1, 1, 1, 1)
    static const Vector4 positiveInfinity;
    static const Vector4 negativeInfinity;

    // 0 -> x ... 3 -> w. Other indices assert in debug builds and are clamped otherwise.
    constexpr float& operator[](int i) {
        assert(i >= 0 && i < 4);
        return i <= 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 4);
        return i <= 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }

    constexpr void Set(float x_, float y_, float z_, float w_) {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector in the same direction, or zero when magnitude() <= kEpsilon.
    Vector4 normalized() const {
        const float mag = magnitude();
        return mag > kEpsilon ? Vector4(x / mag, y / mag, z / mag, w / mag) : Vector4();
    }
    void Normalize() { *this = normalized(); }

    // Exact component-wise equality (== is approximate).
    constexpr bool Equals(const Vector4& o) const {
        return x == o.x && y == o.y && z == o.z && w == o.w;
    }

    // --- Arithmetic (hidden friends) -------------------------------------------------------------
    friend constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    friend constexpr Vector4 operator-(const Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend constexpr Vector4 operator*(const Vector4& a, float d) {
        return {a.x * d, a.y * d, a.z * d, a.w * d};
    }
    friend constexpr Vector4 operator*(float d, const Vector4& a) {
        return {a.x * d, a.y * d, a.z * d, a.w * d};
    }
    friend constexpr Vector4 operator/(const Vector4& a, float d) {
        return {a.x / d, a.y / d, a.z / d, a.w / d};
    }
    constexpr Vector4& operator+=(const Vector4& o) { return *this = *this + o; }
    constexpr Vector4& operator-=(const Vector4& o) { return *this = *this - o; }
    constexpr Vector4& operator*=(float d) { return *this = *this * d; }
    constexpr Vector4& operator/=(float d) { return *this = *this / d; }
    // Approximate: the two are closer than kEpsilon.
    friend constexpr bool operator==(const Vector4& a, const Vector4& b) {
        return (a - b).sqrMagnitude() < kEpsilon * kEpsilon;
    }
    friend constexpr bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }

    // --- Static helpers ------------------------------------------------------------------------
    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }
    static constexpr float SqrDistance(const Vector4& a, const Vector4& b) {
        return (a - b).sqrMagnitude();
    }
    static Vector4 Normalize(const Vector4& v) { return v.normalized(); }

    // t clamped to [0, 1]; exact at both ends.
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t), std::lerp(a.z, b.z, t),
                std::lerp(a.w, b.w, t)};
    }
    // Moves at most maxDistanceDelta toward target; returns target exactly once within reach.
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target,
                               float maxDistanceDelta) {
        const Vector4 diff = target - current;
        const float sqrDist = diff.sqrMagnitude();
        if (sqrDist == 0.0f ||
            (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta))
            return target;
        return current + diff / std::sqrt(sqrDist) * maxDistanceDelta;
    }

    // Unsigned angle in degrees, in [0, 180]; 0 if either vector is zero.
    static float Angle(const Vector4& from, const Vector4& to) {
        // Kahan's formula: 2 * atan2(| a|b| - b|a| |, | a|b| + b|a| |), accurate at all angles.
        const float ma = from.magnitude();
        const float mb = to.magnitude();
        if (ma == 0.0f || mb == 0.0f) return 0.0f;
        const Vector4 u = from * mb;
        const Vector4 v = to * ma;
        return 2.0f * std::atan2((u - v).magnitude(), (u + v).magnitude()) * Mathf::Rad2Deg;
    }

    // Component of v along onNormal (which need not be unit); zero if onNormal is zero.
    static constexpr Vector4 Project(const Vector4& v, const Vector4& onNormal) {
        const float sqrMag = Dot(onNormal, onNormal);
        if (sqrMag < Mathf::Epsilon) return {};
        return onNormal * (Dot(v, onNormal) / sqrMag);
    }
    // v minus its component along normal (which need not be unit).
    static constexpr Vector4 ProjectOnPlane(const Vector4& v, const Vector4& normal) {
        return v - Project(v, normal);
    }
    // Reflects a direction off the hyperplane with unit normal `inNormal`.
    static constexpr Vector4 Reflect(const Vector4& inDirection, const Vector4& inNormal) {
        return inDirection - inNormal * (2.0f * Dot(inNormal, inDirection));
    }

    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z),
                Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z),
                Mathf::Max(a.w, b.w)};
    }
    // Same direction, magnitude at most maxLength.
    static Vector4 ClampMagnitude(const Vector4& v, float maxLength) {
        const float sqrMag = v.sqrMagnitude();
        if (sqrMag <= maxLength * maxLength) return v;
        return v * (maxLength / std::sqrt(sqrMag));
    }
};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 Vector4::positiveInfinity{Mathf::Infinity, Mathf::Infinity,
                                                   Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector4 Vector4::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

constexpr Vector2::Vector2(const Vector4& v) : x(v.x), y(v.y) {}
constexpr Vector3::Vector3(const Vector4& v) : x(v.x), y(v.y), z(v.z) {}

}  // namespace engine
