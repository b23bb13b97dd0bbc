// Banners, the app-open ad and the native overlay ad of the ad manager.

#include <cmath>

#include "ads/mobile_ads_manager.h"
#include "core/analytics_manager.h"
#include "platform/camera.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace game {

using engine::AdAction;
using engine::Debug;
namespace ads = engine::ads;

namespace {
// 14,400,000,000 microseconds do not fit 32 bits, so the product has to start from a 64-bit
// literal.
constexpr std::int64_t kAppOpenMaxAgeMicros = 4LL * 3600 * 1000000;
// Seconds after an interstitial or rewarded ad was shown during which no app-open ad counts as
// ready.
constexpr float kAppOpenAfterFullScreen = 5.0f;
}  // namespace

// ---------------------------------------------------------------- banners

void MobileAdsManager::RequestBannerTop() {
    if (!IsCanRequestAdsBanner()) return;
    if (bannerViewTop) bannerViewTop->Destroy();
    bannerViewTop = std::make_shared<ads::AdRovaBannerView>(BannerId, ads::AdSize::Banner(),
                                                            ads::AdPosition::Top);
    // Handlers are attached before LoadAd, so even an immediate answer finds them. Loading only
    // marks the slot ready; UpdateBannerDisplay decides whether anything appears.
    bannerViewTop->OnBannerAdLoaded = Guard([this] {
        _AdrovaUpperBannerReady = true;
        UpdateBannerDisplay();
    });
    bannerViewTop->OnBannerAdLoadFailed = Guard([this](ads::AdError e) {
        Debug::LogWarning("Failed to load Adrova top banner: " + e.message);
        _AdrovaUpperBannerReady = false;
        // Mediora stands in for a failed Adrova banner, but only once its SDK has started and
        // while it has no banner ready for this slot.
        if (_medioraInitDone && !_MedioraTopBannerAdReady) LoadMedioraTopBanner();
        UpdateBannerDisplay();
    });
    bannerViewTop->OnAdClicked = Guard(
        [this] { TrackAds(AdAction::Clicked, engine::AdType::Banner, AdProvider::AdRova, ""); });
    bannerViewTop->LoadAd({});
}

void MobileAdsManager::RequestBannerDown() {
    if (!IsCanRequestAdsBanner()) return;
    if (bannerViewDown) bannerViewDown->Destroy();
    bannerViewDown = std::make_shared<ads::AdRovaBannerView>(BannerId, ads::AdSize::Banner(),
                                                             ads::AdPosition::Bottom);
    // The bottom slot has its own view and ready flag, so both slots can be loaded while only one
    // is on display.
    bannerViewDown->OnBannerAdLoaded = Guard([this] {
        _AdrovaBottomBannerReady = true;
        UpdateBannerDisplay();
    });
    bannerViewDown->OnBannerAdLoadFailed = Guard([this](ads::AdError e) {
        Debug::LogWarning("Failed to load Adrova bottom banner: " + e.message);
        _AdrovaBottomBannerReady = false;
        if (_medioraInitDone && !_MedioraBottomBannerAdReady) LoadMedioraBottomBanner();
        UpdateBannerDisplay();
    });
    bannerViewDown->OnAdClicked = Guard(
        [this] { TrackAds(AdAction::Clicked, engine::AdType::Banner, AdProvider::AdRova, ""); });
    bannerViewDown->LoadAd({});
}

void MobileAdsManager::LoadMedioraTopBanner() {
    // A slot that already holds a Mediora ad is left alone, so repeated calls from ShowBannerAds
    // or from failed Adrova loads do not create a second one.
    if (!IsCanRequestMedioraAds() || medioraTopBannerAd) return;
    ads::MedioraBannerConfig config;
    config.position = ads::MedioraBannerConfig::Position::TopCenter;
    // Without this the banner could appear by itself on loading, even if the player's screen wants
    // no banner or Adrova already fills the slot.
    config.displayOnLoad = false;
    config.respectSafeArea = true;
    medioraTopBannerAd = std::make_shared<ads::MedioraBannerAd>(_medioraBannerAdUnitId, config);
    medioraTopBannerAd->OnAdLoaded = Guard([this] {
        _MedioraTopBannerAdReady = true;
        UpdateBannerDisplay();
    });
    medioraTopBannerAd->OnAdLoadFailed = Guard([this](ads::MedioraError e) {
        Debug::LogWarning("Failed to load Mediora top banner: " + e.message);
        _MedioraTopBannerAdReady = false;
    });
    medioraTopBannerAd->OnAdClicked = Guard(
        [this] { TrackAds(AdAction::Clicked, engine::AdType::Banner, AdProvider::Mediora, ""); });
    medioraTopBannerAd->LoadAd();
}

void MobileAdsManager::LoadMedioraBottomBanner() {
    if (!IsCanRequestMedioraAds() || medioraBottomBannerAd) return;
    ads::MedioraBannerConfig config;
    config.position = ads::MedioraBannerConfig::Position::BottomCenter;
    config.displayOnLoad = false;
    config.respectSafeArea = false;
    medioraBottomBannerAd = std::make_shared<ads::MedioraBannerAd>(_medioraBannerAdUnitId, config);
    medioraBottomBannerAd->OnAdLoaded = Guard([this] {
        _MedioraBottomBannerAdReady = true;
        UpdateBannerDisplay();
    });
    medioraBottomBannerAd->OnAdLoadFailed = Guard([this](ads::MedioraError e) {
        Debug::LogWarning("Failed to load Mediora bottom banner: " + e.message);
        _MedioraBottomBannerAdReady = false;
    });
    medioraBottomBannerAd->OnAdClicked = Guard(
        [this] { TrackAds(AdAction::Clicked, engine::AdType::Banner, AdProvider::Mediora, ""); });
    medioraBottomBannerAd->LoadAd();
}

void MobileAdsManager::LoadCurrentMedioraBannerIfNeeded() {
    if (!IsCanRequestMedioraAds() || !_medioraInitDone) return;
    // currentBanner is 0 for none, 1 for the top and 2 for the bottom. Only the slot being asked
    // for is loaded.
    if (currentBanner == 2) {
        LoadMedioraBottomBanner();
    } else if (currentBanner == 1) {
        LoadMedioraTopBanner();
    }
}

void MobileAdsManager::ShowBannerAds(engine::TextAnchor anchor) {
    // Any other anchor keeps the current choice and merely refreshes the display.
    if (anchor == engine::TextAnchor::UpperCenter) {
        showBannerTop = true;
        showBannerDown = false;
        currentBanner = 1;
    } else if (anchor == engine::TextAnchor::LowerCenter) {
        showBannerTop = false;
        showBannerDown = true;
        currentBanner = 2;
    }
    LoadCurrentMedioraBannerIfNeeded();
    // This shows whatever is ready now. A banner still loading appears later, when its loaded
    // handler calls UpdateBannerDisplay again.
    UpdateBannerDisplay();
}

void MobileAdsManager::HideBannerAds() {
    showBannerTop = false;
    showBannerDown = false;
    // Cleared so that a load finishing later cannot bring a banner back: UpdateBannerDisplay hides
    // everything and returns on 0.
    currentBanner = 0;
    HideAllBanner();
}

void MobileAdsManager::HideAllBanner() {
    // Hidden views and their ready flags are kept, so a banner can be shown again without another
    // load.
    if (bannerViewTop) bannerViewTop->Hide();
    if (bannerViewDown) bannerViewDown->Hide();
    HideMedioraBannerAd();
}

void MobileAdsManager::HideMedioraBannerAd() {
    if (medioraTopBannerAd) medioraTopBannerAd->HideAd();
    if (medioraBottomBannerAd) medioraBottomBannerAd->HideAd();
}

void MobileAdsManager::UpdateBannerDisplay() {
    // Everything is hidden first, so switching slot or network never leaves two banners up.
    HideAllBanner();
    if (currentBanner != 1 && currentBanner != 2) return;
    const bool bottom = currentBanner == 2;
    const bool adrovaReady = bottom ? _AdrovaBottomBannerReady : _AdrovaUpperBannerReady;
    auto& adrovaView = bottom ? bannerViewDown : bannerViewTop;
    const bool medioraReady = bottom ? _MedioraBottomBannerAdReady : _MedioraTopBannerAdReady;
    auto& medioraView = bottom ? medioraBottomBannerAd : medioraTopBannerAd;
    AdProvider shown;
    // Adrova comes first and Mediora fills in. With currentBanner 2, an Adrova bottom banner not
    // ready and a Mediora one ready, Mediora is shown and tracked.
    if (CanRequestAdRovaAd() && adrovaReady && adrovaView) {
        adrovaView->Show();
        shown = AdProvider::AdRova;
    } else if (medioraReady && medioraView) {
        medioraView->ShowAd();
        shown = AdProvider::Mediora;
    } else {
        Debug::Log(bottom ? "Down Banner not ready yet..." : "Top Banner not ready yet...");
        return;
    }
    TrackAds(AdAction::Show, engine::AdType::Banner, shown, "");
    TrackDesign(std::string("ShowAds:Banner:") + AdProviderName(shown));
}

// ---------------------------------------------------------------- app-open ad

void MobileAdsManager::RequestAppOpenAd() {
    if (!IsCanRequestAdrovaAds()) return;
    if (isLoadingAppOpenAd) {
        // A load that never answered stops blocking after the time-out.
        if (engine::Time::time() - appOpenLoadStart_ < AD_LOAD_TIMEOUT) {
            Debug::Log("App Open ad is already loading.");
            return;
        }
        isLoadingAppOpenAd = false;
    }
    TrackDesign("LoadAds:AppOpen");
    isLoadingAppOpenAd = true;
    appOpenLoadStart_ = engine::Time::time();
    if (appOpenAd) appOpenAd->Destroy();
    appOpenAd.reset();
    // Numbers each load so that a late answer can be told apart. If load 1 times out and load 2
    // starts, the answer to 1 still carries serial 1 against a counter of 2: its ad is destroyed,
    // and the loading flag of load 2 stays set.
    const int serial = ++appOpenSerial_;
    ads::AdRovaNetwork::Get().LoadAppOpen(
        AppOpenAdId, {},
        Guard([this, serial](std::shared_ptr<ads::AdRovaFullScreenAd> ad,
                             std::optional<ads::AdError> error) {
            if (serial != appOpenSerial_) {
                if (ad) ad->Destroy();
                return;
            }
            isLoadingAppOpenAd = false;
            if (!ad || error) {
                Debug::LogWarning("Failed to load App Open ad: " +
                                  (error ? error->message : std::string("no ad")));
                TrackDesign("LoadAds:AppOpen:Failed");
                return;
            }
            appOpenAd = ad;
            // Wall-clock time, used by IsAppOpenAdReady to work out the ad's age; the load
            // time-out uses engine time instead.
            appOpenAdLoadTime = engine::DateTimeNow::Utc();
            TrackDesign("LoadAds:AppOpen:Success");
            ad->OnAdPaid = [](ads::AdValue v) {
                Debug::Log("App Open ad paid " + std::to_string(v.valueMicros) + " " +
                           v.currencyCode);
            };
            ad->OnAdImpressionRecorded = [] { Debug::Log("App Open ad recorded an impression."); };
            ad->OnAdClicked = Guard([this] {
                TrackAds(AdAction::Clicked, engine::AdType::AppOpen, AdProvider::AdRova, "");
            });
            ad->OnAdFullScreenContentOpened = Guard([this] { isShowingAppOpenAd = true; });
            // The flag falls before the callback runs, so the callback sees no app-open ad on
            // screen. The next load comes last because RequestAppOpenAd destroys the ad that has
            // just closed.
            ad->OnAdFullScreenContentClosed = Guard([this] {
                isShowingAppOpenAd = false;
                SafeInvokeAppOpenAdClosed();
                RequestAppOpenAd();
            });
            // Undoes the flag that ShowAppOpenAd set in advance; otherwise a failed show would
            // block later ones. The close callback is not run, as nothing was opened.
            ad->OnAdFullScreenContentFailed = Guard([this](ads::AdError) {
                isShowingAppOpenAd = false;
                RequestAppOpenAd();
            });
        }));
}

bool MobileAdsManager::IsAppOpenAdReady() {
    // More than a query: it can start a new load when the pending one has timed out or the held ad
    // is too old, and it answers false in both cases.
    if (!IsCanRequestAdrovaAds()) return false;
    const float now = engine::Time::time();
    // With an interstitial shown at 100.0, a check at 103.0 is refused and one at 105.0 passes
    // this test. It keeps the app-open ad from following straight after another full-screen ad.
    if (now - lastInterstitialShowTime < kAppOpenAfterFullScreen ||
        now - lastRewardAdsShowTime < kAppOpenAfterFullScreen)
        return false;
    if (!appOpenAd || !appOpenAd->CanShowAd()) {
        // Mend: a load that never answered is replaced once it has timed out.
        if (isLoadingAppOpenAd && now - appOpenLoadStart_ >= AD_LOAD_TIMEOUT) RequestAppOpenAd();
        return false;
    }
    const std::int64_t age =
        engine::DateTimeNow::Utc().ToUnixMicros() - appOpenAdLoadTime.ToUnixMicros();
    // An ad exactly four hours old already counts as expired. The request destroys it and begins a
    // replacement.
    if (age >= kAppOpenMaxAgeMicros) {
        Debug::Log("App Open ad expired. Loading new ad.");
        RequestAppOpenAd();
        return false;
    }
    return true;
}

void MobileAdsManager::ShowAppOpenAd() {
    if (CanRequestAdRovaAd() && IsAppOpenAdReady() && !isShowingAppOpenAd) {
        TrackAds(AdAction::Show, engine::AdType::AppOpen, AdProvider::AdRova, "");
        TrackDesign("ShowAds:AppOpen");
        // On screen from the show: nothing else may take the screen before it opens.
        isShowingAppOpenAd = true;
        appOpenAd->Show();
        return;
    }
    Debug::Log("App Open ad is not ready or already showing.");
}

void MobileAdsManager::OnApplicationPause(bool paused) {
    // Only the return to the app matters, not the pause itself.
    if (paused) return;
    // The showing flag is tested before IsAppOpenAdReady, because that call may replace an expired
    // ad and must not do so while the ad is on screen.
    if (CanRequestAdRovaAd() && !isShowingAppOpenAd && IsAppOpenAdReady()) ShowAppOpenAd();
}

void MobileAdsManager::SetAppOpenAdsCloseCallback(AdCallback callback) {
    // Clearing first means that one close callback is held at a time; a new one replaces the old.
    AdrovaOpenAdClosed.Clear();
    AdrovaOpenAdClosed.Add(std::move(callback));
}

void MobileAdsManager::SafeInvokeAppOpenAdClosed() {
    if (AdrovaOpenAdClosed.empty()) return;
    AdrovaOpenAdClosed.onError = [](const std::string& what) {
        Debug::LogError("Error invoking AppOpenAdClosed callback: " + what);
    };
    AdrovaOpenAdClosed.Invoke();
}

// ---------------------------------------------------------------- native overlay

void MobileAdsManager::RequestNativeAd() {
    if (!IsCanRequestAdrovaAds()) return;
    // The old ad goes before the new one is requested, so RenderNativeAd does nothing until the
    // load succeeds.
    DestroyNativeAd();
    ads::AdRovaNetwork::Get().LoadNative(
        NativeAdId, {}, Option,
        Guard([this](std::shared_ptr<ads::AdRovaNativeOverlayAd> ad,
                     std::optional<ads::AdError> error) {
            if (error) {
                Debug::LogWarning("Failed to load native overlay ad: " + error->message);
                return;
            }
            if (!ad) {
                Debug::LogWarning("Native overlay ad load gave neither an ad nor an error.");
                return;
            }
            _nativeOverlayAd = ad;
        }));
}

void MobileAdsManager::DestroyNativeAd() {
    if (_nativeOverlayAd) _nativeOverlayAd->Destroy();
    _nativeOverlayAd.reset();
}

void MobileAdsManager::RenderNativeAd(engine::RectTransform* target, ads::AdPosition position) {
    if (!IsCanRequestAdrovaAds() || !_nativeOverlayAd || !target) return;
    // The camera stays null for an overlay canvas or a target without a canvas, and toScreen then
    // returns the corners unchanged. Other render modes project through the canvas camera, or the
    // main camera if none is set.
    engine::Camera* camera = nullptr;
    if (auto* canvas = target->GetComponentInParent<engine::Canvas>(true)) {
        if (canvas->renderMode != engine::RenderMode::ScreenSpaceOverlay)
            camera = canvas->worldCamera ? canvas->worldCamera.get() : engine::Camera::main();
    }
    const auto corners = target->GetWorldCorners();
    auto toScreen = [camera](const engine::Vector3& p) {
        return camera ? camera->WorldToScreenPoint(p) : p;
    };
    const engine::Vector3 bottomLeft = toScreen(corners[0]);
    const engine::Vector3 topRight = toScreen(corners[2]);
    // Fractions are cut off: a width of 320.7 becomes 320, and 0.9 becomes 0 and is rejected
    // below. Corners in reversed order give a negative size, which is rejected too.
    const int w = static_cast<int>(topRight.x - bottomLeft.x);
    const int h = static_cast<int>(topRight.y - bottomLeft.y);
    if (w < 1 || h < 1) return;  // nothing to draw over
    // The target supplies only the size; where the ad sits comes from `position`.
    _nativeOverlayAd->RenderTemplate(Style, {w, h}, position);
}

void MobileAdsManager::HideNativeAd() {
    if (!_nativeOverlayAd) return;
    Debug::Log("Hiding Native Overlay ad.");
    // The ad is kept after hiding, unlike in DestroyNativeAd, so RenderNativeAd can still use it
    // without a new load.
    _nativeOverlayAd->Hide();
}

}  // namespace game
