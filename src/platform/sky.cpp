/*
 * Steps a scene through its weather presets on a game-time clock kept in whole microseconds.
 * OnEnable and a successful SetWeather start a full interval from now through ScheduleNext, and
 * Update waits for that moment. Both the timed and the named route end in Change, which counts the
 * change and raises the event. Awake and OnDestroy keep the shared instance on the first system
 * that claimed it.
 */
#include "platform/sky.h"

#include "platform/engine.h"
#include "platform/log.h"

#include <cmath>

namespace engine {

namespace {
std::int64_t Micros(float seconds) {
    return std::llround(static_cast<double>(seconds) * 1e6);
}
}  // namespace

const WeatherPreset* SkySystem::currentWeather() const {
    if (current_ < 0 || current_ >= static_cast<int>(presets.size())) return nullptr;
    return &presets[static_cast<std::size_t>(current_)];
}

bool SkySystem::SetWeather(std::string_view name) {
    for (std::size_t i = 0; i < presets.size(); ++i) {
        if (presets[i].name == name) {
            Change(static_cast<int>(i));
            ScheduleNext();
            return true;
        }
    }
    Debug::LogWarning("SkySystem: no weather preset named '" + std::string(name) + "'");
    return false;
}

void SkySystem::Awake() {
    if (!instance) instance = this;
}

void SkySystem::OnEnable() {
    if (presets.empty() && !warned_) {
        warned_ = true;
        Debug::LogWarning("SkySystem on '" + gameObject()->name() +
                          "': no weather presets; the sky is unavailable");
    }
    ScheduleNext();
}

void SkySystem::ScheduleNext() {
    nextChangeMicros_ =
        changeInterval > 0 ? Engine::Current().gameMicros() + Micros(changeInterval) : -1;
}

void SkySystem::Update() {
    if (nextChangeMicros_ < 0 || presets.empty()) return;
    if (Engine::Current().gameMicros() < nextChangeMicros_) return;
    // Counts on from the due time, not from now, so a late frame does not push later changes back.
    nextChangeMicros_ += Micros(changeInterval);
    Change((current_ + 1) % static_cast<int>(presets.size()));
}

void SkySystem::Change(int index) {
    current_ = index;
    ++changes_;
    OnWeatherChanged.Raise(presets[static_cast<std::size_t>(index)]);
}

void SkySystem::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

}  // namespace engine
