#pragma once

#include <utility>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/renderer.h"

namespace engine {

class SkinnedMeshRenderer;

// A value that is either one constant or drawn between two (per particle).
struct MinMaxCurve {
    enum class Mode { Constant, TwoConstants };
    Mode mode = Mode::Constant;
    float constantMin = 0.0f;
    float constantMax = 0.0f;

    constexpr MinMaxCurve() = default;
    constexpr MinMaxCurve(float value)  // NOLINT: a plain number is a constant
        : mode(Mode::Constant), constantMin(value), constantMax(value) {}
    constexpr MinMaxCurve(float min, float max)
        : mode(Mode::TwoConstants), constantMin(min), constantMax(max) {}

    float constant() const { return constantMax; }
    // The value at `lerp` in [0, 1] between the two ends (the constant in Constant mode).
    float Evaluate(float lerp) const {
        return mode == Mode::Constant ? constantMax
                                      : constantMin + (constantMax - constantMin) * lerp;
    }
    // The largest value a particle can get.
    float maxValue() const { return constantMin > constantMax ? constantMin : constantMax; }
};

enum class ParticleSystemSimulationSpace { Local, World };

// Particle effects as state: what the game configures, when it plays and how many particles
// it would show. The count is worked out from the settings and the game time since Play, so a
// headless run needs no per-particle simulation.
class ParticleSystem : public Behaviour {
  public:
    enum class ShapeType { Sphere, Box, Cone, Mesh, SkinnedMeshRenderer };

    struct Burst {
        float time = 0.0f;
        int count = 0;
        int cycleCount = 1;
        float repeatInterval = 0.01f;
        constexpr Burst() = default;
        constexpr Burst(float t, int c) : time(t), count(c) {}
    };
    struct EmissionModule {
        bool enabled = true;
        MinMaxCurve rateOverTime = 10.0f;  // particles per second
        std::vector<Burst> bursts;
        void SetBursts(std::vector<Burst> list) { bursts = std::move(list); }
    };
    struct ShapeModule {
        bool enabled = false;
        ShapeType shapeType = ShapeType::Sphere;
        float radius = 1.0f;
        Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer;
    };
    struct VelocityOverLifetimeModule {
        bool enabled = false;
        ParticleSystemSimulationSpace space = ParticleSystemSimulationSpace::Local;
        MinMaxCurve x = 0.0f;
        MinMaxCurve y = 0.0f;
        MinMaxCurve z = 0.0f;
    };

    // ---- main settings ----
    float duration = 1.0f;  // seconds of one emission cycle
    bool loop = false;
    bool playOnAwake = true;
    MinMaxCurve startLifetime = 5.0f;
    MinMaxCurve startSpeed = 5.0f;
    MinMaxCurve startSize = 1.0f;
    Color startColor = Color::white;
    int maxParticles = 1000;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;

    EmissionModule emission;
    ShapeModule shape;
    VelocityOverLifetimeModule velocityOverLifetime;

    // Starts a new cycle at the current game time.
    void Play();
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    // Game seconds since Play (0 when not playing).
    float time() const;
    // Particles alive now: every burst and the continuous emission since Play (one cycle, or
    // every cycle while looping), minus those older than the longest start lifetime, capped at
    // maxParticles.
    int particleCount() const;
    // How long an effect of one cycle is on screen: duration plus the longest start lifetime.
    float TotalLifetime() const { return duration + startLifetime.maxValue(); }

  protected:
    void NotifyEnabled() override {
        if (playOnAwake) Play();
    }
    void NotifyDisabled() override { playing_ = false; }

  private:
    // Particles emitted in [0, t) of the run.
    double EmittedBefore(double t) const;

    bool playing_ = false;
    double startTime_ = 0.0;
};

// Draws a particle system's particles; one on the same object makes the effect visible to the
// renderer toggles (blinks, fades).
class ParticleSystemRenderer : public Renderer {};

}  // namespace engine
