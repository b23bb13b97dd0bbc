#pragma once

#include <memory>
#include <string>

#include "platform/ads/adrova.h"
#include "platform/ads/mediora.h"
#include "platform/analytics.h"
#include "platform/callback.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/per_run.h"
#include "platform/routine.h"
#include "platform/ui/ui_types.h"

namespace engine {
class LocalizeParams;
class RectTransform;
}  // namespace engine

namespace game {

enum class AdProvider { AdRova = 0, Mediora = 1 };
// "Adrova" or "Mediora", as analytics names them.
const char* AdProviderName(AdProvider p);

// An operation a screen hands to the ad manager; it is skipped, with a log line, when the object
// it belongs to has been destroyed by the time the ad ends.
using AdCallback = engine::Callback<>;

// The one service through which the game shows the two outside networks' ads: a full-screen
// interstitial or rewarded ad by a fixed provider schedule, banners in a top or bottom slot, the
// app-open ad and the native overlay ad. Kept across scene loads.
class MobileAdsManager : public engine::Script {
  public:
    static constexpr int AD_CYCLE_TOTAL = 10;
    static constexpr int AD_CYCLE_MEDIORA_COUNT = 3;
    static constexpr int AD_MAX_RETRY = 3;
    static constexpr float AD_RETRY_DELAY = 30.0f;
    static constexpr float AD_LOAD_TIMEOUT = 60.0f;
    static constexpr float INTERSTITIAL_SHOW_INTERVAL = 10.0f;

    static inline engine::Ref<MobileAdsManager> Instance;
    // Whether this build uses the mobile-ads network (a setting; on by default).
    static inline engine::PerRun<bool> IsAdRovaEnabledApp{true};
    static bool AdRovaAdsBlocked() { return !IsAdRovaEnabledApp.get(); }
    static bool CanRequestAdRovaAd() { return !AdRovaAdsBlocked(); }

    engine::Ref<engine::GameObject> adPanel;
    engine::Ref<engine::GameObject> adCountdownPanel;
    engine::Ref<engine::LocalizeParams> WaitAdsTime;
    std::string BannerId = "adrova-banner-test";
    std::string InterstitalId = "adrova-interstitial-test";
    std::string RewardAdId = "adrova-rewarded-test";
    std::string NativeAdId = "adrova-native-test";
    std::string AppOpenAdId = "adrova-appopen-test";
    std::string NextSceneName;
    std::string today = "2024/12/03";
    engine::DateTime todayDate{2024, 12, 3};
    int adrovaAdsDelayTime = 0;
    int adsBannerDelayTime = 0;
    int medioraAdsDelayTime = 0;
    int interstitialShowCount = 0;
    int rewardedShowCount = 0;
    AdProvider nextInterstitialProvider = AdProvider::AdRova;
    AdProvider nextRewardedProvider = AdProvider::AdRova;
    bool _adrovaInitDone = false;
    bool _medioraInitDone = false;
    bool _consentFlowCompleted = false;
    bool _adrovaInitStarted = false;
    bool _medioraInitStarted = false;
    std::shared_ptr<engine::ads::AdRovaBannerView> bannerViewTop;
    std::shared_ptr<engine::ads::AdRovaBannerView> bannerViewDown;
    bool _AdrovaUpperBannerReady = false;
    bool _AdrovaBottomBannerReady = false;
    std::shared_ptr<engine::ads::AdRovaInterstitialAd> interstitial;
    AdCallback AdrovaInterstitialClosed;
    float beforeTime = 0;
    bool IsInterstitialLoading = false;
    int _adrovaInterstitialRetryCount = 0;
    std::shared_ptr<engine::ads::AdRovaRewardedAd> rewardedAd;
    AdCallback AdrovaRewardAdClosed;
    AdCallback AdrovaRewardAdComplated;
    float beforeRewardAdTime = 0;
    bool IsRewardAdLoading = false;
    int _adrovaRewardedRetryCount = 0;
    engine::ads::NativeAdOptions Option;
    engine::ads::NativeTemplateStyle Style;
    std::shared_ptr<engine::ads::AdRovaNativeOverlayAd> _nativeOverlayAd;
    std::shared_ptr<engine::ads::AdRovaAppOpenAd> appOpenAd;
    bool isLoadingAppOpenAd = false;
    bool isShowingAppOpenAd = false;
    engine::DateTime appOpenAdLoadTime;
    engine::CallbackList<> AdrovaOpenAdClosed;
    std::string pendingSceneTag;
    std::string _medioraAppKey = "7c1e9b0d2";
    std::string _medioraBannerAdUnitId = "mediora-banner-test";
    std::string _medioraInterstitialAdUnitId = "mediora-interstitial-test";
    std::string _medioraRewardAdUnitId = "mediora-rewarded-test";
    std::shared_ptr<engine::ads::MedioraBannerAd> medioraTopBannerAd;
    std::shared_ptr<engine::ads::MedioraBannerAd> medioraBottomBannerAd;
    std::shared_ptr<engine::ads::MedioraRewardedAd> medioraRewardedAd;
    bool _MedioraTopBannerAdReady = false;
    bool _MedioraBottomBannerAdReady = false;
    bool _MedioraInterstitialAdReady = false;
    std::shared_ptr<engine::ads::MedioraInterstitialAd> medioraInterstitialAd;
    AdCallback medioraInterstitialClosedCallback;
    int _medioraInterstitialRetryCount = 0;
    bool _MedioraRewardAdReady = false;
    AdCallback RewardedCompletedCallBack;
    AdCallback RewardedClosedCallBack;
    int _medioraRewardedRetryCount = 0;
    bool showBannerTop = false;
    bool showBannerDown = false;
    int currentBanner = 0;
    float lastInterstitialShowTime = -120;
    float lastRewardAdsShowTime = -120;
    // The build's three test devices (a setting).
    std::vector<std::string> testDeviceIds = {"test-device-1", "test-device-2", "test-device-3"};

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // ---- full-screen ads
    bool IsInterstitialReady();
    void ShowInterstitial(AdCallback onClose = {});
    void ShowInterstitialAds(const std::string& nextScene);
    bool IsRewardAdReady();
    void ShowRewardedAd(AdCallback onComplete, AdCallback onClose = {});
    void ShowRewardedAdWithCoundownPanel(AdCallback callback);
    void ShowInterstitialWithCoundownPanel(AdCallback callback);
    void StartConsentFlow();

    // ---- banners, app-open and native ads
    void ShowBannerAds(engine::TextAnchor anchor);
    void HideBannerAds();
    bool IsAppOpenAdReady();
    void ShowAppOpenAd();
    void SetAppOpenAdsCloseCallback(AdCallback callback);
    void RenderNativeAd(engine::RectTransform* target, engine::ads::AdPosition position);
    void HideNativeAd();

    // ---- internal steps (public for the tests that drive them)
    AdProvider GetScheduledProvider(int showCount) const;
    void LoadNextInterstitial();
    void LoadNextRewarded();
    void RequestInterstitial();
    void RequestRewardedAd();
    void CreateMedioraInterstitial();
    void CreateMedioraRewarded();
    void RetryLoadAdrovaInterstitial();
    void RetryLoadAdrovaRewarded();
    void RetryLoadMedioraInterstitial();
    void RetryLoadMedioraRewarded();
    void RetryCreateMedioraInterstitial();
    void RetryCreateMedioraRewarded();
    bool IsAdrovaInterstitialReady();
    bool IsAdrovaRewardedAdReady();
    bool IsMedioraInterstitialAdReady();
    bool IsMedioraRewardAdReady();
    bool TryShowInterstitialByProvider(AdProvider provider, AdCallback closeCallback,
                                       const std::string& sceneName, bool isSceneTransition);
    bool TryShowRewardedByProvider(AdProvider provider, AdCallback complateCallback,
                                   AdCallback closeCallback);
    void ShowAdPanel();
    void HideAdPanel();
    bool IsAdult();
    bool IsCanRequestAdrovaAds() const;
    bool IsCanRequestAdsBanner() const;
    bool IsCanRequestMedioraAds() const;
    bool ChildDirectedTag();
    void HandleInitCompleteAction();
    void OnMedioraInitSuccess();
    void OnMedioraInitFailed(const std::string& error);
    void InitmedioraAds();
    void InitSdksAfterConsent();
    void OnSceneLoaded(const std::string& scene);
    void RequestBannerTop();
    void RequestBannerDown();
    void LoadMedioraTopBanner();
    void LoadMedioraBottomBanner();
    void LoadCurrentMedioraBannerIfNeeded();
    void UpdateBannerDisplay();
    void HideAllBanner();
    void HideMedioraBannerAd();
    void RequestAppOpenAd();
    void SafeInvokeAppOpenAdClosed();
    void RequestNativeAd();
    void DestroyNativeAd();
    engine::Routine Countdown(AdCallback callback, bool rewarded);
    // Whether the countdown panel or the full-screen panel is up, or an app-open ad is on screen.
    bool FullScreenAdUp() const;

  private:
    void StartAdRova();
    void OnAdrovaInterstitialClosed(bool failed);
    void OnAdrovaRewardedClosed(bool failed);
    void OnMedioraInterstitialClosed(bool failed);
    void OnMedioraRewardedClosed(bool failed);
    void OnInterstitialClosed();
    void MedioraInterstitialClosed();
    void ApplyRequestConfiguration();
    void TrackDesign(const std::string& id);
    void TrackAds(engine::AdAction action, engine::AdType type, AdProvider provider,
                  const std::string& placement);
    // Whether that network could start a full-screen load now (started, in use, gate open).
    bool CanLoadOn(AdProvider provider) const;
    // A handler that runs only while this manager lives.
    template <class F>
    auto Guard(F f) {
        return [self = engine::Ref<MobileAdsManager>(this), f = std::move(f)](auto&&... args) {
            if (self) f(std::forward<decltype(args)>(args)...);
        };
    }

    engine::Subscription sceneLoaded_;
    // Load serials: a reply to a load that a later one superseded is destroyed unused.
    int interstitialSerial_ = 0;
    int rewardedSerial_ = 0;
    int appOpenSerial_ = 0;
    float appOpenLoadStart_ = 0;
    bool duplicate_ = false;
};

// The live ad manager, or none: callers skip the ad call then.
inline MobileAdsManager* AdService() {
    return MobileAdsManager::Instance.get();
}

}  // namespace game
