#include "core/loading_scene_manager.h"

#include <algorithm>

#include "core/save_store.h"
#include "platform/application.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"

namespace game {
namespace {
// Until the ads arrive the mobile-ads network reads as not blocked and there is no ad manager.
constexpr bool kAdsBlocked = false;
}  // namespace

void LoadingSceneManager::Awake() {
    SaveStore::SafeArea = engine::Screen::safeArea();
    main = this;
}

void LoadingSceneManager::Start() {
    engine::Time::SetTimeScale(1.0f);
    if (engine::CanvasGroup* group = LoadingProgressBar.get()) {
        if (auto* image = group->GetComponent<engine::Image>()) progressImage = image;
    }
    if (kAdsBlocked) {
        if (auto* p = AdsTipsPanel.get()) p->SetActive(false);
        if (auto* p = LoadingObjPanel.get()) p->SetActive(true);
    }
    if (SaveStore::IsFirstLoad) {
        SaveStore::IsFirstLoad = false;
        _shouldShowAppOpenAd = !kAdsBlocked;
    } else {
        if (auto* p = AdsTipsPanel.get()) p->SetActive(false);
        if (auto* p = LoadingObjPanel.get()) p->SetActive(true);
    }
    if (autoLoading && !_sceneToLoad.get().empty()) StartRoutine(LoadAsynchronously());
    if (!kAdsBlocked && NativeAdPlacementTarget) ShowNativeAds();
}

void LoadingSceneManager::OnDestroy() {
    // TODO(ads): MobileAdsManager::SetAppOpenAdsCloseCallback(none) when the ad manager exists.
    if (main.get() == this) main = nullptr;
}

float LoadingSceneManager::BarValue() const {
    if (const engine::Slider* s = slider.get()) return s->value();
    if (const engine::Image* i = progressImage.get()) return i->fillAmount();
    return 1.0f;
}

void LoadingSceneManager::SetBar(float value) {
    if (engine::Slider* s = slider.get()) {
        s->SetValue(value);
    } else if (engine::Image* i = progressImage.get()) {
        i->SetFillAmount(value);
    }
}

void LoadingSceneManager::LoadingSetup() {
    SetBar(0.0f);
}

engine::Routine LoadingSceneManager::LoadAsynchronously() {
    LoadingSetup();
    _asyncOperation = engine::SceneManager::LoadSceneAsync(SaveStore::_sceneToLoad);
    if (_asyncOperation->failed()) {
        engine::Debug::LogError("[LoadingSceneManager] cannot load '" +
                                SaveStore::_sceneToLoad.get() + "': " + _asyncOperation->error());
        co_return;
    }
    _asyncOperation->SetAllowSceneActivation(false);
    loading_ = true;
    while (_asyncOperation->progress() < 0.9f) {
        _fillTarget = _asyncOperation->progress();
        co_await engine::NextFrame{};
    }
    _fillTarget = 1.0f;
    while (BarValue() <= 0.999f)
        co_await engine::NextFrame{};
    FaderOn(true, ExitFadeDuration);
    co_await engine::WaitForSeconds{ExitFadeDuration};
    _asyncOperation->SetAllowSceneActivation(true);
    SaveStore::IsShowAdsBefore = true;
    // TODO(ads): MobileAdsManager::HideNativeAd when the ad manager exists.
}

void LoadingSceneManager::Update() {
    if (!autoLoading || !loading_) return;
    SetBar(Approach(BarValue(), _fillTarget, ProgressBarSpeed * engine::Time::deltaTime()));
    // TODO(ads): the app-open ad at 0.6 of the bar in the first pass of a run
    // (_shouldShowAppOpenAd, MobileAdsManager::IsAppOpenAdReady, ShowAppOpenAd).
}

void LoadingSceneManager::FaderOn(bool state, float duration) {
    engine::Image* fader = Fader.get();
    if (!fader) return;
    fader->gameObject()->SetActive(true);
    fader->CrossFadeColor(engine::Color(0, 0, 0, state ? 1.0f : 0.0f), duration, true, true);
}

void LoadingSceneManager::ShowNativeAds() {
    // TODO(ads): MobileAdsManager::RenderNativeAd(NativeAdPlacementTarget, bottom-left) when the
    // network is not blocked and the ad manager exists.
}

float LoadingSceneManager::Approach(float from, float to, float amount) {
    if (from < to) return std::min(from + amount, to);
    return std::max(from - amount, to);
}

}  // namespace game
