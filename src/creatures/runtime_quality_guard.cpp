/*
 * Measures real frame times and reacts in two ways: a long run of slow frames lowers the stored
 * quality tier, and a timer sends the average rate to analytics. One instance survives scene
 * changes; the startup hook creates it and Awake removes duplicates. Update feeds both counters
 * and calls TryAutoDown and ReportFpsBucket, while each scene load clears them through
 * ResetMeasureWindow.
 */
#include "creatures/runtime_quality_guard.h"

#include "core/analytics_manager.h"
#include "core/save_store.h"
#include "creatures/quality_set.h"
#include "creatures/spawn_manager.h"
#include "platform/engine.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "screens/start_scene_ui.h"

namespace game {

namespace {

// Unscaled, so slow motion does not stretch the windows and matches the unscaled frame time used
// in Update.
float Now() {
    return engine::Time::unscaledTime();
}

void Design(const std::string& eventName, int value) {
    if (AnalyticsManager* a = AnalyticsManager::Instance.get())
        a->TrackEventDesign(eventName, value);
}

}  // namespace

void RuntimeQualityGuard::AutoCreate() {
    // The search also finds a guard whose Awake has not set Instance yet.
    if (Instance || engine::FindObjectOfType<RuntimeQualityGuard>(true)) return;
    engine::GameObject::Create("[RuntimeQualityGuard]")->AddComponent<RuntimeQualityGuard>();
}

void RuntimeQualityGuard::InstallStartupHook() {
    engine::Engine::Current().AddStartupHook(engine::StartupPhase::AfterFirstSceneLoad,
                                             &RuntimeQualityGuard::AutoCreate);
}

void RuntimeQualityGuard::Awake() {
    // A duplicate leaves before it subscribes, so it never reacts to scene loads.
    if (RuntimeQualityGuard* first = Instance.get(); first && first != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
    SaveStore::ApplyTargetFrameRate();
    sceneLoaded_ = engine::SceneManager::sceneLoaded().Subscribe(
        [this](const std::string& scene) { OnSceneLoaded(scene); });
    ResetMeasureWindow();
}

void RuntimeQualityGuard::OnDestroy() {
    // A dying duplicate must not clear the reference to the first guard.
    if (Instance.get() == this) Instance = nullptr;
    sceneLoaded_.Reset();
}

void RuntimeQualityGuard::OnSceneLoaded(const std::string&) {
    SaveStore::ApplyTargetFrameRate();
    ResetMeasureWindow();
}

// With a scene loaded at 100 s, measuring starts at 108 and the first report is due at 138. A
// running cooldown is overwritten, but both delays are 8 s, so the new time is never earlier than
// the old one.
void RuntimeQualityGuard::ResetMeasureWindow() {
    const float now = Now();
    _lowFpsAccum = 0.0f;
    _fpsAccumFrames = 0;
    _fpsAccumTime = 0.0f;
    _sceneReadyAt = now + MeasureDelay;
    _nextBucketAt = now + MeasureDelay + BucketInterval;
    _dropReadyAt = _sceneReadyAt;
}

void RuntimeQualityGuard::Update() {
    const float dt = engine::Time::unscaledDeltaTime();
    const float now = Now();
    // Paused, hitches (loading, back from the background) and the settling time are not measured.
    if (engine::Time::timeScale() <= 0.0f || dt <= 0.0f || dt > 1.0f || now < _sceneReadyAt) return;
    ++_fpsAccumFrames;
    _fpsAccumTime += dt;
    // Below 20 per second means a frame longer than 0.05 s. At 0.1 s a frame the run is full after
    // about 50 frames, and a single 0.04 s frame starts it over. Frames skipped above neither add
    // to the run nor break it.
    if (1.0f / dt < LowFpsThreshold) {
        _lowFpsAccum += dt;
        // During the cooldown the run is kept, so the drop comes on the first low frame after.
        if (_lowFpsAccum >= LowFpsSeconds && now >= _dropReadyAt) TryAutoDown();
    } else {
        _lowFpsAccum = 0.0f;
    }
    if (now >= _nextBucketAt) ReportFpsBucket();
}

void RuntimeQualityGuard::TryAutoDown() {
    int tier = SaveStore::GameQuality();
    if (tier <= 0) {
        // Already at the lowest tier: clearing the run means the next attempt comes after another
        // full run, not on the next frame.
        _lowFpsAccum = 0.0f;
        return;
    }
    tier -= 1;
    SaveStore::SetGameQuality(tier);
    if (QualitySet* set = engine::FindObjectOfType<QualitySet>()) {
        set->SetQuality(tier);
    } else {
        // Without a QualitySet in the scene, the two steps that need none are done here; they
        // mirror the end of QualitySet::SetQuality.
        SaveStore::ApplyTargetFrameRate();
        if (SpawnManager* spawner = SpawnManager::Instance.get())
            spawner->ApplyQualitySpawnLimits();
    }
    // The settings slider shows the lowered tier; it is no player's choice, so it raises nothing.
    if (StartSceneUI* menu = StartSceneUI::main.get()) {
        if (engine::Slider* slider = menu->qualitySlider.get())
            slider->SetValueWithoutNotify(static_cast<float>(tier));
    }
    Design("Quality:AutoDown", tier);
    _lowFpsAccum = 0.0f;
    _dropReadyAt = Now() + AfterDropCooldown;
}

int RuntimeQualityGuard::FpsBucket(float averageFps) {
    // Upper bounds are exclusive: 24.9 gives 25, while exactly 25 gives 30, and 30 or more gives
    // 60.
    if (averageFps < 15.0f) return 15;
    if (averageFps < 20.0f) return 20;
    if (averageFps < 25.0f) return 25;
    if (averageFps < 30.0f) return 30;
    return 60;
}

void RuntimeQualityGuard::ReportFpsBucket() {
    _nextBucketAt = Now() + BucketInterval;
    if (_fpsAccumFrames <= 0 || _fpsAccumTime <= 0.0f) return;
    // Frames over time, not a mean of single rates: 600 frames in 30 s give 20, reported as 25.
    // Clearing both counters makes each report cover its own frames only.
    const float average = static_cast<float>(_fpsAccumFrames) / _fpsAccumTime;
    _fpsAccumFrames = 0;
    _fpsAccumTime = 0.0f;
    Design("Perf:FPSBucket", FpsBucket(average));
}

}  // namespace game
