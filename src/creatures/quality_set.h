#pragma once

#include "platform/game_object.h"
#include "platform/object.h"

namespace engine {
class AntiAliasingEffect;
class Bloom;
class ColorCurvesEffect;
class WaterSurface;
}  // namespace engine

namespace game {

// Applies a graphics tier to the scene: the engine's rendering quality, the water surface, the
// image effects of up to two cameras, then the frame-rate cap and the spawner's limits. It
// applies the stored tier when the scene starts; it never stores a tier itself.
class QualitySet : public engine::Script {
  public:
    engine::Ref<engine::WaterSurface> WaterSet;
    int ReflectLayers = ~0;  // reflected by the water on the high tier
    engine::Ref<engine::Bloom> BloomSet;
    engine::Ref<engine::AntiAliasingEffect> AntiSet;
    engine::Ref<engine::ColorCurvesEffect> ColorSet;
    engine::Ref<engine::Bloom> BloomSet2;
    engine::Ref<engine::AntiAliasingEffect> AntiSet2;
    engine::Ref<engine::ColorCurvesEffect> ColorSet2;

    void Start() override;

    // 1 medium, above 1 high, anything else low.
    void SetQuality(int tier);
    void ApplyLow();
    void ApplyMedium();
    void ApplyHigh();
    void SetPostEffects(bool bloom, bool aa, bool color);
};

}  // namespace game
