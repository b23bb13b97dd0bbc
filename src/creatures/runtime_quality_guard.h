#pragma once

#include <string>

#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace game {

// Watches the real frame rate for the whole run: after 5 s of unbroken frames below 20 per
// second it lowers the stored graphics tier by one and applies it (at most once per 8 s, never
// below 0), and every 30 s it reports the average frame rate in buckets. Each scene load opens
// a new window that settles for 8 s before anything is measured.
class RuntimeQualityGuard : public engine::Script {
  public:
    static inline engine::Ref<RuntimeQualityGuard> Instance;

    static constexpr float MeasureDelay = 8.0f;
    static constexpr float LowFpsSeconds = 5.0f;
    static constexpr float LowFpsThreshold = 20.0f;
    static constexpr float BucketInterval = 30.0f;
    static constexpr float AfterDropCooldown = 8.0f;

    // Real (unscaled) seconds since start.
    float _sceneReadyAt = 0.0f;
    float _lowFpsAccum = 0.0f;
    float _nextBucketAt = 0.0f;
    float _dropReadyAt = 0.0f;
    int _fpsAccumFrames = 0;
    float _fpsAccumTime = 0.0f;

    // Creates the guard's object "[RuntimeQualityGuard]" unless a guard exists.
    static void AutoCreate();
    // Makes AutoCreate run once the first scene of the run has loaded (idempotent per run).
    static void InstallStartupHook();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void ResetMeasureWindow();
    void TryAutoDown();
    void ReportFpsBucket();
    // The bucket an average frame rate falls in: 15, 20, 25, 30 or 60.
    static int FpsBucket(float averageFps);

  private:
    void OnSceneLoaded(const std::string& scene);
    engine::Subscription sceneLoaded_;
};

}  // namespace game
