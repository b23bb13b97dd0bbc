#pragma once

#include <charconv>
#include <string>

#include "platform/math.h"

namespace engine {

// A float's shortest round-trip text, with "." whatever the machine's locale: the form of every
// number the game stores or shows.
inline std::string FloatText(float v) {
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, end);
}

// "(x, y, z)" in that form.
inline std::string PositionText(const Vector3& p) {
    return "(" + FloatText(p.x) + ", " + FloatText(p.y) + ", " + FloatText(p.z) + ")";
}

}  // namespace engine
