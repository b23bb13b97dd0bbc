#pragma once

// 4x4 float matrix, column-major, acting on column vectors: p' = M * p.
//
//  - Storage: m[column * 4 + row] (so m[12], m[13], m[14] hold the translation), the layout
//    OpenGL-style APIs expect. Use operator()(row, column) for element access.
//  - A default-constructed Matrix4x4 is the identity, not all zeros (Matrix4x4::zero is that).
//  - a * b applies b first, then a.
//  - `a == b` is approximate: every column pair is == as Vector4 (squared difference < 1e-5).
//    `Equals` is exact.

#include <cassert>
#include <cmath>

#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {1.0f, 0.0f, 0.0f, 0.0f,  //
                   0.0f, 1.0f, 0.0f, 0.0f,  //
                   0.0f, 0.0f, 1.0f, 0.0f,  //
                   0.0f, 0.0f, 0.0f, 1.0f};

    constexpr Matrix4x4() = default;
    constexpr Matrix4x4(const Vector4& column0, const Vector4& column1, const Vector4& column2,
                        const Vector4& column3)
        : m{column0.x, column0.y, column0.z, column0.w, column1.x, column1.y,
            column1.z, column1.w, column2.x, column2.y, column2.z, column2.w,
            column3.x, column3.y, column3.z, column3.w} {}

    static const Matrix4x4 identity;
    static const Matrix4x4 zero;

    // Element at (row, column), both 0..3 (asserted in debug builds).
    constexpr float& operator()(int row, int column) {
        assert(row >= 0 && row < 4 && column >= 0 && column < 4);
        return m[column * 4 + row];
    }
    constexpr float operator()(int row, int column) const {
        assert(row >= 0 && row < 4 && column >= 0 && column < 4);
        return m[column * 4 + row];
    }
    // Column-major linear index 0..15 (asserted in debug builds).
    constexpr float& operator[](int index) {
        assert(index >= 0 && index < 16);
        return m[index];
    }
    constexpr float operator[](int index) const {
        assert(index >= 0 && index < 16);
        return m[index];
    }

    constexpr Vector4 GetColumn(int c) const {
        return {(*this)(0, c), (*this)(1, c), (*this)(2, c), (*this)(3, c)};
    }
    constexpr Vector4 GetRow(int r) const {
        return {(*this)(r, 0), (*this)(r, 1), (*this)(r, 2), (*this)(r, 3)};
    }
    constexpr void SetColumn(int c, const Vector4& v) {
        (*this)(0, c) = v.x;
        (*this)(1, c) = v.y;
        (*this)(2, c) = v.z;
        (*this)(3, c) = v.w;
    }
    constexpr void SetRow(int r, const Vector4& v) {
        (*this)(r, 0) = v.x;
        (*this)(r, 1) = v.y;
        (*this)(r, 2) = v.z;
        (*this)(r, 3) = v.w;
    }
    // The translation part (column 3).
    constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    constexpr bool Equals(const Matrix4x4& o) const {
        for (int i = 0; i < 16; ++i)
            if (m[i] != o.m[i]) return false;
        return true;
    }
    constexpr bool isIdentity() const { return Equals(Matrix4x4()); }

    // --- Transforming ----------------------------------------------------------------------------

    // Full projective transform: (M * (p, 1)).xyz / w. Use for projection matrices.
    constexpr Vector3 MultiplyPoint(const Vector3& p) const {
        const Vector4 r = *this * Vector4(p, 1.0f);
        const float invW = 1.0f / r.w;
        return {r.x * invW, r.y * invW, r.z * invW};
    }
    // Affine transform (ignores the bottom row): rotation/scale then translation. Faster; use for
    // TRS matrices.
    constexpr Vector3 MultiplyPoint3x4(const Vector3& p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // Direction transform: the upper 3x3 only (no translation, no projection).
    constexpr Vector3 MultiplyVector(const Vector3& v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    friend constexpr Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
        return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
                a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
                a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
                a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
    }
    friend constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
        Matrix4x4 r = zero_matrix();
        ProductRows(a, b, 4, r);
        return r;
    }
    // a * b for two matrices whose bottom rows are 0 0 0 1 (TRS matrices and their products):
    // the top three rows in the same floats as a * b, the bottom row 0 0 0 1 (as a * b gives it
    // for finite values).
    static constexpr Matrix4x4 AffineProduct(const Matrix4x4& a, const Matrix4x4& b) {
        Matrix4x4 r;
        ProductRows(a, b, 3, r);
        return r;
    }
    Matrix4x4& operator*=(const Matrix4x4& b) { return *this = *this * b; }

    // Approximate, column by column (see the top of this file).
    friend constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
        for (int c = 0; c < 4; ++c)
            if (a.GetColumn(c) != b.GetColumn(c)) return false;
        return true;
    }
    friend constexpr bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

    // --- Derived matrices ------------------------------------------------------------------------

    constexpr Matrix4x4 transpose() const {
        Matrix4x4 t;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                t.m[r * 4 + c] = m[c * 4 + r];
        return t;
    }
    constexpr float determinant() const;
    // General inverse (computed in double). A singular matrix (determinant exactly 0) gives
    // Matrix4x4::zero.
    constexpr Matrix4x4 inverse() const;

    // --- Builders --------------------------------------------------------------------------------

    static constexpr Matrix4x4 Translate(const Vector3& v) {
        Matrix4x4 r;
        r.m[12] = v.x;
        r.m[13] = v.y;
        r.m[14] = v.z;
        return r;
    }
    static constexpr Matrix4x4 Scale(const Vector3& s) {
        Matrix4x4 r;
        r.m[0] = s.x;
        r.m[5] = s.y;
        r.m[10] = s.z;
        return r;
    }
    // Rotation matrix of q (q should be unit length).
    static constexpr Matrix4x4 Rotate(const Quaternion& q) {
        return TRS(Vector3(), q, Vector3(1.0f, 1.0f, 1.0f));
    }
    // Translation * Rotation * Scale: scales, then rotates, then translates a point.
    static constexpr Matrix4x4 TRS(const Vector3& pos, const Quaternion& q, const Vector3& s) {
        const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
        const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
        const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
        const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
        Matrix4x4 r;
        r.m[0] = (1.0f - (yy + zz)) * s.x;
        r.m[1] = (xy + wz) * s.x;
        r.m[2] = (xz - wy) * s.x;
        r.m[3] = 0.0f;
        r.m[4] = (xy - wz) * s.y;
        r.m[5] = (1.0f - (xx + zz)) * s.y;
        r.m[6] = (yz + wx) * s.y;
        r.m[7] = 0.0f;
        r.m[8] = (xz + wy) * s.z;
        r.m[9] = (yz - wx) * s.z;
        r.m[10] = (1.0f - (xx + yy)) * s.z;
        r.m[11] = 0.0f;
        r.m[12] = pos.x;
        r.m[13] = pos.y;
        r.m[14] = pos.z;
        r.m[15] = 1.0f;
        return r;
    }

    // Left-handed perspective projection for a view space looking down +z (x right, y up), to
    // clip space with w = view z and, after the divide, x, y, z in [-1, 1]: the near plane maps to
    // z = -1, the far plane to z = +1. fov is the vertical field of view in degrees; aspect is
    // width / height. Requires 0 < zNear < zFar, 0 < fov < 180, aspect > 0.
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar) {
        const float cot = 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
        const float depth = zFar - zNear;
        Matrix4x4 r = zero_matrix();
        r(0, 0) = cot / aspect;
        r(1, 1) = cot;
        r(2, 2) = (zFar + zNear) / depth;
        r(2, 3) = -2.0f * zFar * zNear / depth;
        r(3, 2) = 1.0f;
        return r;
    }
    // Left-handed orthographic projection (view looks down +z) to x, y, z in [-1, 1]; near -> -1.
    static constexpr Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear,
                                     float zFar) {
        Matrix4x4 r;
        r(0, 0) = 2.0f / (right - left);
        r(1, 1) = 2.0f / (top - bottom);
        r(2, 2) = 2.0f / (zFar - zNear);
        r(0, 3) = -(right + left) / (right - left);
        r(1, 3) = -(top + bottom) / (top - bottom);
        r(2, 3) = -(zFar + zNear) / (zFar - zNear);
        return r;
    }

  private:
    static constexpr Matrix4x4 zero_matrix() {
        return Matrix4x4(Vector4(), Vector4(), Vector4(), Vector4());
    }
    // The first `rows` rows of a * b into r: each a sum from zero over k = 0..3 in order.
    static constexpr void ProductRows(const Matrix4x4& a, const Matrix4x4& b, int rows,
                                      Matrix4x4& r) {
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < rows; ++row) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k)
                    sum += a.m[k * 4 + row] * b.m[c * 4 + k];
                r.m[c * 4 + row] = sum;
            }
    }
};

inline constexpr Matrix4x4 Matrix4x4::identity{};
inline constexpr Matrix4x4 Matrix4x4::zero{Vector4(), Vector4(), Vector4(), Vector4()};

namespace detail {
// Cofactors of the 4x4 matrix `a` (column-major) in double, laid out as the adjugate, i.e. the
// transposed cofactor matrix, so inverse = adj / det.
constexpr void Adjugate4x4(const float* a, double* inv) {
    double m[16] = {};
    for (int i = 0; i < 16; ++i)
        m[i] = a[i];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
}
}  // namespace detail

constexpr float Matrix4x4::determinant() const {
    double inv[16] = {};
    detail::Adjugate4x4(m, inv);
    const double det = double{m[0]} * inv[0] + double{m[1]} * inv[4] + double{m[2]} * inv[8] +
                       double{m[3]} * inv[12];
    return static_cast<float>(det);
}

constexpr Matrix4x4 Matrix4x4::inverse() const {
    double inv[16] = {};
    detail::Adjugate4x4(m, inv);
    const double det = double{m[0]} * inv[0] + double{m[1]} * inv[4] + double{m[2]} * inv[8] +
                       double{m[3]} * inv[12];
    if (det == 0.0) return zero;
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = static_cast<float>(inv[i] / det);
    return r;
}

}  // namespace engine
