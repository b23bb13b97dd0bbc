/*
 * Works out particle counts from the emission settings and the game time since Play: what was
 * emitted up to now, minus what was emitted up to one longest lifetime ago.
 */
#include "platform/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/time.h"

namespace engine {

void ParticleSystem::Play() {
    playing_ = true;
    startTime_ = Time::timeAsDouble();
}

float ParticleSystem::time() const {
    return playing_ ? static_cast<float>(Time::timeAsDouble() - startTime_) : 0.0f;
}

double ParticleSystem::EmittedBefore(double t) const {
    if (t <= 0.0 || !emission.enabled) return 0.0;
    const double cycle = duration > 0.0f ? duration : 0.0;
    // Emission stops after one cycle unless the system loops.
    const double span = loop || cycle <= 0.0 ? t : std::min(t, cycle);
    double emitted = std::max(0.0, static_cast<double>(emission.rateOverTime.constant())) * span;
    // Cycles begun before t: a 2 s cycle at t = 5 gives ceil(2.5) = 3, so bursts are laid out from
    // 0, 2 and 4.
    const double cycles = loop && cycle > 0.0 ? std::ceil(t / cycle) : 1.0;
    for (double c = 0; c < cycles; ++c) {
        const double base = c * cycle;
        for (const Burst& b : emission.bursts) {
            for (int i = 0; i < std::max(1, b.cycleCount); ++i) {
                const double at = base + b.time + i * static_cast<double>(b.repeatInterval);
                if (at < t && (cycle <= 0.0 || at - base <= cycle)) emitted += std::max(0, b.count);
            }
        }
    }
    return emitted;
}

int ParticleSystem::particleCount() const {
    if (!playing_) return 0;
    const double t = Time::timeAsDouble() - startTime_;
    // A burst at time 0 shows on the frame it plays.
    const double now = t + 1e-6;
    const double life = std::max(0.0f, startLifetime.maxValue());
    // Looping at 10 per second with a 5 s lifetime, t = 8 gives 80 - 30 = 50 particles.
    const double alive = EmittedBefore(now) - EmittedBefore(now - life);
    return std::clamp(static_cast<int>(std::floor(alive + 1e-9)), 0, std::max(0, maxParticles));
}

}  // namespace engine
