/*
 * Turns the current engine's integer microsecond clocks into seconds. No state is kept here, so a
 * reading follows whichever engine is current at the time of the call.
 */
#include "platform/time.h"

#include "platform/engine.h"

namespace engine {
namespace {
float Seconds(std::int64_t micros) {
    // Divides as double, because a float counts whole microseconds exactly only up to 2^24, about
    // 16.8 seconds.
    return static_cast<float>(static_cast<double>(micros) / 1e6);
}
}  // namespace

float Time::time() {
    return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
    Engine& e = Engine::Current();
    // Inside a fixed update the fixed clock replaces the game clock, so time() and fixedTime()
    // agree there.
    return static_cast<double>(e.inFixedUpdate() ? e.fixedMicros() : e.gameMicros()) / 1e6;
}
float Time::deltaTime() {
    return Seconds(Engine::Current().deltaMicros());
}
float Time::unscaledTime() {
    return Seconds(Engine::Current().realMicros());
}
float Time::unscaledDeltaTime() {
    return Seconds(Engine::Current().unscaledDeltaMicros());
}
float Time::timeScale() {
    return Engine::Current().timeScale();
}
void Time::SetTimeScale(float scale) {
    Engine::Current().SetTimeScale(scale);
}
float Time::fixedDeltaTime() {
    return Seconds(Engine::Current().fixedStepMicros());
}
float Time::fixedTime() {
    return Seconds(Engine::Current().fixedMicros());
}
float Time::realtimeSinceStartup() {
    return Seconds(Engine::Current().realMicros());
}
std::int64_t Time::frameCount() {
    return Engine::Current().frameCount();
}

}  // namespace engine
