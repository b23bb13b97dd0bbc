#pragma once

// Scalar math helpers for the engine (float, 32-bit). Modelled on the usual game-engine `Mathf`.
//
// Rules that hold for every header in platform/math/:
//  - IEEE float semantics are required: do not build with -ffast-math (checked below). Rounding
//    helpers assume the default rounding mode (round to nearest, ties to even).
//  - No allocation, no exceptions, no dependency beyond the standard library.
//  - Float-to-int helpers never invoke undefined behaviour: NaN gives 0 and values outside the
//    int range saturate to INT_MIN / INT_MAX.

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__FAST_MATH__)
#error "platform/math needs IEEE float semantics (NaN, infinities, ties-to-even): no -ffast-math"
#endif

namespace engine {

struct Mathf {
    Mathf() = delete;

    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest positive float (a denormal, ~1.4e-45), as in the usual game-engine Mathf. It is
    // NOT a tolerance: use Approximately() or an explicit tolerance to compare computed values.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    // --- Clamping, min/max, sign -----------------------------------------------------------------

    // NaN passes through unchanged. `min` should not exceed `max`.
    static constexpr float Clamp(float value, float min, float max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr int Clamp(int value, int min, int max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }

    // Clears the sign bit (like std::fabs): Abs(-0) == +0.
    static constexpr float Abs(float f) {
        return std::bit_cast<float>(std::bit_cast<std::uint32_t>(f) & 0x7fffffffu);
    }
    static constexpr int Abs(int i) { return i < 0 ? -i : i; }

    // 1 for positive values and for zero (both +0 and -0), -1 for negative values and NaN.
    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    // |a - b| < max(1e-6 * max(|a|, |b|), 8 * Epsilon): equal up to float rounding error.
    static constexpr bool Approximately(float a, float b) {
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }

    // --- Interpolation ---------------------------------------------------------------------------

    // t is clamped to [0, 1]. Exact at both ends: Lerp(a, b, 0) == a, Lerp(a, b, 1) == b.
    static constexpr float Lerp(float a, float b, float t) { return std::lerp(a, b, Clamp01(t)); }
    // Extrapolates for t outside [0, 1].
    static constexpr float LerpUnclamped(float a, float b, float t) { return std::lerp(a, b, t); }
    // Where `value` lies between a and b, clamped to [0, 1]; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    // Lerp between angles in degrees along the shortest way round; t is clamped to [0, 1].
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

    // Moves `current` toward `target` by at most `maxDelta`; never overshoots (returns `target`
    // exactly once it is within reach). A negative maxDelta moves away from the target.
    static constexpr float MoveTowards(float current, float target, float maxDelta) {
        if (Abs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }

    // Hermite interpolation from `from` to `to`: t is clamped to [0, 1], with zero slope at both
    // ends.
    static constexpr float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }

    // Critically damped spring toward `target` (the usual game-engine SmoothDamp).
    // `currentVelocity` is state kept by the caller between calls (start it at 0). `smoothTime` is
    // roughly the time to reach the target (at least 1e-4); the speed is capped at `maxSpeed` (pass
    // Mathf::Infinity for no cap). There is no global clock: `deltaTime` is required. Never
    // overshoots the target. deltaTime <= 0 returns `current` and leaves the velocity unchanged.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
        if (!(deltaTime > 0.0f)) return current;
        smoothTime = Max(0.0001f, smoothTime);
        const float omega = 2.0f / smoothTime;
        const float x = omega * deltaTime;
        const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        float change = current - target;
        const float originalTo = target;
        const float maxChange = maxSpeed * smoothTime;
        change = Clamp(change, -maxChange, maxChange);
        target = current - change;
        const float temp = (currentVelocity + omega * change) * deltaTime;
        currentVelocity = (currentVelocity - omega * temp) * exp;
        float output = target + (change + temp) * exp;
        if ((originalTo - current > 0.0f) == (output > originalTo)) {
            output = originalTo;
            currentVelocity = (output - originalTo) / deltaTime;
        }
        return output;
    }

    // --- Rounding (round-to-nearest-even, the default floating-point mode) ----------------------

    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    // Halves go to the even neighbour: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> -0, -1.5 -> -2.
    static float Round(float f) { return std::nearbyint(f); }
    static int FloorToInt(float f) { return ToIntSaturating(std::floor(f)); }
    static int CeilToInt(float f) { return ToIntSaturating(std::ceil(f)); }
    // Halves go to the even neighbour, like Round.
    static int RoundToInt(float f) { return ToIntSaturating(std::nearbyint(f)); }

    // Converts an integral-valued float to int: NaN -> 0, out of range saturates.
    static constexpr int ToIntSaturating(float f) {
        if (f != f) return 0;
        if (f >= 2147483648.0f) return INT_MAX;
        if (f < -2147483648.0f) return INT_MIN;
        return static_cast<int>(f);
    }

    // --- Wrapping and angles (degrees) -----------------------------------------------------------

    // Wraps t into [0, length] (never below 0 nor above length; float rounding can yield `length`
    // itself for tiny negative t). length must be > 0.
    static float Repeat(float t, float length) {
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    // Goes back and forth between 0 and length: 0 -> 0, length -> length, 2*length -> 0.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }
    // Shortest signed difference from `current` to `target`, in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        return delta;
    }
    // MoveTowards for angles in degrees: goes the shortest way round and never overshoots; returns
    // `target` (as given, not wrapped) once it is within reach.
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        const float delta = DeltaAngle(current, target);
        if (-maxDelta < delta && delta < maxDelta) return target;
        return MoveTowards(current, current + delta, maxDelta);
    }

    // --- Thin wrappers over <cmath> (float overloads, radians) ----------------------------------

    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Sqrt(float f) { return std::sqrt(f); }
    static float Sin(float f) { return std::sin(f); }
    static float Cos(float f) { return std::cos(f); }
    static float Tan(float f) { return std::tan(f); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Exp(float f) { return std::exp(f); }
    static float Log(float f) { return std::log(f); }
    static float Log(float f, float base) { return std::log(f) / std::log(base); }
    static float Log10(float f) { return std::log10(f); }
};

}  // namespace engine
