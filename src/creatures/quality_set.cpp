/*
 * Turns a tier number into engine settings, water reflections and image effects. Start and outside
 * callers enter through SetQuality, which picks one Apply method; each of those fills a Tier for
 * ApplyRendering, adjusts the water if there is one, and ends in SetPostEffects. The frame-rate
 * cap and spawn limits follow for whichever tier was chosen.
 */
#include "creatures/quality_set.h"

#include "core/save_store.h"
#include "creatures/spawn_manager.h"
#include "platform/application.h"
#include "platform/image_effects.h"

namespace game {

namespace {

// The Apply methods fill this by position. Swapping two neighbours of the same type, such as
// shadowCascades and pixelLights, would still compile and silently exchange their values.
struct Tier {
    engine::ShadowQuality shadows;
    float shadowDistance;
    int shadowCascades;
    int pixelLights;
    float lodBias;
    engine::AnisotropicFiltering anisotropic;
    bool softParticles;
};

// Writes each setting on every call, so going from high to low leaves nothing of the old tier
// behind. Anti-aliasing and realtime probes are off in all tiers and so are no Tier fields.
void ApplyRendering(const Tier& t) {
    using engine::QualitySettings;
    QualitySettings::SetShadows(t.shadows);
    QualitySettings::SetShadowDistance(t.shadowDistance);
    QualitySettings::SetShadowCascades(t.shadowCascades);
    QualitySettings::SetPixelLightCount(t.pixelLights);
    QualitySettings::SetLodBias(t.lodBias);
    // TODO(platform): the particle ray-cast budget (4, 16, 64 by tier) once QualitySettings
    // has it.
    QualitySettings::SetAntiAliasing(0);
    QualitySettings::SetAnisotropicFiltering(t.anisotropic);
    QualitySettings::SetSoftParticles(t.softParticles);
    QualitySettings::SetRealtimeReflectionProbes(false);
}

}  // namespace

void QualitySet::Start() {
    SetQuality(SaveStore::GameQuality());
}

void QualitySet::SetQuality(int tier) {
    if (tier == 1) {
        ApplyMedium();
    } else if (tier > 1) {
        ApplyHigh();
    } else {
        ApplyLow();
    }
    // Neither call is given the tier, so a caller changing it should store it first, as
    // RuntimeQualityGuard::TryAutoDown does.
    SaveStore::ApplyTargetFrameRate();
    if (SpawnManager* spawner = SpawnManager::Instance.get()) spawner->ApplyQualitySpawnLimits();
}

void QualitySet::ApplyLow() {
    ApplyRendering({engine::ShadowQuality::Disable, 0.0f, 0, 0, 0.5f,
                    engine::AnisotropicFiltering::Disable, false});
    if (engine::WaterSurface* water = WaterSet.get()) {
        // Only the water's own mask is emptied. ReflectLayers keeps the full one, which ApplyHigh
        // copies back.
        water->reflectLayers = 0;
        // TODO(platform): water quality low, edge blending off and reflections off once
        // WaterSurface has those switches.
    }
    SetPostEffects(false, false, false);
}

void QualitySet::ApplyMedium() {
    ApplyRendering({engine::ShadowQuality::HardOnly, 20.0f, 1, 1, 0.8f,
                    engine::AnisotropicFiltering::Enable, false});
    if (engine::WaterSurface* water = WaterSet.get()) {
        water->reflectLayers = 0;
        // TODO(platform): water quality medium, edge blending off and reflections off.
    }
    SetPostEffects(false, false, true);
}

void QualitySet::ApplyHigh() {
    ApplyRendering({engine::ShadowQuality::All, 80.0f, 2, 2, 1.0f,
                    engine::AnisotropicFiltering::Enable, true});
    if (engine::WaterSurface* water = WaterSet.get()) {
        water->reflectLayers = ReflectLayers;
        // TODO(platform): water quality high, edge blending on and reflections on.
    }
    SetPostEffects(true, true, true);
}

void QualitySet::SetPostEffects(bool bloom, bool aa, bool color) {
    // Each pair serves two cameras and either slot may be empty. False is applied as well as true,
    // so effects left on by a higher tier go off.
    for (engine::Bloom* b : {BloomSet.get(), BloomSet2.get()}) {
        if (b) b->SetEnabled(bloom);
    }
    for (engine::AntiAliasingEffect* a : {AntiSet.get(), AntiSet2.get()}) {
        if (a) a->SetEnabled(aa);
    }
    for (engine::ColorCurvesEffect* c : {ColorSet.get(), ColorSet2.get()}) {
        if (c) c->SetEnabled(color);
    }
}

}  // namespace game
