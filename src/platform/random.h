#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/math.h"

namespace engine {

// A seeded generator whose next draws a test can script. Every draw derives from one uniform
// value, so a scripted value decides the next Range/value call.
class RandomSource {
  public:
    explicit RandomSource(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    // Queues values in [0, 1] returned (in order) before the generator is used again.
    void Script(std::initializer_list<float> values);
    void ClearScript() { scripted_.clear(); }
    std::size_t scriptedLeft() const { return scripted_.size(); }

    std::uint64_t NextBits();
    // Uniform in [0, 1), or the next scripted value.
    double NextUnit();
    // Uniform in [0, 1] inclusive (the float ranges).
    float NextUnitInclusive();

  private:
    std::uint64_t state_ = 0;
    std::deque<float> scripted_;
};

// Facade over the engine's random source.
class Random {
  public:
    // min inclusive, max exclusive; max <= min gives min.
    static int Range(int min, int max);
    // Both ends inclusive.
    static float Range(float min, float max);
    static float value();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Vector2 insideUnitCircle();
    static Quaternion rotation();
    static void InitState(std::uint64_t seed);
    static RandomSource& Source();
};

// GUIDs from their own seeded source, so they take no scripted draws from Random.
class Guid {
  public:
    static std::string NewGuid();
};

}  // namespace engine
