#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/math.h"

namespace engine {

// A float's shortest round-trip text, with "." whatever the machine's locale: the form of every
// number the game stores or shows.
inline std::string FloatText(float v) {
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, end);
}

// A number with exactly `decimals` digits after the point ("F0", "F1", "F2"...), "." whatever
// the machine's locale. Rounds the exact binary value, a true half to even: 0.125 gives "0.12",
// 0.375 gives "0.38". Negative decimals count as 0.
inline std::string FixedText(double v, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 99) decimals = 99;
    char buf[512];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return FloatText(static_cast<float>(v));
    return std::string(buf, r.ptr);
}

// "(x, y, z)" in that form.
inline std::string PositionText(const Vector3& p) {
    return "(" + FloatText(p.x) + ", " + FloatText(p.y) + ", " + FloatText(p.z) + ")";
}

// An integer in invariant text: optional white space around it, an optional leading sign, then
// decimal digits only. Nothing for anything else or a value that does not fit.
template <class Int>
std::optional<Int> ParseInteger(std::string_view text) {
    static_assert(std::is_integral_v<Int> && std::is_signed_v<Int>);
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    // Parse the magnitude unsigned so the most negative value fits.
    std::make_unsigned_t<Int> magnitude = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    using U = std::make_unsigned_t<Int>;
    const U limit =
        negative ? U(std::numeric_limits<Int>::max()) + 1 : U(std::numeric_limits<Int>::max());
    if (magnitude > limit) return std::nullopt;
    return negative ? static_cast<Int>(U(0) - magnitude) : static_cast<Int>(magnitude);
}
inline std::optional<std::int64_t> ParseInt64(std::string_view text) {
    return ParseInteger<std::int64_t>(text);
}
inline std::optional<int> ParseInt32(std::string_view text) {
    return ParseInteger<int>(text);
}

}  // namespace engine
