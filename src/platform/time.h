#pragma once

#include <cstdint>

namespace engine {

// Facade over the current engine's clocks: float seconds outside, integer microseconds inside.
class Time {
  public:
    static float time();
    static double timeAsDouble();
    static float deltaTime();  // the fixed step inside FixedUpdate
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static float fixedTime();
    static float realtimeSinceStartup();
    static std::int64_t frameCount();
};

}  // namespace engine
