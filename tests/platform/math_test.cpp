/*
 * Pins down the numeric conventions of the engine's math types, so that a faster or tidier
 * implementation can't quietly change them. It first checks layout and simple results at compile
 * time, then runs tables of inputs and expected outputs for scalars, vectors, quaternions,
 * matrices, colours, rectangles and boxes. The conventions depend on one another: axes are
 * left-handed, Euler angles apply z, then x, then y, and matrices must agree with quaternions on
 * the same inputs. Two kinds of comparison run through the tests: Equals where the exact floats
 * matter, and the tolerance helpers where rounding is expected. The helpers return gtest results
 * that carry both values, and the print functions make the remaining failures readable.
 */
#include "platform/math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <type_traits>

namespace engine {

// Readable failure messages (gtest finds these by ADL).
[[maybe_unused]] static void PrintTo(const Vector2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
[[maybe_unused]] static void PrintTo(const Vector3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
[[maybe_unused]] static void PrintTo(const Vector4& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
[[maybe_unused]] static void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << "Quaternion(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
[[maybe_unused]] static void PrintTo(const Color& c, std::ostream* os) {
    *os << "Color(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
// The channels are bytes, which a stream would print as characters, so each is widened to int
// first: 65 prints as 65 and not as A.
[[maybe_unused]] static void PrintTo(const Color32& c, std::ostream* os) {
    *os << "Color32(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ", " << int{c.a}
        << ")";
}
[[maybe_unused]] static void PrintTo(const Rect& r, std::ostream* os) {
    *os << "Rect(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
// Prints the stored centre and half-size, not the full size that the constructor takes. It uses
// the Vector3 printer, which therefore has to be declared above.
[[maybe_unused]] static void PrintTo(const Bounds& b, std::ostream* os) {
    *os << "Bounds(center ";
    PrintTo(b.center, os);
    *os << ", extents ";
    PrintTo(b.extents, os);
    *os << ")";
}
// Prints row by row through m(row, column), so the text reads like a matrix on paper, although the
// elements are stored column by column.
[[maybe_unused]] static void PrintTo(const Matrix4x4& m, std::ostream* os) {
    *os << "Matrix4x4[";
    for (int r = 0; r < 4; ++r) {
        *os << (r ? "; " : "");
        for (int c = 0; c < 4; ++c)
            *os << (c ? " " : "") << m(r, c);
    }
    *os << "]";
}

namespace {

// Default tolerance for the vector checks, absolute for each component. Tests that chain several
// operations or use larger coordinates pass a wider one.
constexpr float kTol = 1e-5f;

// Compares component by component, so the total distance may slightly exceed tol. Each test is
// written as "within tolerance", which is false for NaN, so a NaN result is reported as a failure.
testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tol = kTol) {
    const Vector3 d = actual - expected;
    if (Mathf::Abs(d.x) <= tol && Mathf::Abs(d.y) <= tol && Mathf::Abs(d.z) <= tol)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs expected ("
           << expected.x << ", " << expected.y << ", " << expected.z << "), tol " << tol;
}

// Same rotation (q and -q count as the same), within tolDeg degrees.
testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b,
                                      float tolDeg = 1e-3f) {
    // Angle ignores the overall sign of a quaternion, which is what makes q and -q pass. The limit
    // is in degrees, so a failure message reads directly as the size of the error.
    const float angle = Quaternion::Angle(a, b);
    if (angle <= tolDeg) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "rotations differ by " << angle << " degrees: (" << a.x << ", " << a.y << ", " << a.z
           << ", " << a.w << ") vs (" << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

// Angles in degrees equal modulo 360.
testing::AssertionResult AngleNear(float actual, float expected, float tolDeg = 1e-3f) {
    // DeltaAngle takes the short way round, so 359.9995 against 0 is off by 0.0005 and passes. A
    // plain difference would be almost 360.
    const float d = Mathf::Abs(Mathf::DeltaAngle(actual, expected));
    if (d <= tolDeg) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << actual << " vs expected " << expected << " (off by " << d << " degrees)";
}

testing::AssertionResult MatrixNear(const Matrix4x4& a, const Matrix4x4& b, float tol = 1e-4f) {
    // The condition is negated instead of being written as "greater than tol", because a
    // comparison with NaN is false: this way a NaN element counts as a mismatch. The first one
    // found ends the check, with both matrices printed in full.
    for (int i = 0; i < 16; ++i)
        if (!(Mathf::Abs(a.m[i] - b.m[i]) <= tol))
            return testing::AssertionFailure()
                   << "element " << i << ": " << a.m[i] << " vs " << b.m[i]
                   << testing::PrintToString(a) << " vs " << testing::PrintToString(b);
    return testing::AssertionSuccess();
}

// ---- Compile-time properties --------------------------------------------------------------------

static_assert(std::is_trivially_copyable_v<Vector2> && std::is_standard_layout_v<Vector2>);
static_assert(std::is_trivially_copyable_v<Vector3> && std::is_standard_layout_v<Vector3>);
static_assert(std::is_trivially_copyable_v<Vector4> && std::is_standard_layout_v<Vector4>);
static_assert(std::is_trivially_copyable_v<Quaternion> && std::is_trivially_copyable_v<Matrix4x4>);
static_assert(std::is_trivially_copyable_v<Color> && std::is_trivially_copyable_v<Color32>);
static_assert(std::is_trivially_copyable_v<Rect> && std::is_trivially_copyable_v<Bounds>);
// The sizes leave no room for padding or extra members: 12 bytes for a Vector3, 16 for a
// quaternion, 64 for a matrix and 4 for a Color32. An array of Vector3 is therefore a dense run of
// floats.
static_assert(sizeof(Vector3) == 3 * sizeof(float) && sizeof(Quaternion) == 4 * sizeof(float));
static_assert(sizeof(Matrix4x4) == 16 * sizeof(float) && sizeof(Color32) == 4);

// From here the checks also require that the constants and functions can be evaluated at compile
// time. Dropping constexpr from one of them breaks the build even if its result is still right.
static_assert(Vector3::up.y == 1.0f && Vector3::forward.z == 1.0f && Vector3::left.x == -1.0f);
static_assert(Vector3::Cross(Vector3::right, Vector3::up).Equals(Vector3::forward));
static_assert(Vector3::Dot(Vector3(1, 2, 3), Vector3(4, 5, 6)) == 32.0f);
static_assert(Vector2(Vector3(1, 2, 3)).Equals(Vector2(1, 2)));
static_assert(Vector3(Vector2(1, 2)).Equals(Vector3(1, 2, 0)));
static_assert(Mathf::Clamp(5.0f, 0.0f, 1.0f) == 1.0f && Mathf::Lerp(0.0f, 10.0f, 0.5f) == 5.0f);
// Sign has no zero result: zero counts as positive. Code that multiplies by Sign relies on getting
// 1 or -1.
static_assert(Mathf::Sign(0.0f) == 1.0f && Mathf::Abs(-2.0f) == 2.0f);
static_assert(Quaternion().Equals(Quaternion::identity) && Matrix4x4().isIdentity());
static_assert(Color().a == 1.0f && Color(1, 0, 0).a == 1.0f && Color32().a == 255);
// The factory takes two corners, the constructor a corner and a size: corners (1, 2) and (4, 6)
// give width 4 - 1 = 3 and height 6 - 2 = 4.
static_assert(Rect::MinMaxRect(1, 2, 4, 6).Equals(Rect(1, 2, 3, 4)));
// The second argument is the full size, while the stored field is half of it, so (2, 4, 6) becomes
// (1, 2, 3).
static_assert(Bounds(Vector3(), Vector3(2, 4, 6)).extents.Equals(Vector3(1, 2, 3)));
static_assert(
    Matrix4x4::Translate(Vector3(1, 2, 3)).MultiplyPoint3x4(Vector3()).Equals(Vector3(1, 2, 3)));

// ---- Mathf --------------------------------------------------------------------------------------

TEST(MathfTest, RoundHalvesToEven) {
    struct Case {
        float in;
        float round;
        int roundToInt;
    };
    // The halves are the cases that matter: 0.5 and 2.5 go down to 0 and 2, 1.5 and 3.5 go up to 2
    // and 4, and the negative ones mirror them. Rounding halves away from zero would give 1 and 3
    // for the first two. The sign of the -0.0 result is not checked, since -0.0 equals 0.0.
    const Case cases[] = {
        {0.5f, 0.0f, 0},   {1.5f, 2.0f, 2},     {2.5f, 2.0f, 2},    {3.5f, 4.0f, 4},
        {-0.5f, -0.0f, 0}, {-1.5f, -2.0f, -2},  {-2.5f, -2.0f, -2}, {0.49f, 0.0f, 0},
        {0.51f, 1.0f, 1},  {-0.51f, -1.0f, -1}, {7.0f, 7.0f, 7},    {-7.2f, -7.0f, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::Round(c.in), c.round);
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.roundToInt);
    }
}

TEST(MathfTest, FloorAndCeilToInt) {
    struct Case {
        float in;
        int floor;
        int ceil;
    };
    // Casting a float that doesn't fit into an int is undefined in C++, so the conversions must
    // handle the range themselves: 1e20 stops at INT_MAX, -1e20 at INT_MIN, and NaN gives 0. The
    // -1.2 row tells floor from truncation, which would give -1.
    const Case cases[] = {
        {1.7f, 1, 2},
        {-1.2f, -2, -1},
        {3.0f, 3, 3},
        {-0.0f, 0, 0},
        {1e20f, INT_MAX, INT_MAX},
        {-1e20f, INT_MIN, INT_MIN},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor);
        EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil);
    }
    EXPECT_EQ(Mathf::RoundToInt(-1e20f), INT_MIN);
}

TEST(MathfTest, SignAbsClampLerp) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
    EXPECT_EQ(Mathf::Sign(2.0f), 1.0f);
    // The sign bit is read directly because -0.0 == 0.0 would hide a negative zero.
    EXPECT_FALSE(std::signbit(Mathf::Abs(-0.0f)));
    EXPECT_EQ(Mathf::Abs(-3), 3);

    EXPECT_EQ(Mathf::Clamp(-1.0f, 0.0f, 2.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp(3, 0, 2), 2);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    // Lerp limits its factor to the range 0 to 1, so a factor of 2 stops at the end value 4.
    // LerpUnclamped goes on along the same line: 2 + (4 - 2) * 2 = 6.
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 2.0f), 4.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
    EXPECT_EQ(Mathf::Lerp(0.1f, 0.7f, 1.0f), 0.7f);  // exact at the end
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    // With equal ends the usual formula would divide zero by zero. The result is defined as 0
    // instead of NaN.
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 2.0f), 0.0f);
    // The short way from 350 to 10 is +20, so halfway is 350 + 10 = 360. The result is not wrapped
    // back to 0.
    EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
}

TEST(MathfTest, MoveTowardsNeverOvershoots) {
    struct Case {
        float current, target, maxDelta, expected;
    };
    // The rows cover a full step, a step cut short at the target, movement downwards, a zero step
    // at the target, and a negative range where 5 is more than the 3 that remain.
    const Case cases[] = {
        {0.0f, 10.0f, 3.0f, 3.0f}, {9.0f, 10.0f, 3.0f, 10.0f},  {10.0f, 0.0f, 4.0f, 6.0f},
        {1.0f, 1.0f, 0.0f, 1.0f},  {-2.0f, -5.0f, 5.0f, -5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        EXPECT_EQ(Mathf::MoveTowards(c.current, c.target, c.maxDelta), c.expected);
    }
    // Goes 0.3, 0.6, 0.9 and then lands on 1 in the fourth step. The exact comparison in the loop
    // works because the last step returns the target itself, not a sum that could miss it by a
    // rounding error. The limit of 100 keeps a broken version from looping for ever.
    float v = 0.0f;
    int steps = 0;
    while (v != 1.0f && steps < 100) {
        const float next = Mathf::MoveTowards(v, 1.0f, 0.3f);
        EXPECT_LE(next, 1.0f);
        EXPECT_GT(next, v);
        v = next;
        ++steps;
    }
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(steps, 4);
}

TEST(MathfTest, RepeatPingPongAngles) {
    struct Case {
        float t, length, repeat, pingPong;
    };
    // Repeat stays non-negative for negative input: -1 with length 3 gives 2, where fmod would
    // give -1. PingPong runs up and down over twice the length: 4 is one past the turn at 3, so it
    // comes back to 2. At exactly 3, Repeat has wrapped to 0 while PingPong is at its peak.
    const Case cases[] = {
        {0.0f, 3.0f, 0.0f, 0.0f}, {4.0f, 3.0f, 1.0f, 2.0f}, {-1.0f, 3.0f, 2.0f, 1.0f},
        {3.0f, 3.0f, 0.0f, 3.0f}, {6.0f, 3.0f, 0.0f, 0.0f}, {7.5f, 3.0f, 1.5f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f);
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f);
    }

    struct AngleCase {
        float current, target, delta;
    };
    // The difference is the signed short way round. From 10 to 350 is -20, not 340, and whole
    // turns drop out: 0 to 540 is the same as 0 to 180. Exactly half a turn comes out as +180
    // here.
    const AngleCase angles[] = {
        {10.0f, 30.0f, 20.0f},  {350.0f, 10.0f, 20.0f}, {10.0f, 350.0f, -20.0f},
        {0.0f, 180.0f, 180.0f}, {0.0f, 540.0f, 180.0f}, {-720.0f, 90.0f, 90.0f},
    };
    for (const AngleCase& c : angles) {
        SCOPED_TRACE(c.current);
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f);
    }
    // The first call moves 5 degrees through the short side, 350 to 355. The second has 25 to
    // spend on a gap of 20 and returns the target as it was passed, 10, rather than the equivalent
    // 370.
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-4f);
    EXPECT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 25.0f), 10.0f);
}

TEST(MathfTest, SmoothStepAndSmoothDamp) {
    EXPECT_EQ(Mathf::SmoothStep(2.0f, 4.0f, 0.0f), 2.0f);
    EXPECT_EQ(Mathf::SmoothStep(2.0f, 4.0f, 1.0f), 4.0f);
    // At the midpoint the smoothing curve t * t * (3 - 2 * t) is 0.25 * 2 = 0.5, so the result is
    // the plain average. A factor of 7 is limited to 1 first, or the cubic would run far away from
    // the range.
    EXPECT_EQ(Mathf::SmoothStep(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_EQ(Mathf::SmoothStep(2.0f, 4.0f, 7.0f), 4.0f);

    float velocity = 0.0f;
    float x = 0.0f;
    // The velocity is passed by reference and carries the motion from one call to the next, so it
    // must live outside the loop and belong to this one value. 600 steps of 1/60 second make 10
    // seconds, over thirty times the smoothing time, which is ample to settle at the target.
    for (int i = 0; i < 600; ++i) {
        const float next = Mathf::SmoothDamp(x, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60);
        ASSERT_GE(next, x);      // monotonic toward the target
        ASSERT_LE(next, 10.0f);  // never past it
        x = next;
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    EXPECT_NEAR(velocity, 0.0f, 1e-2f);

    // The speed cap holds; zero deltaTime changes nothing.
    velocity = 0.0f;
    // With a top speed of 2 and a step of half a second, at most one unit may be covered, although
    // the target is 100 away.
    const float capped = Mathf::SmoothDamp(0.0f, 100.0f, velocity, 0.1f, 2.0f, 0.5f);
    EXPECT_LE(capped, 2.0f * 0.5f + 1e-4f);
    // With no time passing, a velocity derived by dividing by the time step would be lost or
    // become NaN. Both the position and the stored speed of 3 have to come back unchanged.
    float v2 = 3.0f;
    EXPECT_EQ(Mathf::SmoothDamp(1.0f, 1.0f, v2, 0.3f, Mathf::Infinity, 0.0f), 1.0f);
    EXPECT_EQ(v2, 3.0f);
}

TEST(MathfTest, ApproximatelyAndConstants) {
    // 1 + 1e-7 is the float right after 1, the smallest difference above 1 that can be stored.
    // Approximate equality must absorb it but still tell 1.001 apart.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(Mathf::Deg2Rad * 180.0f, Mathf::PI);
    EXPECT_FLOAT_EQ(Mathf::Rad2Deg * Mathf::PI, 180.0f);
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    EXPECT_TRUE(std::isinf(Mathf::Infinity));
}

// ---- Vectors ------------------------------------------------------------------------------------

TEST(MathVectorTest, CrossFollowsLeftHandedBasis) {
    // Each axis is the product of the other two in the cycle right, up, forward. Swapping the
    // operands flips the sign, as the last check shows. Surface normals and LookRotation depend on
    // this order.
    EXPECT_TRUE(Vector3::Cross(Vector3::right, Vector3::up).Equals(Vector3::forward));
    EXPECT_TRUE(Vector3::Cross(Vector3::up, Vector3::forward).Equals(Vector3::right));
    EXPECT_TRUE(Vector3::Cross(Vector3::forward, Vector3::right).Equals(Vector3::up));
    EXPECT_TRUE(Vector3::Cross(Vector3::up, Vector3::right).Equals(Vector3::back));
}

TEST(MathVectorTest, MagnitudeAndNormalize) {
    const Vector3 v(3, 4, 0);
    EXPECT_EQ(v.magnitude(), 5.0f);
    EXPECT_EQ(v.sqrMagnitude(), 25.0f);
    EXPECT_TRUE(Near(v.normalized(), Vector3(0.6f, 0.8f, 0.0f)));
    // Vectors this short normalise to exactly zero instead of being scaled up a million times,
    // which would turn rounding noise into a direction. Callers must therefore be ready for a zero
    // result.
    EXPECT_TRUE(Vector3(1e-6f, 0, 0).normalized().Equals(Vector3::zero));
    EXPECT_TRUE(Vector2(0, 1e-6f).normalized().Equals(Vector2::zero));
    EXPECT_TRUE(Vector4(0, 0, 0, 1e-6f).normalized().Equals(Vector4::zero));
    Vector3 w(0, 0, 7);
    w.Normalize();
    EXPECT_TRUE(w.Equals(Vector3::forward));
    EXPECT_NEAR(Vector2(5, 12).magnitude(), 13.0f, 1e-6f);
    EXPECT_NEAR(Vector4(1, 1, 1, 1).magnitude(), 2.0f, 1e-6f);
}

TEST(MathVectorTest, EqualityIsApproximateEqualsIsExact) {
    const Vector3 a(1, 2, 3);
    EXPECT_TRUE(a == Vector3(1.000001f, 2, 3));  // closer than 1e-5
    EXPECT_FALSE(a == Vector3(1.001f, 2, 3));    // 1e-3 apart
    EXPECT_TRUE(a != Vector3(1.01f, 2, 3));
    EXPECT_FALSE(a.Equals(Vector3(1.000001f, 2, 3)));
    EXPECT_TRUE(a.Equals(Vector3(1, 2, 3)));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is not close to anything, itself included. An equality written as "not farther than the
    // limit" would call these two equal, because every comparison with NaN is false.
    EXPECT_FALSE(Vector3(nan, 0, 0) == Vector3(nan, 0, 0));
    EXPECT_TRUE(Vector2(1, 2) == Vector2(1.000002f, 2.000001f));
    EXPECT_FALSE(Vector2(1, 2) == Vector2(1.002f, 2.001f));
    EXPECT_FALSE(Vector4(1, 2, 3, 4) == Vector4(1, 2, 3, 4.001f));
}

TEST(MathVectorTest, ArithmeticIndexAndConversions) {
    const Vector3 a(1, 2, 3);
    EXPECT_TRUE((a + Vector3(1, 1, 1)).Equals(Vector3(2, 3, 4)));
    EXPECT_TRUE((a - Vector3(1, 1, 1)).Equals(Vector3(0, 1, 2)));
    EXPECT_TRUE((-a).Equals(Vector3(-1, -2, -3)));
    EXPECT_TRUE((a * 2.0f).Equals(Vector3(2, 4, 6)));
    EXPECT_TRUE((2.0f * a).Equals(Vector3(2, 4, 6)));
    EXPECT_TRUE((a / 2.0f).Equals(Vector3(0.5f, 1, 1.5f)));
    Vector3 b = a;
    // Doubling and halving are exact in binary floats, so (1, 2, 3) goes to (2, 4, 6) and back
    // without rounding, and Equals can be used.
    b += a;
    b *= 0.5f;
    EXPECT_TRUE(b.Equals(a));

    Vector3 c;
    EXPECT_TRUE(c.Equals(Vector3::zero));
    c[0] = 4;
    c[1] = 5;
    c[2] = 6;
    EXPECT_TRUE(c.Equals(Vector3(4, 5, 6)));
    EXPECT_EQ(c[2], 6.0f);
    EXPECT_EQ(Vector2(7, 8)[1], 8.0f);
    EXPECT_EQ(Vector4(1, 2, 3, 9)[3], 9.0f);

    // Widening fills the new component with zero unless a value is given; narrowing drops the last
    // components without dividing by w.
    EXPECT_TRUE(Vector3(Vector2(1, 2)).Equals(Vector3(1, 2, 0)));
    EXPECT_TRUE(Vector3(Vector2(1, 2), 5).Equals(Vector3(1, 2, 5)));
    EXPECT_TRUE(Vector2(Vector3(1, 2, 3)).Equals(Vector2(1, 2)));
    EXPECT_TRUE(Vector4(Vector3(1, 2, 3), 1).Equals(Vector4(1, 2, 3, 1)));
    EXPECT_TRUE(Vector3(Vector4(1, 2, 3, 4)).Equals(Vector3(1, 2, 3)));
    EXPECT_TRUE(Vector2(Vector4(1, 2, 3, 4)).Equals(Vector2(1, 2)));

    EXPECT_TRUE(Vector3::Scale(a, Vector3(2, 3, 4)).Equals(Vector3(2, 6, 12)));
    EXPECT_TRUE(Vector3::Min(a, Vector3(3, 0, 3)).Equals(Vector3(1, 0, 3)));
    EXPECT_TRUE(Vector3::Max(a, Vector3(3, 0, 3)).Equals(Vector3(3, 2, 3)));
    // The difference is (0, 3, 4), a 3-4-5 triangle, so the length is exact.
    EXPECT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(1, 4, 5)), 5.0f);
}

TEST(MathVectorTest, Angle) {
    struct Case {
        Vector3 from, to;
        float degrees;
    };
    // The inputs need not have unit length, and a zero vector has no direction, so its angle is
    // defined as 0 and not NaN.
    const Case cases[] = {
        {Vector3::right, Vector3::up, 90.0f},
        {Vector3::right, Vector3::left, 180.0f},
        {Vector3::right, Vector3::right, 0.0f},
        {Vector3::right, Vector3(1, 1, 0), 45.0f},
        {Vector3::zero, Vector3::up, 0.0f},
        {Vector3(2, 0, 0), Vector3(0, 0, -5), 90.0f},
        {Vector3(1, 1, 1), Vector3(-1, -1, -1), 180.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.from) + " -> " + testing::PrintToString(c.to));
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.degrees, 1e-4f);
        // The 2D result is compared with the 3D one for the flattened vectors, not with the table,
        // because dropping z changes the angle. For (2, 0, 0) and (0, 0, -5) the second vector
        // becomes zero and the angle goes from 90 to 0.
        EXPECT_NEAR(Vector2::Angle(Vector2(c.from), Vector2(c.to)),
                    Vector3::Angle(Vector3(Vector2(c.from)), Vector3(Vector2(c.to))), 1e-4f);
    }
    // Accurate for tiny angles (acos would return 0 or ~0.02 degrees here).
    EXPECT_NEAR(Vector3::Angle(Vector3::right, Vector3(1, 1e-4f, 0)), 1e-4f * Mathf::Rad2Deg,
                1e-7f);
    EXPECT_NEAR(Vector4::Angle(Vector4(1, 0, 0, 0), Vector4(0, 0, 0, 3)), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector4::Angle(Vector4(1, 1, 0, 0), Vector4(1, 1, 0, 0)), 0.0f, 1e-4f);
}

TEST(MathVectorTest, SignedAngle) {
    struct Case {
        Vector3 from, to, axis;
        float degrees;
    };
    // The sign depends on the axis as much as on the order of the vectors: forward to right is +90
    // about up and -90 about down. Reversing the axis and the sign together describes the same
    // turn.
    const Case cases[] = {
        {Vector3::forward, Vector3::right, Vector3::up, 90.0f},
        {Vector3::forward, Vector3::left, Vector3::up, -90.0f},
        {Vector3::right, Vector3::forward, Vector3::up, -90.0f},
        {Vector3::up, Vector3::forward, Vector3::right, 90.0f},
        {Vector3::right, Vector3::up, Vector3::forward, 90.0f},
        {Vector3::forward, Vector3::right, Vector3::down, -90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.from) + " -> " + testing::PrintToString(c.to));
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.degrees, 1e-4f);
        // The sign agrees with the quaternion convention.
        const Quaternion q =
            Quaternion::AngleAxis(Vector3::SignedAngle(c.from, c.to, c.axis), c.axis);
        // Turning the first vector by the reported angle must land on the second. This ties the
        // sign used here to the one used by AngleAxis, so the two can't drift apart. It works
        // because every axis in the table is perpendicular to both vectors.
        EXPECT_TRUE(Near(q * c.from, c.to));
    }
    // In 2D a positive angle runs from +x towards +y. From right to (-1, -1) the short way is
    // clockwise, which gives -135 and not 225.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2(-1, -1)), -135.0f, 1e-4f);
    EXPECT_TRUE(Vector2::Perpendicular(Vector2::right).Equals(Vector2::up));
}

TEST(MathVectorTest, ProjectReflectClamp) {
    // The target need not be a unit vector: the dot product is 8, divided by the squared length 4
    // gives 2, and 2 * (0, 2, 0) is (0, 4, 0). Projecting onto zero would divide by zero, so it
    // returns zero.
    EXPECT_TRUE(Near(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(0, 4, 0)));
    EXPECT_TRUE(Vector3::Project(Vector3(3, 4, 5), Vector3::zero).Equals(Vector3::zero));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(Vector3(3, 4, 5), Vector3::up), Vector3(3, 0, 5)));
    // Reflection takes away twice the part along the normal: (1, -1, 0) has -1 along up, so 2 is
    // added to y. That formula holds for a normal of unit length.
    EXPECT_TRUE(Near(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0)));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(0, 6, 8), 5), Vector3(0, 3, 4)));
    // A vector below the limit must come back untouched, not just nearly so. Scaling it by a
    // computed factor could alter its last bits.
    EXPECT_TRUE(Vector3::ClampMagnitude(Vector3(0, 3, 0), 5).Equals(Vector3(0, 3, 0)));
    EXPECT_TRUE(Vector2::Reflect(Vector2(1, -1), Vector2::up).Equals(Vector2(1, 1)));
    EXPECT_TRUE(Vector2::Project(Vector2(3, 4), Vector2(2, 0)).Equals(Vector2(3, 0)));
    EXPECT_TRUE(Vector2::ProjectOnPlane(Vector2(3, 4), Vector2(2, 0)).Equals(Vector2(0, 4)));
    EXPECT_TRUE(Near(Vector3(Vector2::ClampMagnitude(Vector2(6, 8), 5)), Vector3(3, 4, 0)));
    EXPECT_TRUE(
        Vector4::Project(Vector4(1, 2, 3, 4), Vector4(0, 0, 0, 2)).Equals(Vector4(0, 0, 0, 4)));
}

TEST(MathVectorTest, LerpClampsAndIsExactAtEnds) {
    // 0.1 and 0.7 have no exact binary form, so a + (b - a) can miss b by a rounding error. The
    // end checks use Equals to require b itself.
    const Vector3 a(0.1f, -3, 7), b(0.7f, 5, -2);
    EXPECT_TRUE(Vector3::Lerp(a, b, 0).Equals(a));
    EXPECT_TRUE(Vector3::Lerp(a, b, 1).Equals(b));
    EXPECT_TRUE(Vector3::Lerp(a, b, 2).Equals(b));
    EXPECT_TRUE(Vector3::Lerp(a, b, -1).Equals(a));
    EXPECT_TRUE(Near(Vector3::Lerp(a, b, 0.5f), Vector3(0.4f, 1, 2.5f)));
    // A factor of 2 goes as far beyond b as b lies from a: a + 2 * (b - a) = 2 * b - a.
    EXPECT_TRUE(Near(Vector3::LerpUnclamped(a, b, 2), b * 2 - a));
    EXPECT_TRUE(Vector2::Lerp(Vector2(0, 0), Vector2(2, 4), 0.5f).Equals(Vector2(1, 2)));
    EXPECT_TRUE(Vector4::Lerp(Vector4(), Vector4::one, 3).Equals(Vector4::one));
}

TEST(MathVectorTest, MoveTowardsNeverOvershoots) {
    const Vector3 target(1, 2, 2);  // 3 away from the origin
    Vector3 p;
    int steps = 0;
    // Ends on exact equality, so the last step has to return the target itself. After four steps
    // 2.8 of the 3 units are covered; the remaining 0.2 is less than a full step and finishes the
    // move.
    while (!p.Equals(target) && steps < 100) {
        const Vector3 next = Vector3::MoveTowards(p, target, 0.7f);
        EXPECT_LE(Vector3::Distance(next, target), Vector3::Distance(p, target));
        EXPECT_LE(Vector3::Distance(p, next), 0.7f + 1e-5f);
        p = next;
        ++steps;
    }
    EXPECT_TRUE(p.Equals(target));
    EXPECT_EQ(steps, 5);  // 0.7 * 4 = 2.8 < 3
    EXPECT_TRUE(Vector3::MoveTowards(target, target, 1).Equals(target));
    EXPECT_TRUE(Vector2::MoveTowards(Vector2(), Vector2(3, 4), 10).Equals(Vector2(3, 4)));
    // The direction of (3, 4) is (0.6, 0.8), so a step of 1 lands there.
    EXPECT_TRUE(
        Near(Vector3(Vector2::MoveTowards(Vector2(), Vector2(3, 4), 1)), Vector3(0.6f, 0.8f, 0)));
    EXPECT_TRUE(Vector4::MoveTowards(Vector4(), Vector4::one, 5).Equals(Vector4::one));
}

TEST(MathVectorTest, Slerp) {
    // The lengths differ, 2 and 4, so the test can separate the two things that Slerp
    // interpolates: direction by angle and length in a straight line, here (2 + 4) / 2 = 3.
    const Vector3 a = Vector3::right * 2.0f;
    const Vector3 b = Vector3::forward * 4.0f;
    EXPECT_TRUE(Vector3::Slerp(a, b, 0).Equals(a));
    EXPECT_TRUE(Vector3::Slerp(a, b, 1).Equals(b));
    EXPECT_TRUE(Vector3::Slerp(a, b, -3).Equals(a));
    EXPECT_TRUE(Vector3::Slerp(a, b, 3).Equals(b));
    const Vector3 mid = Vector3::Slerp(a, b, 0.5f);
    EXPECT_NEAR(mid.magnitude(), 3.0f, 1e-5f);  // length interpolates linearly
    EXPECT_NEAR(Vector3::Angle(mid, a), 45.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Angle(mid, b), 45.0f, 1e-3f);
    // A third of the quarter turn from right to up is 30 degrees, or PI / 6. A straight lerp would
    // give a shorter vector at a different angle.
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::right, Vector3::up, 1.0f / 3.0f),
                     Vector3(std::cos(Mathf::PI / 6), std::sin(Mathf::PI / 6), 0)));
    // Opposite horizontal vectors turn about up.
    const Vector3 half = Vector3::Slerp(Vector3::right, Vector3::left, 0.5f);
    // Opposite vectors have a zero cross product and so no turning plane of their own. With up
    // chosen as the axis, 90 degrees of yaw takes right to back.
    EXPECT_TRUE(Near(half, Vector3::back));
    // Same direction: just the length.
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::up, Vector3::up * 3, 0.5f), Vector3(0, 2, 0)));
    // Without the clamp, twice the quarter turn from right through up ends at left.
    EXPECT_TRUE(Near(Vector3::SlerpUnclamped(Vector3::right, Vector3::up, 2), Vector3::left));
}

// ---- Quaternion ---------------------------------------------------------------------------------

TEST(MathQuaternionTest, RotationConventions) {
    struct Case {
        Vector3 euler, in, out;
    };
    // Each rotation has its two images checked or traced by hand, and the same input then goes
    // through the matrix built from the quaternion. A sign slip in just one of the two paths shows
    // up as a disagreement with the table.
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward, Vector3::right},
        {{0, 90, 0}, Vector3::right, Vector3::back},
        {{0, -90, 0}, Vector3::forward, Vector3::left},
        {{0, 180, 0}, Vector3::forward, Vector3::back},
        {{90, 0, 0}, Vector3::forward, Vector3::down},
        {{90, 0, 0}, Vector3::up, Vector3::forward},
        {{0, 0, 90}, Vector3::right, Vector3::up},
        {{0, 0, 90}, Vector3::up, Vector3::left},
        {{0, 0, 0}, Vector3(1, 2, 3), Vector3(1, 2, 3)},
        // Order: z first, then x, then y.
        {{90, 90, 0}, Vector3::forward, Vector3::down},   // x: forward->down; y keeps down
        {{0, 90, 90}, Vector3::right, Vector3::up},       // z: right->up; y keeps up
        {{90, 0, 90}, Vector3::right, Vector3::forward},  // z: right->up; x: up->forward
        {{90, 90, 90}, Vector3::right, Vector3::right},   // right->up->forward->right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.euler) + " * " + testing::PrintToString(c.in));
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.in, c.out));
        EXPECT_TRUE(
            Near(Matrix4x4::Rotate(Quaternion::Euler(c.euler)).MultiplyVector(c.in), c.out));
    }
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::up) * Vector3::forward, Vector3::right));
    // The axis is normalised inside, so (0, 5, 0) acts like up. A zero axis gives no direction to
    // turn about, and the result is the identity.
    EXPECT_TRUE(
        Near(Quaternion::AngleAxis(90, Vector3(0, 5, 0)) * Vector3::forward, Vector3::right));
    EXPECT_TRUE(Quaternion::AngleAxis(90, Vector3::zero).Equals(Quaternion::identity));
    EXPECT_TRUE(Quaternion().Equals(Quaternion::identity));
}

TEST(MathQuaternionTest, EulerIsYThenXThenZProduct) {
    const Vector3 cases[] = {{10, 20, 30}, {-45, 120, 75}, {90, 30, 60},   {170, -80, 5},
                             {0, 0, 270},  {-90, 10, -10}, {33, 333, 123}, {720, 45, -360}};
    for (const Vector3& e : cases) {
        SCOPED_TRACE(testing::PrintToString(e));
        // The product applies its right-most factor first, which gives z, then x, then y. The
        // inputs include angles above 360 and x at 90 and -90, where reading angles back is
        // ambiguous but building the rotation is not.
        const Quaternion expected = Quaternion::AngleAxis(e.y, Vector3::up) *
                                    Quaternion::AngleAxis(e.x, Vector3::right) *
                                    Quaternion::AngleAxis(e.z, Vector3::forward);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), expected));
        EXPECT_NEAR(Quaternion::Dot(Quaternion::Euler(e), Quaternion::Euler(e)), 1.0f, 1e-5f);
    }
}

// Zero angles skip the sine and cosine calls; the quaternion keeps the floats the full formula
// gives, signed zeros and tiny angles included.
TEST(MathQuaternionTest, EulerOfZeroAnglesKeepsTheFormulasFloats) {
    const Vector3 cases[] = {{0, 37.5f, 0},    {0, -0.0f, 0}, {-0.0f, 0, -0.0f}, {1e-30f, 0, 0},
                             {0, 0, -12.25f},  {15, 0, -40},  {0, 0, 0},         {-0.0f, 200, 0},
                             {-720, 0, 1e-6f}, {3, 4, 5}};
    for (const Vector3& e : cases) {
        SCOPED_TRACE(testing::PrintToString(e));
        const float hx = e.x * engine::Mathf::Deg2Rad * 0.5f;
        const float hy = e.y * engine::Mathf::Deg2Rad * 0.5f;
        const float hz = e.z * engine::Mathf::Deg2Rad * 0.5f;
        // The formula is written out with the same order of operations as expected from Euler.
        // Regrouping the products could change the last bit, even where the mathematics is the
        // same.
        const float sx = std::sin(hx), cx = std::cos(hx), sy = std::sin(hy), cy = std::cos(hy);
        const float sz = std::sin(hz), cz = std::cos(hz);
        const float expected[4] = {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz,
                                   cy * cx * sz - sy * sx * cz, cy * cx * cz + sy * sx * sz};
        const Quaternion q = Quaternion::Euler(e);
        const float got[4] = {q.x, q.y, q.z, q.w};
        // Bytes are compared because == treats 0.0 and -0.0 as equal. With memcmp, a shortcut that
        // loses the sign of a zero fails here.
        EXPECT_EQ(std::memcmp(got, expected, sizeof(got)), 0);
    }
}

TEST(MathQuaternionTest, EulerAnglesRoundTrip) {
    // Canonical inputs come back unchanged (x in [0, 90] or [270, 360), everything in [0, 360)).
    struct Case {
        Vector3 in, out;
    };
    // At x = 90 or -90 the y and z turns act about the same line, so a rotation can't tell them
    // apart. The rows there use z = 0, which is the form that eulerAngles picks; negative inputs
    // come back with 360 added.
    const Case canonical[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{45, 180, 0}, {45, 180, 0}},
        {{0, 359, 1}, {0, 359, 1}},
        {{300, 200, 100}, {300, 200, 100}},
        {{89, 10, 20}, {89, 10, 20}},
        {{0, 0, 180}, {0, 0, 180}},
        {{90, 30, 0}, {90, 30, 0}},
        {{-90, 30, 0}, {270, 30, 0}},  // gimbal lock, z = 0
    };
    for (const Case& c : canonical) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        const Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        // Compared as angles, since rounding may turn an expected 0 into 359.9999, which is the
        // same direction.
        EXPECT_TRUE(AngleNear(e.x, c.out.x));
        EXPECT_TRUE(AngleNear(e.y, c.out.y));
        EXPECT_TRUE(AngleNear(e.z, c.out.z));
    }
    // Any input: same rotation, each angle in [0, 360).
    const Vector3 any[] = {{100, 0, 0},   {180, 180, 180}, {-200, 45, 720},       {90, 30, 40},
                           {-90, 77, 13}, {89.999f, 5, 6}, {1e-3f, -1e-3f, 1e-3f}};
    for (const Vector3& in : any) {
        SCOPED_TRACE(testing::PrintToString(in));
        const Quaternion q = Quaternion::Euler(in);
        const Vector3 e = q.eulerAngles();
        // The upper limit is excluded: a tiny negative angle plus 360 can round to exactly 360 in
        // float, and that has to be folded back to 0. The -1e-3 input lies close to this edge.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        // Different angle triples can describe one rotation: (100, 0, 0) must come back with x
        // outside the range from 90 to 270, so the check is on the rotation and not on the
        // numbers.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q));
    }
    EXPECT_EQ(Quaternion::Euler(90, 30, 40).eulerAngles().z, 0.0f);  // lock: z folded into y
}

TEST(MathQuaternionTest, LookRotation) {
    struct Case {
        Vector3 forward, up;
    };
    const Case cases[] = {
        {Vector3::forward, Vector3::up},      {Vector3::right, Vector3::up},
        {Vector3::back, Vector3::up},         {Vector3(1, 1, 1), Vector3::up},
        {Vector3(0, -3, 1), Vector3::up},     {Vector3::forward, Vector3::right},
        {Vector3(2, 0, 5), Vector3(0, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.forward) + " up " + testing::PrintToString(c.up));
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(Near(q * Vector3::forward, c.forward.normalized()));
        // The right axis is up cross forward, in that order for left-handed axes. The given up is
        // just a hint: the resulting up is at right angles to forward and on the same side as the
        // hint, as for up = (0, 1, 1) with a forward that has a z part.
        EXPECT_TRUE(Near(q * Vector3::right, Vector3::Cross(c.up, c.forward).normalized()));
        const Vector3 up = q * Vector3::up;
        EXPECT_NEAR(Vector3::Dot(up, c.forward), 0.0f, 1e-5f);
        EXPECT_GT(Vector3::Dot(up, c.up), 0.0f);
    }
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward), Quaternion::identity));
    EXPECT_TRUE(
        SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(
        SameRotation(Quaternion::LookRotation(Vector3::back), Quaternion::Euler(0, 180, 0)));
    // Looking straight down is parallel to the default up, so the cross product vanishes and a
    // right axis must be chosen. The choice has to match a plain pitch of 90 degrees.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::down), Quaternion::Euler(90, 0, 0)));
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::forward, Vector3::right) * Vector3::up,
                     Vector3::right));
    // Upwards nearly parallel to forward: forward is still exact and the result a rotation.
    const Vector3 f(0.3f, 0.5f, 0.8f);
    // The cross product of these two is tiny and carries large relative rounding errors. If it
    // were used without care, the axes would not be perpendicular and the quaternion would not
    // have length 1.
    const Quaternion nearlyParallel = Quaternion::LookRotation(f, Vector3(0.3f, 0.5001f, 0.8f));
    EXPECT_TRUE(Near(nearlyParallel * Vector3::forward, f.normalized()));
    EXPECT_NEAR(Quaternion::Dot(nearlyParallel, nearlyParallel), 1.0f, 1e-5f);
    // No direction to look at gives the identity, so callers may pass a zero vector without
    // getting NaN.
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero).Equals(Quaternion::identity));
    // Forward parallel to up: still maps +z onto forward.
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::up) * Vector3::forward, Vector3::up));
    EXPECT_TRUE(
        Near(Quaternion::LookRotation(Vector3(0, -2, 0)) * Vector3::forward, Vector3::down));
}

TEST(MathQuaternionTest, FromToRotation) {
    struct Case {
        Vector3 from, to;
    };
    // The difficult rows are the nearly or exactly opposite pairs. There the cross product that
    // would supply the axis is close to zero or is zero, while the turn is close to 180 degrees.
    // (1, 2, 3) to (2, 4, 6) is the other extreme, the same direction with different lengths.
    const Case cases[] = {
        {Vector3::right, Vector3::up},
        {Vector3::forward, Vector3::back},
        {Vector3::up, Vector3::down},
        {Vector3(1, 2, 3), Vector3(-3, 0.5f, 2)},
        {Vector3(1, 2, 3), Vector3(2, 4, 6)},
        {Vector3(1, 0, 0), Vector3(-1, 1e-4f, 0)},
        {Vector3(1, 2, 3), Vector3(-2, -4, -6)},
        {Vector3(0, 0, 3), Vector3(1e-3f, 0, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.from) + " -> " + testing::PrintToString(c.to));
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized()));
        // Many rotations take one direction to another, since a twist about the target can be
        // added. An angle equal to the one between the vectors shows that it is the shortest, with
        // no extra twist.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(c.from, c.to),
                    1e-2f);
    }
    // Opposite horizontal directions: a yaw (up is kept).
    EXPECT_TRUE(Near(Quaternion::FromToRotation(Vector3::forward, Vector3::back) * Vector3::up,
                     Vector3::up));
    EXPECT_TRUE(
        Quaternion::FromToRotation(Vector3::zero, Vector3::up).Equals(Quaternion::identity));
    EXPECT_TRUE(
        SameRotation(Quaternion::FromToRotation(Vector3::up, Vector3::up), Quaternion::identity));
}

TEST(MathQuaternionTest, CompositionAndInverse) {
    const Quaternion a = Quaternion::Euler(10, 70, -20);
    const Quaternion b = Quaternion::Euler(-35, 5, 110);
    const Vector3 vs[] = {{1, 2, 3}, {-4, 0, 0.5f}, {0, 0, 1}};
    for (const Vector3& v : vs) {
        SCOPED_TRACE(testing::PrintToString(v));
        // The right factor acts first, the same order as for matrices. Applying b and then a to
        // the vector must match the product.
        EXPECT_TRUE(Near((a * b) * v, a * (b * v), 1e-4f));
        EXPECT_TRUE(Near(Quaternion::Inverse(a) * (a * v), v, 1e-4f));
        EXPECT_NEAR((a * v).magnitude(), v.magnitude(), 1e-4f);
    }
    EXPECT_TRUE(a * Quaternion::Inverse(a) == Quaternion::identity);
    EXPECT_TRUE(SameRotation(Quaternion::Inverse(Quaternion::Euler(0, 90, 0)),
                             Quaternion::Euler(0, -90, 0)));
    // q and -q: same rotation, not ==.
    EXPECT_FALSE(a == -a);
    EXPECT_TRUE(SameRotation(a, -a, 1e-4f));
    EXPECT_TRUE(Near(-a * Vector3(1, 2, 3), a * Vector3(1, 2, 3)));
}

TEST(MathQuaternionTest, AngleAndAngleAxis) {
    struct Case {
        Quaternion a, b;
        float degrees;
    };
    // The angle is that of the shortest turn, so 270 degrees about up counts as 90. The last row
    // needs care with precision: the cosine of half of 0.01 degrees rounds to exactly 1 in float,
    // and acos of that would give 0.
    const Case cases[] = {
        {Quaternion::identity, Quaternion::Euler(0, 90, 0), 90.0f},
        {Quaternion::Euler(0, 90, 0), Quaternion::Euler(0, 90, 0), 0.0f},
        {Quaternion::identity, Quaternion::AngleAxis(270, Vector3::up), 90.0f},
        {Quaternion::identity, Quaternion::AngleAxis(180, Vector3(1, 1, 0)), 180.0f},
        {Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 50, 0), 40.0f},
        {Quaternion::identity, Quaternion::AngleAxis(0.01f, Vector3::right), 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_NEAR(Quaternion::Angle(c.a, c.b), c.degrees, 1e-3f);
    }
    float angle = 0;
    Vector3 axis;
    Quaternion::AngleAxis(75, Vector3(1, 2, 2)).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 75.0f, 1e-3f);
    // (1, 2, 2) has length 3, and the axis comes back at unit length.
    EXPECT_TRUE(Near(axis, Vector3(1, 2, 2) / 3.0f));
}

TEST(MathQuaternionTest, SlerpAndLerp) {
    const Quaternion a = Quaternion::Euler(0, 0, 0);
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(Quaternion::Slerp(a, b, 0).Equals(a));
    EXPECT_TRUE(Quaternion::Slerp(a, b, 1).Equals(b));
    EXPECT_TRUE(Quaternion::Slerp(a, b, -1).Equals(a));
    EXPECT_TRUE(Quaternion::Slerp(a, b, 2).Equals(b));
    struct Case {
        float t, yaw;
    };
    const Case cases[] = {{0.25f, 22.5f}, {0.5f, 45.0f}, {0.75f, 67.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, c.t), Quaternion::Euler(0, c.yaw, 0)));
        // Shortest path even when the target's sign is flipped.
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, -b, c.t), Quaternion::Euler(0, c.yaw, 0)));
    }
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
    // A straight mix of two unit quaternions is shorter than 1, so Lerp has to normalise
    // afterwards. The dot product of a quaternion with itself is its squared length.
    EXPECT_NEAR(Quaternion::Dot(Quaternion::Lerp(a, b, 0.3f), Quaternion::Lerp(a, b, 0.3f)), 1.0f,
                1e-5f);
    EXPECT_TRUE(Quaternion::Lerp(a, b, 1).Equals(b));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2), Quaternion::Euler(0, 180, 0)));
    // Nearly equal rotations take the lerp branch.
    const Quaternion c = Quaternion::Euler(0, 0.5f, 0);
    // For angles this small, the sine that Slerp divides by is close to zero. The tighter
    // tolerance shows that the simpler mix is still accurate: half of 0.5 degrees is 0.25.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, c, 0.5f), Quaternion::Euler(0, 0.25f, 0), 1e-4f));
}

TEST(MathQuaternionTest, RotateTowardsNeverOvershoots) {
    const Quaternion target = Quaternion::Euler(0, 100, 0);
    Quaternion q;
    // Three full steps of 30 degrees and a last one cut to 10. A fresh quaternion is the identity,
    // so the start is at yaw 0. The exact check after the loop requires the target itself once it
    // is in reach.
    const float expected[] = {30.0f, 60.0f, 90.0f, 100.0f};
    for (float yaw : expected) {
        q = Quaternion::RotateTowards(q, target, 30.0f);
        EXPECT_TRUE(SameRotation(q, Quaternion::Euler(0, yaw, 0))) << yaw;
    }
    EXPECT_TRUE(q.Equals(target));
    EXPECT_TRUE(Quaternion::RotateTowards(target, target, 5).Equals(target));
}

TEST(MathQuaternionTest, NormalizeAndEquality) {
    // Length is the square root of 8, so both parts become about 0.7071, which are the sine and
    // cosine of 45 degrees: half the angle of a 90 degree turn.
    Quaternion q(0, 2, 0, 2);
    q.Normalize();
    EXPECT_TRUE(q == Quaternion::AngleAxis(90, Vector3::up));
    EXPECT_TRUE(Quaternion(0, 0, 0, 0).normalized().Equals(Quaternion::identity));
    // The raw dot product is exactly 1 for this pair and for the next one, so it can't be what
    // separates them unless the lengths are taken into account. A difference of 0.001 passes and
    // 0.01 doesn't.
    EXPECT_TRUE(Quaternion(0, 0, 0, 1) == Quaternion(0.001f, 0, 0, 1));
    EXPECT_FALSE(Quaternion(0, 0, 0, 1) == Quaternion(0.01f, 0, 0, 1));
    EXPECT_FALSE(Quaternion(0, 0, 0, 1).Equals(Quaternion(0.001f, 0, 0, 1)));
}

// ---- Matrix4x4 ----------------------------------------------------------------------------------

TEST(MathMatrixTest, LayoutAndBasics) {
    const Matrix4x4 t = Matrix4x4::Translate(Vector3(1, 2, 3));
    EXPECT_EQ(t.m[12], 1.0f);  // column-major: translation in elements 12..14
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    // Row 0 of column 3 is element 0 + 3 * 4 = 12, the same value as above. The single index
    // follows the storage order, the pair is row first.
    EXPECT_EQ(t(0, 3), 1.0f);
    EXPECT_EQ(t[13], 2.0f);
    EXPECT_TRUE(t.GetColumn(3).Equals(Vector4(1, 2, 3, 1)));
    EXPECT_TRUE(t.GetRow(0).Equals(Vector4(1, 0, 0, 1)));
    EXPECT_TRUE(t.GetPosition().Equals(Vector3(1, 2, 3)));
    EXPECT_TRUE(Matrix4x4().isIdentity());
    EXPECT_TRUE(Matrix4x4::identity.Equals(Matrix4x4()));
    EXPECT_FALSE(Matrix4x4::zero.isIdentity());
    EXPECT_FLOAT_EQ(Matrix4x4::Scale(Vector3(2, 3, 4)).determinant(), 24.0f);

    Matrix4x4 m;
    // The row and the column cross at row 1, column 0. The column is written last, so its second
    // value 10 replaces the 5, and the row reads (10, 6, 7, 8).
    m.SetRow(1, Vector4(5, 6, 7, 8));
    m.SetColumn(0, Vector4(9, 10, 11, 12));
    EXPECT_TRUE(m.GetRow(1).Equals(Vector4(10, 6, 7, 8)));
    EXPECT_TRUE(m.transpose().GetColumn(1).Equals(m.GetRow(1)));
    EXPECT_TRUE(m.transpose().transpose().Equals(m));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(m.transpose()(r, c), m(c, r));
}

TEST(MathMatrixTest, TrsTransformsPointsAndVectors) {
    struct Case {
        Vector3 pos;
        Vector3 euler;
        Vector3 scale;
    };
    // The last row has a negative scale, which mirrors the shape. No rotation can express this, so
    // the scale has to be carried through the matrix and not recovered from the rotation.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
        {{-5, 0.5f, 8}, {30, -60, 45}, {2, 3, 0.5f}},
        {{0, 10, 0}, {90, 0, 0}, {1, -1, 1}},
    };
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.5f, -2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.pos) + testing::PrintToString(c.euler));
        const Quaternion q = Quaternion::Euler(c.euler);
        const Matrix4x4 m = Matrix4x4::TRS(c.pos, q, c.scale);
        EXPECT_TRUE(MatrixNear(
            m, Matrix4x4::Translate(c.pos) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(c.scale)));
        for (const Vector3& p : points) {
            // The expected value is worked out without a matrix: scale first, then rotate, then
            // move. Vectors skip the move, since a direction has no position.
            const Vector3 expected = c.pos + q * Vector3::Scale(c.scale, p);
            EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), expected, 1e-4f));
            EXPECT_TRUE(Near(m.MultiplyPoint(p), expected, 1e-4f));
            EXPECT_TRUE(Near(m.MultiplyVector(p), q * Vector3::Scale(c.scale, p), 1e-4f));
            const Vector4 h = m * Vector4(p, 1.0f);
            EXPECT_TRUE(Near(Vector3(h), expected, 1e-4f));
            // Exact, because the bottom row of such a matrix is 0 0 0 1. That is also why the 3x4
            // version may leave out the division by w.
            EXPECT_EQ(h.w, 1.0f);
        }
    }
}

TEST(MathMatrixTest, InverseRoundTrip) {
    // The perspective matrix and the hand-filled one have a bottom row other than 0 0 0 1, so an
    // inverse that assumes a plain move, turn and scale would fail on them.
    const Matrix4x4 cases[] = {
        Matrix4x4::identity,
        Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(10, 20, 30), Vector3(1, 1, 1)),
        Matrix4x4::TRS(Vector3(-40, 7, 0.25f), Quaternion::Euler(-80, 200, 5), Vector3(2, 0.5f, 3)),
        Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000),
        Matrix4x4(Vector4(2, 1, 0, 1), Vector4(0, 3, 1, 0), Vector4(1, 0, 4, 2),
                  Vector4(5, 1, 0, 1)),
    };
    for (const Matrix4x4& m : cases) {
        SCOPED_TRACE(testing::PrintToString(m));
        const Matrix4x4 inv = m.inverse();
        EXPECT_TRUE(MatrixNear(m * inv, Matrix4x4::identity));
        EXPECT_TRUE(MatrixNear(inv * m, Matrix4x4::identity));
        // Inverting twice adds up the rounding of both passes, and the perspective matrix mixes
        // near 0.3 with far 1000, so the tolerance is wider here.
        EXPECT_TRUE(MatrixNear(inv.inverse(), m, 2e-3f));
        const Vector3 p(0.5f, -1, 4);
        // MultiplyPoint divides by w, which undoes the perspective division of the first call. The
        // 3x4 version would not.
        EXPECT_TRUE(Near(inv.MultiplyPoint(m.MultiplyPoint(p)), p, 1e-3f));
    }
    // TRS inverse undoes translation, rotation and scale.
    const Matrix4x4 trs =
        Matrix4x4::TRS(Vector3(3, 0, 0), Quaternion::Euler(0, 90, 0), Vector3(2, 2, 2));
    // forward -> scaled (0, 0, 2) -> yawed (2, 0, 0) -> moved (5, 0, 0).
    EXPECT_TRUE(Near(trs.MultiplyPoint3x4(Vector3::forward), Vector3(5, 0, 0)));
    EXPECT_TRUE(Near(trs.inverse().MultiplyPoint3x4(Vector3(5, 0, 0)), Vector3::forward));
    // Singular: all zeros.
    EXPECT_TRUE(Matrix4x4::Scale(Vector3(1, 0, 1)).inverse().Equals(Matrix4x4::zero));
}

TEST(MathMatrixTest, ProductComposesRightToLeft) {
    const Matrix4x4 a = Matrix4x4::TRS(Vector3(1, 0, 0), Quaternion::Euler(0, 90, 0), Vector3::one);
    const Matrix4x4 b =
        Matrix4x4::TRS(Vector3(0, 2, 0), Quaternion::Euler(90, 0, 0), Vector3(1, 2, 3));
    const Vector3 p(1, 2, 3);
    EXPECT_TRUE(Near((a * b).MultiplyPoint(p), a.MultiplyPoint(b.MultiplyPoint(p)), 1e-4f));
    EXPECT_TRUE((a * Matrix4x4::identity) == a);
    EXPECT_TRUE(a != b);
    // Of two TRS matrices (and a product of them) the affine product is the full one, exactly.
    const Matrix4x4 c = Matrix4x4::TRS(Vector3(-3.5f, 7, 0.25f), Quaternion::Euler(10, -70, 33),
                                       Vector3(-1, 0.5f, 0));
    // Equals is exact, so the affine version must add its terms in the same order as the full
    // product and drop just those that are zero. This lets one replace the other without moving an
    // object by even a rounding error.
    EXPECT_TRUE(Matrix4x4::AffineProduct(a, b).Equals(a * b));
    EXPECT_TRUE(Matrix4x4::AffineProduct(c, Matrix4x4::AffineProduct(a, b)).Equals(c * (a * b)));
}

TEST(MathMatrixTest, PerspectiveIsLeftHandedMinusOneToOne) {
    const float fov = 60.0f, aspect = 2.0f, zNear = 0.5f, zFar = 100.0f;
    const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
    // At depth d the visible half-height is d * tan(fov / 2), and the half-width is that times the
    // aspect ratio. The table uses this to place points exactly on the edges of the view.
    const float tanHalf = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    struct Case {
        Vector3 view, ndc;
    };
    const Case cases[] = {
        {{0, 0, zNear}, {0, 0, -1}},
        {{0, 0, zFar}, {0, 0, 1}},
        {{0, 10 * tanHalf, 10}, {0, 1, 0}},
        {{-10 * tanHalf * aspect, 0, 10}, {-1, 0, 0}},
        {{zNear * tanHalf * aspect, -zNear * tanHalf, zNear}, {1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.view));
        const Vector3 ndc = p.MultiplyPoint(c.view);
        EXPECT_TRUE(Near(Vector3(ndc.x, ndc.y, 0), Vector3(c.ndc.x, c.ndc.y, 0), 1e-4f));
        // A zero z in the table means that depth isn't checked. Depth is not linear: at 10 units
        // with planes at 0.5 and 100 it is about 0.91, which the table doesn't list.
        if (c.ndc.z != 0) {
            EXPECT_NEAR(ndc.z, c.ndc.z, 1e-4f);
        }
    }
    EXPECT_NEAR((p * Vector4(0, 0, 7, 1)).w, 7.0f, 1e-6f);  // clip w is view depth

    // The box spans -2 to 2, -1 to 1 and depth 1 to 11. The two opposite corners map to (1, 1, -1)
    // and (-1, -1, 1), so near is -1 here as well, but there is no division by depth.
    const Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 1, 11);
    EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(2, 1, 1)), Vector3(1, 1, -1)));
    EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(-2, -1, 11)), Vector3(-1, -1, 1)));
}

// ---- Color --------------------------------------------------------------------------------------

TEST(MathColorTest, DefaultsLerpAndOperators) {
    EXPECT_TRUE(Color().Equals(Color::black));
    EXPECT_EQ(Color(0.2f, 0.3f, 0.4f).a, 1.0f);
    EXPECT_TRUE(Color::clear.Equals(Color(0, 0, 0, 0)));
    EXPECT_TRUE(Color::Lerp(Color::black, Color::white, 0.5f) == Color::gray);
    EXPECT_TRUE(Color::Lerp(Color::black, Color::white, 3).Equals(Color::white));
    EXPECT_TRUE(Color::Lerp(Color::red, Color::clear, 0.5f) == Color(0.5f, 0, 0, 0.5f));
    // The product works on each channel, alpha included: gray has alpha 1, so the alpha stays at
    // 1. Multiplying by a number does scale alpha, as the next line shows.
    EXPECT_TRUE((Color::red * Color::gray).Equals(Color(0.5f, 0, 0, 1)));
    EXPECT_TRUE((Color::white * 0.5f).Equals(Color(0.5f, 0.5f, 0.5f, 0.5f)));
    // Sums are not limited to 1: the alpha becomes 2. The limit is applied on conversion to bytes.
    EXPECT_TRUE((Color::red + Color::green).Equals(Color(1, 1, 0, 2)));
    EXPECT_TRUE(Color::yellow.Equals(Color(1, 1, 0, 1)));
    // Colour equality is much looser than that of vectors: a difference of 0.001 passes here,
    // while Vector3 already calls two values different at that distance.
    EXPECT_TRUE(Color(0.5f, 0.5f, 0.5f) == Color(0.501f, 0.5f, 0.5f));
    EXPECT_FALSE(Color(0.5f, 0.5f, 0.5f).Equals(Color(0.501f, 0.5f, 0.5f)));
    EXPECT_NEAR(Color::white.grayscale(), 1.0f, 1e-6f);
    EXPECT_EQ(Color(0.1f, 0.7f, 0.3f).maxColorComponent(), 0.7f);
    EXPECT_EQ(Color(1, 2, 3, 4)[2], 3.0f);
}

TEST(MathColorTest, Color32Conversions) {
    struct Case {
        Color in;
        Color32 out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Channels are limited to 0..1, multiplied by 255 and rounded: 0.2 gives 51. NaN needs a rule
    // of its own, because it passes through ordinary comparisons and casting it to an integer is
    // undefined.
    const Case cases[] = {
        {Color::white, {255, 255, 255, 255}},
        {Color::clear, {0, 0, 0, 0}},
        {Color(1, 0.5f, 0, 1), {255, 128, 0, 255}},  // 127.5 rounds to even
        {Color(2, -1, nan, 0.2f), {255, 0, 0, 51}},  // clamped; NaN -> 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        EXPECT_EQ(Color32(c.in), c.out);
    }
    EXPECT_TRUE(Color(Color32(255, 0, 51, 255)) == Color(1, 0, 0.2f, 1));
    // Goes through all 256 byte values to show that byte to float and back loses nothing.
    // Truncating instead of rounding could drop a value by one where v / 255 * 255 comes out
    // slightly low.
    for (int v = 0; v < 256; ++v) {
        const auto b = static_cast<std::uint8_t>(v);
        const Color32 c(b, b, b, b);
        EXPECT_EQ(Color32(Color(c)), c);
    }
    // Halfway between 0 and 255 is 127.5, which becomes 128 as in the conversion above. The factor
    // of 9 in the next check is limited to 1.
    EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 255, 255, 255), 0.5f),
              Color32(128, 128, 128, 128));
    EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(10, 20, 30, 40), 9.0f),
              Color32(10, 20, 30, 40));
    EXPECT_EQ(Color32().a, 255);
}

// ---- Rect and Bounds ----------------------------------------------------------------------------

TEST(MathRectTest, Basics) {
    const Rect r(1, 2, 10, 5);
    EXPECT_EQ(r.xMin(), 1.0f);
    EXPECT_EQ(r.yMin(), 2.0f);
    EXPECT_EQ(r.xMax(), 11.0f);
    EXPECT_EQ(r.yMax(), 7.0f);
    EXPECT_TRUE(r.center().Equals(Vector2(6, 4.5f)));
    EXPECT_TRUE(r.size().Equals(Vector2(10, 5)));
    EXPECT_TRUE(r.position().Equals(Vector2(1, 2)));
    EXPECT_TRUE(Rect::MinMaxRect(1, 2, 11, 7).Equals(r));
    EXPECT_TRUE(Rect(Vector2(1, 2), Vector2(10, 5)).Equals(r));

    Rect s = r;
    // Moving one edge keeps the opposite one in place, so the size changes: the right edge stays
    // at 11 and the width becomes 11 - 3 = 8. In the same way the height becomes 10 - 2 = 8.
    // SetCenter is the opposite, it moves the whole and keeps the size.
    s.SetXMin(3);
    EXPECT_EQ(s.xMax(), 11.0f);
    EXPECT_EQ(s.width, 8.0f);
    s.SetYMax(10);
    EXPECT_EQ(s.height, 8.0f);
    s.SetCenter(Vector2(0, 0));
    EXPECT_TRUE(s.Equals(Rect(-4, -4, 8, 8)));
}

TEST(MathRectTest, ContainsIsHalfOpen) {
    const Rect r(0, 0, 10, 5);
    struct Case {
        Vector2 p;
        bool inside;
    };
    // The left and lower edges belong to the rectangle, the right and upper ones don't. Two
    // rectangles side by side therefore never both claim a point on their shared edge.
    const Case cases[] = {
        {{0, 0}, true},  {{5, 2.5f}, true},    {{9.99f, 4.99f}, true}, {{10, 1}, false},
        {{1, 5}, false}, {{-0.01f, 1}, false}, {{3, -1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.p));
        EXPECT_EQ(r.Contains(c.p), c.inside);
    }
    // With a negative width, no x is both at least 0 and below -5, so nothing is inside. The edges
    // are not swapped to make sense of it.
    EXPECT_FALSE(Rect(0, 0, -5, 5).Contains(Vector2(-1, 1)));
}

TEST(MathRectTest, Overlaps) {
    const Rect r(0, 0, 10, 10);
    struct Case {
        Rect other;
        bool overlaps;
    };
    // Sharing an edge isn't an overlap: (10, 0, 5, 5) starts where the other ends. The corner case
    // at 9.9 reaches in by a tenth and counts.
    const Case cases[] = {
        {Rect(5, 5, 10, 10), true},     {Rect(2, 2, 1, 1), true},   {Rect(-5, -5, 30, 30), true},
        {Rect(10, 0, 5, 5), false},     {Rect(0, -5, 5, 5), false}, {Rect(20, 20, 1, 1), false},
        {Rect(9.9f, 9.9f, 1, 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.other));
        EXPECT_EQ(r.Overlaps(c.other), c.overlaps);
        // Asked both ways round, since an overlap can't depend on which rectangle is asked.
        EXPECT_EQ(c.other.Overlaps(r), c.overlaps);
    }
}

TEST(MathBoundsTest, Basics) {
    const Bounds b(Vector3(1, 2, 3), Vector3(2, 4, 6));  // center, SIZE
    EXPECT_TRUE(b.extents.Equals(Vector3(1, 2, 3)));
    EXPECT_TRUE(b.size().Equals(Vector3(2, 4, 6)));
    EXPECT_TRUE(b.min().Equals(Vector3(0, 0, 0)));
    EXPECT_TRUE(b.max().Equals(Vector3(2, 4, 6)));
    EXPECT_TRUE(Bounds::FromMinMax(Vector3(0, 0, 0), Vector3(2, 4, 6)).Equals(b));

    Bounds e = b;
    e.Encapsulate(Vector3(1, 1, 1));  // inside: unchanged
    EXPECT_TRUE(e.Equals(b));
    // The box grows just on the sides the point lies beyond: x reaches down to -2, y up to 5, and
    // z stays. The centre moves with it.
    e.Encapsulate(Vector3(-2, 5, 3));
    EXPECT_TRUE(e.min().Equals(Vector3(-2, 0, 0)));
    EXPECT_TRUE(e.max().Equals(Vector3(2, 5, 6)));
    Bounds f;
    // A default box is a point at the origin and not an empty set, so the origin stays included: x
    // runs from 0 to 11 and not from 9. To enclose a group of boxes, start from the first one.
    f.Encapsulate(Bounds(Vector3(10, 0, 0), Vector3(2, 2, 2)));
    EXPECT_TRUE(f.min().Equals(Vector3(0, -1, -1)));
    EXPECT_TRUE(f.max().Equals(Vector3(11, 1, 1)));

    Bounds g = b;
    // The amount is added to the whole size, so each side moves by half of it: 2 turns a width of
    // 2 into 4. Negative amounts shrink, and here -6 flattens the height of 6 to zero.
    g.Expand(2);
    EXPECT_TRUE(g.size().Equals(Vector3(4, 6, 8)));
    EXPECT_TRUE(g.center.Equals(b.center));
    g.Expand(Vector3(0, -6, 0));
    EXPECT_TRUE(g.size().Equals(Vector3(4, 0, 8)));
}

TEST(MathBoundsTest, ContainsIntersectsClosestPoint) {
    const Bounds b = Bounds::FromMinMax(Vector3(0, 0, 0), Vector3(2, 2, 2));
    struct PointCase {
        Vector3 p;
        bool inside;
        Vector3 closest;
        float sqrDistance;
    };
    // Points on the surface count as inside, unlike the upper edges of a Rect. The closest point
    // limits each coordinate to the box, and the squared distance follows from it: (-1, -2, 1)
    // goes to (0, 0, 1), which is 1 + 4 = 5.
    const PointCase points[] = {
        {{1, 1, 1}, true, {1, 1, 1}, 0},    {{2, 2, 2}, true, {2, 2, 2}, 0},
        {{0, 1, 2}, true, {0, 1, 2}, 0},    {{3, 1, 1}, false, {2, 1, 1}, 1},
        {{-1, -2, 1}, false, {0, 0, 1}, 5}, {{4, 4, 4}, false, {2, 2, 2}, 12},
    };
    for (const PointCase& c : points) {
        SCOPED_TRACE(testing::PrintToString(c.p));
        EXPECT_EQ(b.Contains(c.p), c.inside);
        EXPECT_TRUE(b.ClosestPoint(c.p).Equals(c.closest));
        EXPECT_EQ(b.SqrDistance(c.p), c.sqrDistance);
    }
    struct BoxCase {
        Bounds other;
        bool intersects;
    };
    // Boxes that touch along a face do intersect, again unlike rectangles; a gap of 0.01 is enough
    // to separate them. The last row overlaps in x and z but not in y, and one separate axis is
    // enough.
    const BoxCase boxes[] = {
        {Bounds::FromMinMax(Vector3(1, 1, 1), Vector3(3, 3, 3)), true},
        {Bounds::FromMinMax(Vector3(2, 0, 0), Vector3(3, 1, 1)), true},  // touching face
        {Bounds::FromMinMax(Vector3(2.01f, 0, 0), Vector3(3, 1, 1)), false},
        {Bounds::FromMinMax(Vector3(0.5f, 0.5f, 0.5f), Vector3(1, 1, 1)), true},  // inside
        {Bounds::FromMinMax(Vector3(0, 5, 0), Vector3(2, 6, 2)), false},
    };
    for (const BoxCase& c : boxes) {
        SCOPED_TRACE(testing::PrintToString(c.other));
        EXPECT_EQ(b.Intersects(c.other), c.intersects);
        EXPECT_EQ(c.other.Intersects(b), c.intersects);
    }
}

}  // namespace
}  // namespace engine
