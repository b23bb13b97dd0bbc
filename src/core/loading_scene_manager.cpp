/*
 * Runs the loading scene: Start chooses the panels and starts the load, a routine follows its
 * progress, and Update moves the bar. The two halves meet in _fillTarget, which the routine writes
 * and Update chases, and in loading_, which lets Update begin. The routine in turn waits for the
 * visible bar, so the new scene opens only after the bar has filled and the screen has faded.
 */
#include "core/loading_scene_manager.h"

#include <algorithm>

#include "ads/mobile_ads_manager.h"
#include "core/save_store.h"
#include "platform/application.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"

namespace game {
namespace {
bool AdsBlocked() {
    return MobileAdsManager::AdRovaAdsBlocked();
}
}  // namespace

void LoadingSceneManager::Awake() {
    SaveStore::SafeArea = engine::Screen::safeArea();
    main = this;
}

void LoadingSceneManager::Start() {
    engine::Time::SetTimeScale(1.0f);
    if (engine::CanvasGroup* group = LoadingProgressBar.get()) {
        // An image on the progress-bar group takes the place of whatever progressImage was linked
        // to.
        if (auto* image = group->GetComponent<engine::Image>()) progressImage = image;
    }
    if (AdsBlocked()) {
        if (auto* p = AdsTipsPanel.get()) p->SetActive(false);
        if (auto* p = LoadingObjPanel.get()) p->SetActive(true);
    }
    if (SaveStore::IsFirstLoad) {
        // The flag is used up here, so later passes take the other branch and leave the app-open
        // ad unarmed.
        SaveStore::IsFirstLoad = false;
        _shouldShowAppOpenAd = !AdsBlocked();
    } else {
        if (auto* p = AdsTipsPanel.get()) p->SetActive(false);
        if (auto* p = LoadingObjPanel.get()) p->SetActive(true);
    }
    if (autoLoading && !_sceneToLoad.get().empty()) StartRoutine(LoadAsynchronously());
    if (!AdsBlocked() && NativeAdPlacementTarget) ShowNativeAds();
}

void LoadingSceneManager::OnDestroy() {
    // The ads manager can outlive this scene, so the callback is dropped before its target goes
    // away.
    if (auto* ads = MobileAdsManager::Instance.get()) ads->SetAppOpenAdsCloseCallback(nullptr);
    // A newer instance may already have taken main; in that case its link is kept.
    if (main.get() == this) main = nullptr;
}

float LoadingSceneManager::BarValue() const {
    if (const engine::Slider* s = slider.get()) return s->value();
    if (const engine::Image* i = progressImage.get()) return i->fillAmount();
    // A full value lets the wait in LoadAsynchronously end at once in a scene without a bar; zero
    // would hang it.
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
        // Leaves before loading_ is set, so Update keeps the bar still after a failed load.
        co_return;
    }
    // Holds the new scene back until the bar and the fade are done.
    _asyncOperation->SetAllowSceneActivation(false);
    loading_ = true;
    while (_asyncOperation->progress() < 0.9f) {
        _fillTarget = _asyncOperation->progress();
        co_await engine::NextFrame{};
    }
    // Loading counts as finished from 0.9, so the target jumps to 1 for the bar to cover the rest.
    _fillTarget = 1.0f;
    // Update moves the bar during these frames; the margin under 1 absorbs rounding.
    while (BarValue() <= 0.999f)
        co_await engine::NextFrame{};
    FaderOn(true, ExitFadeDuration);
    co_await engine::WaitForSeconds{ExitFadeDuration};
    _asyncOperation->SetAllowSceneActivation(true);
    SaveStore::IsShowAdsBefore = true;
    if (auto* ads = MobileAdsManager::Instance.get()) ads->HideNativeAd();
}

void LoadingSceneManager::Update() {
    if (!autoLoading || !loading_) return;
    // At the default speed of 2 a 0.02 s frame moves the bar by at most 0.04, so a full sweep
    // takes at least half a second even when the load is instant.
    SetBar(Approach(BarValue(), _fillTarget, ProgressBarSpeed * engine::Time::deltaTime()));
    // The app-open ad may come only in the first pass of a run, once the bar is past 0.6.
    if (_shouldShowAppOpenAd && !_hasShownAppOpenAd && BarValue() >= 0.6f && !AdsBlocked()) {
        MobileAdsManager* ads = MobileAdsManager::Instance.get();
        if (ads && ads->IsAppOpenAdReady()) {
            // Set before the call so that the next frame cannot ask for the ad again. While the ad
            // is not ready, the test simply repeats each frame.
            _hasShownAppOpenAd = true;
            ads->ShowAppOpenAd();
        }
    }
}

void LoadingSceneManager::FaderOn(bool state, float duration) {
    engine::Image* fader = Fader.get();
    if (!fader) return;
    fader->gameObject()->SetActive(true);
    fader->CrossFadeColor(engine::Color(0, 0, 0, state ? 1.0f : 0.0f), duration, true, true);
}

void LoadingSceneManager::ShowNativeAds() {
    if (AdsBlocked()) return;
    if (auto* ads = MobileAdsManager::Instance.get())
        ads->RenderNativeAd(NativeAdPlacementTarget.get(), engine::ads::AdPosition::BottomLeft);
}

// Steps towards the target without passing it: from 0.50 to 0.52 with a step of 0.04 gives 0.52.
// The amount must not be negative.
float LoadingSceneManager::Approach(float from, float to, float amount) {
    if (from < to) return std::min(from + amount, to);
    return std::max(from - amount, to);
}

}  // namespace game
