#pragma once

#include <utility>
#include <vector>

namespace engine {

// A point of a curve: the value at a time and the slopes arriving at and leaving it. An infinite
// slope holds the value flat until the next key (a step).
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float in, float out)
        : time(time_), value(value_), inTangent(in), outTangent(out) {}
};

// A value over time: cubic Hermite between keys, held at the first and last key outside them.
// Keys are kept in time order by AddKey; when writing `keys` directly, keep them sorted. An empty
// curve evaluates to 0.
class AnimationCurve {
  public:
    std::vector<Keyframe> keys;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {}

    float Evaluate(float t) const;
    // Inserts in time order (after keys of the same time); returns its index.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    int length() const { return static_cast<int>(keys.size()); }

    // Flat at both ends: slow in, slow out.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);
};

}  // namespace engine
