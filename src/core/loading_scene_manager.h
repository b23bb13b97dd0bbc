#pragma once

#include <memory>
#include <string>

#include "platform/game_object.h"
#include "platform/per_run.h"
#include "platform/scene_manager.h"

namespace engine {
class Image;
class Slider;
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace game {

// The loading scene through which every change of scene passes: loads the target in the
// background with activation held, fills its bar, fades to black and activates the new scene.
class LoadingSceneManager : public engine::Script {
  public:
    static inline engine::Ref<LoadingSceneManager> main;
    bool autoLoading = false;
    engine::Ref<engine::Image> Fader;
    static inline engine::PerRun<std::string> LoadingScreenSceneName{std::string("LoadingScreen")};
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::CanvasGroup> LoadingProgressBar;
    engine::Ref<engine::Image> progressImage;
    float StartFadeDuration = 0.2f;
    float ProgressBarSpeed = 2.0f;
    float ExitFadeDuration = 0.2f;
    float LoadCompleteDelay = 0.5f;
    std::shared_ptr<engine::AsyncOperation> _asyncOperation;
    static inline engine::PerRun<std::string> _sceneToLoad{std::string("StartScene")};
    float _fadeDuration = 0.5f;
    float _fillTarget = 0.0f;
    engine::Ref<engine::GameObject> AdsTipsPanel;
    engine::Ref<engine::GameObject> LoadingObjPanel;
    engine::Ref<engine::RectTransform> NativeAdPlacementTarget;
    bool _hasShownAppOpenAd = false;
    bool _shouldShowAppOpenAd = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    engine::Routine LoadAsynchronously();
    void LoadingSetup();
    void FaderOn(bool state, float duration);
    void ShowNativeAds();
    static float Approach(float from, float to, float amount);

    // The bar's position (slider value, else image fill); 1 when the scene has no bar at all.
    float BarValue() const;

  private:
    void SetBar(float value);
    bool loading_ = false;
};

}  // namespace game
