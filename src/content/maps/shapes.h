#pragma once

// Shapes the default maps' height functions are made of.

#include <cmath>

namespace content::shapes {

// Gentle rolling ground, a few metres up and down.
inline float Hills(float x, float z) {
    return 8.0f * std::sin(x / 97.0f) * std::cos(z / 131.0f) + 5.0f * std::sin((x + z) / 53.0f) +
           3.0f * std::cos((x - z) / 211.0f);
}

// 1 at the centre of a bowl, 0 at its rim and beyond, smooth in between.
inline float Bowl(float x, float z, float cx, float cz, float radius) {
    const float d = std::sqrt((x - cx) * (x - cx) + (z - cz) * (z - cz)) / radius;
    if (d >= 1.0f) return 0.0f;
    const float t = 1.0f - d;
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace content::shapes
