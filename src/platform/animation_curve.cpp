/*
 * Evaluates keyed curves and builds the common ones. Evaluate finds the two keys around a time and
 * blends them with cubic Hermite weights; the factories go through AddKey, which keeps the time
 * order that search relies on.
 */
#include "platform/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    // The end first: a curve over no time is already at its end.
    if (t >= keys.back().time) return keys.back().value;
    if (t <= keys.front().time) return keys.front().value;
    // First key after t; the segment is [k - 1, k].
    auto it = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float x, const Keyframe& k) { return x < k.time; });
    // The checks above leave t at or after the first key and before the last, so both neighbours
    // exist.
    const Keyframe& a = *(it - 1);
    const Keyframe& b = *it;
    const float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    const float s = (t - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Hermite weights: at s = 0.5 they are 0.5, 0.125, 0.5 and -0.125, so an ease from 0 to 1
    // passes 0.5 halfway.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so they are scaled by the segment's length.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::upper_bound(keys.begin(), keys.end(), key.time,
                               [](float x, const Keyframe& k) { return x < k.time; });
    it = keys.insert(it, key);
    return static_cast<int>(it - keys.begin());
}

namespace {
// Two keys in time order, whichever order the ends were given in.
AnimationCurve TwoKeys(const Keyframe& a, const Keyframe& b) {
    AnimationCurve c;
    c.AddKey(a);
    c.AddKey(b);
    return c;
}
}  // namespace

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return TwoKeys(Keyframe(t0, v0, 0.0f, 0.0f), Keyframe(t1, v1, 0.0f, 0.0f));
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // With both tangents equal to the chord's slope the cubic becomes a straight line. Equal times
    // would divide by zero, so they get slope 0.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return TwoKeys(Keyframe(t0, v0, slope, slope), Keyframe(t1, v1, slope, slope));
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return TwoKeys(Keyframe(t0, value), Keyframe(t1, value));
}

}  // namespace engine
