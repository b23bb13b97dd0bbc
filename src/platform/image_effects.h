#pragma once

#include "platform/animation_curve.h"
#include "platform/game_object.h"
#include "platform/math.h"

namespace engine {

// Camera image effects and the water surface as state: the headless host draws nothing; the
// graphics tiers switch them on and off and tune them, and the game and tests read them back.

class Bloom : public Behaviour {
  public:
    float intensity = 0.8f;
    float threshold = 0.9f;  // brightness above which pixels glow
    float softKnee = 0.5f;
    float radius = 2.5f;
    bool antiFlicker = false;
    bool highQuality = true;
};

class AntiAliasingEffect : public Behaviour {
  public:
    enum class Method { Fxaa, Smaa, Taa };
    Method method = Method::Fxaa;
    int quality = 2;  // 0 (fastest) .. 5 (best)
};

// Per-channel response curves over [0, 1] and a saturation factor.
class ColorCurvesEffect : public Behaviour {
  public:
    AnimationCurve red = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    AnimationCurve green = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    AnimationCurve blue = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float saturation = 1.0f;

    // The colour after the curves and the saturation (alpha kept).
    Color Apply(const Color& c) const;
};

class WaterSurface : public Behaviour {
  public:
    enum class Mode { Simple, Reflective, Refractive };
    Mode mode = Mode::Refractive;
    int textureSize = 256;  // of the reflection and refraction images
    float clipPlaneOffset = 0.07f;
    int reflectLayers = ~0;
    int refractLayers = ~0;
    bool disablePixelLights = true;
    float waveScale = 0.063f;
};

}  // namespace engine
