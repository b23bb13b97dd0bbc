#pragma once

// Rotation quaternion (x, y, z, w), w the scalar part.
//
// Conventions (left-handed, Y-up: x right, y up, z forward):
//  - A positive angle about an axis turns the other axes by the left-hand rule: about +y, +z turns
//    toward +x (Euler(0, 90, 0) * forward == right); about +x, +y turns toward +z (and +z toward
//    -y: positive x pitches down); about +z, +x turns toward +y.
//  - Euler(x, y, z) (degrees) rotates about z first, then x, then y: q = qy * qx * qz.
//  - a * b applies b first, then a: (a * b) * v == a * (b * v).
//  - A default-constructed Quaternion is the identity (0, 0, 0, 1), not all zeros.
//  - `a == b` is APPROXIMATE on the four components, (a - b) squared length < kEpsilon (1e-5), like
//    the vectors. q and -q are the same rotation but are NOT ==; compare rotations with
//    Quaternion::Angle(a, b) (0 for q and -q). `Equals` is exact.
//  - + - and scalar * / act on the four components (4D algebra, used for blending); only
//    Quaternion * Quaternion composes rotations.

#include <cassert>
#include <cmath>

#include "platform/math/mathf.h"
#include "platform/math/vector3.h"

namespace engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr float kEpsilon = 1e-5f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Quaternion identity;  // (0, 0, 0, 1)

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

    // Exact component-wise equality (== is approximate).
    constexpr bool Equals(const Quaternion& o) const {
        return x == o.x && y == o.y && z == o.z && w == o.w;
    }

    // --- Component-wise 4D arithmetic (hidden friends) -------------------------------------------
    friend constexpr Quaternion operator+(const Quaternion& a, const Quaternion& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend constexpr Quaternion operator-(const Quaternion& a, const Quaternion& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    friend constexpr Quaternion operator-(const Quaternion& a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend constexpr Quaternion operator*(const Quaternion& a, float d) {
        return {a.x * d, a.y * d, a.z * d, a.w * d};
    }
    friend constexpr Quaternion operator*(float d, const Quaternion& a) {
        return {a.x * d, a.y * d, a.z * d, a.w * d};
    }
    friend constexpr Quaternion operator/(const Quaternion& a, float d) {
        return {a.x / d, a.y / d, a.z / d, a.w / d};
    }
    // Approximate: squared 4D distance < kEpsilon. q and -q are not ==.
    friend constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
        const Quaternion d = a - b;
        return Dot(d, d) < kEpsilon;
    }
    friend constexpr bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }

    // --- Rotation ------------------------------------------------------------------------------

    // Composition (Hamilton product): applies rhs first, then lhs.
    friend constexpr Quaternion operator*(const Quaternion& lhs, const Quaternion& rhs) {
        return {lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
                lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
                lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
                lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z};
    }
    Quaternion& operator*=(const Quaternion& rhs) { return *this = *this * rhs; }

    // Rotates a point / direction. q should be unit length.
    friend constexpr Vector3 operator*(const Quaternion& q, const Vector3& p) {
        const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
        const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
        const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
        const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
        return {(1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
                (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
                (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z};
    }

    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    // Unit quaternion in the same direction, or identity for a (near-)zero quaternion.
    Quaternion normalized() const {
        const float mag = std::sqrt(Dot(*this, *this));
        if (!(mag > 1e-30f)) return Quaternion();
        return *this / mag;
    }
    void Normalize() { *this = normalized(); }
    static Quaternion Normalize(const Quaternion& q) { return q.normalized(); }

    // The inverse rotation: the conjugate divided by the squared norm (the conjugate for unit
    // quaternions). The zero quaternion gives identity.
    static constexpr Quaternion Inverse(const Quaternion& q) {
        const float n = Dot(q, q);
        if (!(n > 0.0f)) return Quaternion();
        return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
    }

    // Rotation of `angle` degrees about `axis` (normalized here). A zero axis gives identity.
    static Quaternion AngleAxis(float angle, const Vector3& axis) {
        const Vector3 n = axis.normalized();
        if (n.sqrMagnitude() == 0.0f) return Quaternion();
        const float half = angle * Mathf::Deg2Rad * 0.5f;
        const float s = std::sin(half);
        return {n.x * s, n.y * s, n.z * s, std::cos(half)};
    }
    // Inverse of AngleAxis: angle in degrees in [0, 360), unit axis (right for the identity).
    void ToAngleAxis(float& angle, Vector3& axis) const {
        const Quaternion q = normalized();
        const float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
        angle = 2.0f * std::atan2(s, q.w) * Mathf::Rad2Deg;
        if (angle >= 360.0f) angle -= 360.0f;
        axis = s > 1e-7f ? Vector3(q.x / s, q.y / s, q.z / s) : Vector3(1.0f, 0.0f, 0.0f);
    }

    // Rotation by z degrees about z, then x about x, then y about y (q = qy * qx * qz).
    static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
        const float hx = xDeg * Mathf::Deg2Rad * 0.5f;
        const float hy = yDeg * Mathf::Deg2Rad * 0.5f;
        const float hz = zDeg * Mathf::Deg2Rad * 0.5f;
        float sx, cx, sy, cy, sz, cz;
        SinCos(hx, sx, cx);
        SinCos(hy, sy, cy);
        SinCos(hz, sz, cz);
        return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz,
                cy * cx * sz - sy * sx * cz, cy * cx * cz + sy * sx * sz};
    }
    static Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }

    // Inverse of Euler: angles in degrees, each in [0, 360), such that Euler(eulerAngles()) is
    // this rotation. x comes out in [0, 90] or [270, 360). At gimbal lock (x = +-90) z is 0 and y
    // carries the whole turn about the vertical. Works for non-unit quaternions too.
    Vector3 eulerAngles() const;

    // Rotation that maps +z to `forward` and keeps +y as close to `upwards` as possible (the
    // rotated +y lies in the plane of forward and upwards, on upwards' side). Zero forward gives
    // identity; when upwards is zero or parallel to forward, gives FromToRotation(forward axis,
    // forward).
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up);

    // The shortest rotation taking direction `from` to direction `to`. Identity if either is zero.
    // For opposite directions it turns 180 degrees about Vector3::AnyOrthogonal(from) (about up
    // for horizontal directions, so FromToRotation(forward, back) is a yaw).
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

    // Rotation with the given orthonormal basis as its rotated x, y, z axes (the columns of its
    // matrix). The basis must be right, up, forward of a proper rotation (det +1).
    static Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward);

    // Angle in degrees, in [0, 180], of the rotation taking a to b. 0 for q and -q.
    static float Angle(const Quaternion& a, const Quaternion& b) {
        const Quaternion r = Inverse(a) * b;
        const float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
        return 2.0f * std::atan2(s, Mathf::Abs(r.w)) * Mathf::Rad2Deg;
    }

    // Spherical interpolation along the shortest arc, t clamped to [0, 1]; returns a at t <= 0 and
    // b at t >= 1 exactly. a and b should be unit length; the result is unit length.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
        if (t <= 0.0f) return a;
        if (t >= 1.0f) return b;
        return SlerpUnclamped(a, b, t);
    }
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
        float cosTheta = Dot(a, b);
        Quaternion end = b;
        if (cosTheta < 0.0f) {  // take the short way round
            cosTheta = -cosTheta;
            end = -b;
        }
        float wa, wb;
        if (cosTheta > 0.9995f) {  // nearly equal: normalized lerp is accurate and stable
            wa = 1.0f - t;
            wb = t;
        } else {
            const float theta = std::acos(cosTheta);
            const float sinTheta = std::sin(theta);
            wa = std::sin((1.0f - t) * theta) / sinTheta;
            wb = std::sin(t * theta) / sinTheta;
        }
        return (a * wa + end * wb).normalized();
    }
    // Normalized linear interpolation along the shortest arc, t clamped to [0, 1]. Cheaper than
    // Slerp; the angular speed is not constant.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
        t = Mathf::Clamp01(t);
        if (t <= 0.0f) return a;
        if (t >= 1.0f) return b;
        return LerpUnclamped(a, b, t);
    }
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
        const Quaternion end = Dot(a, b) < 0.0f ? -b : b;
        return (a * (1.0f - t) + end * t).normalized();
    }
    // Turns from `from` toward `to` by at most maxDegreesDelta; returns `to` exactly once within
    // reach (never overshoots). A negative delta turns away.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to,
                                    float maxDegreesDelta) {
        const float angle = Angle(from, to);
        if (angle == 0.0f || maxDegreesDelta >= angle) return to;
        return SlerpUnclamped(from, to, maxDegreesDelta / angle);
    }

  private:
    // Most turns are about one axis: the sine and cosine of a zero half-angle are exactly that
    // zero (its sign kept) and 1, as the library gives them, without calling it.
    static void SinCos(float half, float& s, float& c) {
        if (half == 0.0f) {
            s = half;
            c = 1.0f;
        } else {
            s = std::sin(half);
            c = std::cos(half);
        }
    }
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

inline Vector3 Quaternion::eulerAngles() const {
    // Rotation matrix entries of R = Ry * Rx * Rz, computed in double so that the decomposition
    // is exact for the given float quaternion even near gimbal lock:
    //   m02 = sy cx, m22 = cy cx, m12 = -sx, m10 = cx sz, m11 = cx cz.
    const double qx = x, qy = y, qz = z, qw = w;
    const double n = qx * qx + qy * qy + qz * qz + qw * qw;
    if (!(n > 0.0)) return Vector3();
    const double s = 2.0 / n;
    const double m00 = 1.0 - s * (qy * qy + qz * qz);
    const double m02 = s * (qx * qz + qw * qy);
    const double m10 = s * (qx * qy + qw * qz);
    const double m11 = 1.0 - s * (qx * qx + qz * qz);
    const double m12 = s * (qy * qz - qw * qx);
    const double m20 = s * (qx * qz - qw * qy);
    const double m22 = 1.0 - s * (qx * qx + qy * qy);

    const double cosX = std::sqrt(m10 * m10 + m11 * m11);
    const double ex = std::atan2(-m12, cosX);
    double ey, ez;
    // A float quaternion built for x = +-90 exactly leaves cosX up to ~3e-7; at or below the
    // threshold y and z are not separable, so z is set to 0 (rotation error ~1e-6 rad at most).
    if (cosX > 1e-6) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        ey = std::atan2(-m20, m00);
        ez = 0.0;
    }
    const auto toDegrees0To360 = [](double radians) {
        double d = radians * (180.0 / 3.14159265358979323846);
        if (d < 0.0) d += 360.0;
        float f = static_cast<float>(d);
        if (f >= 360.0f) f = 0.0f;
        return f + 0.0f;  // turns -0 into +0
    };
    return {toDegrees0To360(ex), toDegrees0To360(ey), toDegrees0To360(ez)};
}

inline Quaternion Quaternion::FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    // Matrix with columns r, u, f: m[row][col].
    const float m00 = r.x, m10 = r.y, m20 = r.z;
    const float m01 = u.x, m11 = u.y, m21 = u.z;
    const float m02 = f.x, m12 = f.y, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;  // 4w
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;  // 4x
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;  // 4y
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;  // 4z
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

inline Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    if (from.sqrMagnitude() == 0.0f || to.sqrMagnitude() == 0.0f) return Quaternion();
    // In double: for nearly opposite directions 1 + cos(angle) underflows in float.
    const double fx = from.x, fy = from.y, fz = from.z;
    const double tx = to.x, ty = to.y, tz = to.z;
    const double fl = std::sqrt(fx * fx + fy * fy + fz * fz);
    const double tl = std::sqrt(tx * tx + ty * ty + tz * tz);
    const double ax = fx / fl, ay = fy / fl, az = fz / fl;
    const double bx = tx / tl, by = ty / tl, bz = tz / tl;
    const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    const double onePlusCos = 1.0 + (ax * bx + ay * by + az * bz);
    const double sinAngle = std::sqrt(cx * cx + cy * cy + cz * cz);
    if (sinAngle < 1e-10 && onePlusCos < 1.0) {  // opposite: half-turn about an orthogonal axis
        const Vector3 axis = Vector3::AnyOrthogonal(from.normalized());
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // (sin(t) * axis, 1 + cos(t)) normalized is (sin(t/2) * axis, cos(t/2)).
    const double n = std::sqrt(cx * cx + cy * cy + cz * cz + onePlusCos * onePlusCos);
    return {static_cast<float>(cx / n), static_cast<float>(cy / n), static_cast<float>(cz / n),
            static_cast<float>(onePlusCos / n)};
}

inline Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
    const Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return Quaternion();
    const Vector3 up = upwards.normalized();
    Vector3 r = Vector3::Cross(up, f);  // Cross(up, forward) == right in this left-handed space
    const float rMag = r.magnitude();
    if (rMag < 1e-6f) return FromToRotation(Vector3::forward, f);
    // Re-orthogonalize so that forward stays exact even when upwards is nearly parallel to it.
    const Vector3 u = Vector3::Cross(f, r / rMag).normalized();
    return FromBasis(Vector3::Cross(u, f), u, f);
}

}  // namespace engine
