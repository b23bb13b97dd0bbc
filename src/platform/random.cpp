/*
 * Produces the engine's random numbers and GUIDs from seeded 64-bit state, so equal seeds and
 * equal call orders repeat the same results. Random's functions take their draws from the engine's
 * source, where queued scripted values go before generated ones; Guid reads raw bits from a
 * separate source.
 */
#include "platform/random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine.h"

namespace engine {
namespace {
// Advances the caller's state by a fixed odd step, then mixes a copy of it into the result.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
}  // namespace

void RandomSource::Seed(std::uint64_t seed) {
    state_ = seed;
    // Queued values go too, so the next draw comes from the new seed.
    scripted_.clear();
}

void RandomSource::Script(std::initializer_list<float> values) {
    scripted_.insert(scripted_.end(), values.begin(), values.end());
}

std::uint64_t RandomSource::NextBits() {
    return SplitMix(state_);
}

double RandomSource::NextUnit() {
    if (!scripted_.empty()) {
        float v = scripted_.front();
        scripted_.pop_front();
        return std::clamp(static_cast<double>(v), 0.0, 1.0);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, so the result stays below 1.
    return static_cast<double>(NextBits() >> 11) * 0x1.0p-53;
}

float RandomSource::NextUnitInclusive() {
    if (!scripted_.empty()) return static_cast<float>(NextUnit());
    // 24 bits spread over [0, 1] with both ends reachable.
    return static_cast<float>(NextBits() >> 40) / static_cast<float>((1u << 24) - 1);
}

RandomSource& Random::Source() {
    return Engine::Current().random();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    double u = Source().NextUnit();
    auto span = static_cast<std::int64_t>(max) - min;
    auto k = static_cast<std::int64_t>(u * static_cast<double>(span));
    // A scripted 1.0 would land on max: for Range(2, 5) the span is 3 and k is 3, cut to 2, giving
    // 4. A draw of 0.5 gives k = 1 and the result 3.
    if (k >= span) k = span - 1;
    return static_cast<int>(min + k);
}

float Random::Range(float min, float max) {
    float u = Source().NextUnitInclusive();
    return min + (max - min) * u;
}

float Random::value() {
    return Source().NextUnitInclusive();
}

Vector3 Random::insideUnitSphere() {
    // Draws from the enclosing cube and retries outside the sphere, which keeps the points
    // uniform; a call may therefore use more than three draws.
    for (;;) {
        Vector3 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 v = insideUnitSphere();
        float m = v.magnitude();
        // Very short vectors are redrawn, since dividing by a length near zero gives no dependable
        // direction.
        if (m > 1e-4f) return v / m;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}

Quaternion Random::rotation() {
    return Quaternion::Euler(Range(0.0f, 360.0f), Range(0.0f, 360.0f), Range(0.0f, 360.0f));
}

void Random::InitState(std::uint64_t seed) {
    Source().Seed(seed);
}

std::string Guid::NewGuid() {
    RandomSource& g = Engine::Current().guids();
    std::uint64_t a = g.NextBits(), b = g.NextBits();
    a = (a & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;  // version 4
    b = (b & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;  // variant
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                  static_cast<unsigned>(b >> 48),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
    return buf;
}

}  // namespace engine
