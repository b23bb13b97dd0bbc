#pragma once

// Colors. `Color` is linear float RGBA, nominally in [0, 1] (values outside are kept; only the
// Color32 conversion clamps). `Color32` is 8 bits per channel.
//
//  - Color() is opaque black (a = 1), and Color(r, g, b) has a = 1.
//  - Color == is approximate like the vectors: squared RGBA difference < kEpsilon (1e-5).
//    `Equals` is exact. Color32 == is exact.
//  - Color -> Color32 rounds clamp01(c) * 255 to nearest (ties to even), NaN -> 0;
//    Color32 -> Color divides by 255. Both conversions are explicit.

#include <cassert>
#include <cmath>
#include <cstdint>

#include "platform/math/mathf.h"
#include "platform/math/vector4.h"

namespace engine {

struct Color32;

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    static constexpr float kEpsilon = 1e-5f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    explicit constexpr Color(const Color32& c);
    // (v.x, v.y, v.z, v.w) as (r, g, b, a).
    explicit constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    explicit constexpr operator Vector4() const { return {r, g, b, a}; }

    static const Color white;    // (1, 1, 1, 1)
    static const Color black;    // (0, 0, 0, 1)
    static const Color red;      // (1, 0, 0, 1)
    static const Color green;    // (0, 1, 0, 1)
    static const Color blue;     // (0, 0, 1, 1)
    static const Color yellow;   // (1, 1, 0, 1) (pure yellow)
    static const Color cyan;     // (0, 1, 1, 1)
    static const Color magenta;  // (1, 0, 1, 1)
    static const Color gray;     // (0.5, 0.5, 0.5, 1)
    static const Color grey;     // same as gray
    static const Color clear;    // (0, 0, 0, 0)

    // 0 -> r ... 3 -> a. Other indices assert in debug builds and are clamped otherwise.
    constexpr float& operator[](int i) {
        assert(i >= 0 && i < 4);
        return i <= 0 ? r : (i == 1 ? g : (i == 2 ? b : a));
    }
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 4);
        return i <= 0 ? r : (i == 1 ? g : (i == 2 ? b : a));
    }

    // Perceived brightness: 0.299 r + 0.587 g + 0.114 b.
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    // Largest of r, g, b.
    constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

    constexpr bool Equals(const Color& o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }

    friend constexpr Color operator+(const Color& x, const Color& y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    friend constexpr Color operator-(const Color& x, const Color& y) {
        return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
    }
    friend constexpr Color operator-(const Color& x) { return {-x.r, -x.g, -x.b, -x.a}; }
    // Component-wise product (tinting).
    friend constexpr Color operator*(const Color& x, const Color& y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend constexpr Color operator*(const Color& x, float d) {
        return {x.r * d, x.g * d, x.b * d, x.a * d};
    }
    friend constexpr Color operator*(float d, const Color& x) { return x * d; }
    friend constexpr Color operator/(const Color& x, float d) {
        return {x.r / d, x.g / d, x.b / d, x.a / d};
    }
    constexpr Color& operator+=(const Color& o) { return *this = *this + o; }
    constexpr Color& operator-=(const Color& o) { return *this = *this - o; }
    constexpr Color& operator*=(const Color& o) { return *this = *this * o; }
    constexpr Color& operator*=(float d) { return *this = *this * d; }
    constexpr Color& operator/=(float d) { return *this = *this / d; }
    // Approximate: squared RGBA difference < kEpsilon.
    friend constexpr bool operator==(const Color& x, const Color& y) {
        const Color d = x - y;
        return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < kEpsilon;
    }
    friend constexpr bool operator!=(const Color& x, const Color& y) { return !(x == y); }

    // t clamped to [0, 1]; exact at both ends. All four channels, alpha included.
    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        return LerpUnclamped(x, y, Mathf::Clamp01(t));
    }
    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
        return {std::lerp(x.r, y.r, t), std::lerp(x.g, y.g, t), std::lerp(x.b, y.b, t),
                std::lerp(x.a, y.a, t)};
    }
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Each channel: clamp01(c) * 255 rounded to nearest (ties to even); NaN -> 0.
    explicit Color32(const Color& c)
        : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

    constexpr bool Equals(const Color32& o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
    // Exact.
    friend constexpr bool operator==(const Color32& x, const Color32& y) { return x.Equals(y); }
    friend constexpr bool operator!=(const Color32& x, const Color32& y) { return !x.Equals(y); }

    // Per channel, t clamped to [0, 1], rounded to nearest.
    static Color32 Lerp(const Color32& x, const Color32& y, float t) {
        return LerpUnclamped(x, y, Mathf::Clamp01(t));
    }
    // Per channel; results outside 0..255 saturate.
    static Color32 LerpUnclamped(const Color32& x, const Color32& y, float t) {
        const auto channel = [t](std::uint8_t p, std::uint8_t q) {
            const float v =
                std::nearbyint(std::lerp(static_cast<float>(p), static_cast<float>(q), t));
            if (!(v > 0.0f)) return std::uint8_t{0};
            if (v >= 255.0f) return std::uint8_t{255};
            return static_cast<std::uint8_t>(v);
        };
        return {channel(x.r, y.r), channel(x.g, y.g), channel(x.b, y.b), channel(x.a, y.a)};
    }

    static std::uint8_t ToByte(float channel) {
        const float v = std::nearbyint(Mathf::Clamp01(channel) * 255.0f);
        if (!(v > 0.0f)) return 0;  // also NaN
        if (v >= 255.0f) return 255;
        return static_cast<std::uint8_t>(v);
    }
};

constexpr Color::Color(const Color32& c)
    : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

}  // namespace engine
