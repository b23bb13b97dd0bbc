#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event.h"
#include "platform/game_object.h"

namespace engine {

// One weather of the sky system: its name is what the game reads ("Rain", "Clear", ...).
struct WeatherPreset {
    std::string name;
};

// The sky and weather system of a scene. It holds named weather presets, one of them current
// (the first, from the start), and moves on to the next preset in list order every
// `changeInterval` seconds of game time (0: only SetWeather changes it). It is available while
// it is switched on and has a preset; a sky without presets warns once and is unavailable.
// The player is whom it centres on.
class SkySystem : public Script {
  public:
    SkySystem() = default;
    SkySystem(const SkySystem& other)
        : Script(other),
          player(other.player),
          presets(other.presets),
          changeInterval(other.changeInterval) {}

    // The first live sky system of the scene.
    static inline Ref<SkySystem> instance;

    Ref<Transform> player;
    std::vector<WeatherPreset> presets;
    float changeInterval = 0.0f;

    // Raised after the current preset changed, with the new one.
    Event<const WeatherPreset&> OnWeatherChanged;

    bool available() const { return isActiveAndEnabled() && !presets.empty(); }
    // The current preset, or null without presets.
    const WeatherPreset* currentWeather() const;
    int currentIndex() const { return current_; }
    // Makes the named preset current (exact name) and raises the event; an unknown name is
    // refused with a warning.
    bool SetWeather(std::string_view name);
    // How many times the weather changed.
    int changes() const { return changes_; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Change(int index);
    void ScheduleNext();

    int current_ = 0;
    int changes_ = 0;
    std::int64_t nextChangeMicros_ = -1;
    bool warned_ = false;
};

}  // namespace engine
