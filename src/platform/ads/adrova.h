#pragma once

// The mobile-ads network "Adrova" as the game sees it, served by a scripted test network: every
// reply comes on the main thread, one frame after the call at the earliest.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/test_ad_script.h"
#include "platform/math/vector2.h"

namespace engine::ads {

struct AdError {
    int code = 0;
    std::string message;
};

struct AdRequest {};

struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
    bool tagForChildDirectedTreatment = false;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize Banner() { return {}; }
};
struct AdValue {
    long long valueMicros = 0;
    std::string currencyCode;
};
struct Reward {
    double amount = 1;
    std::string type = "coins";
};

class AdRovaNetwork;

// Interstitial and rewarded ads: one object per load.
class AdRovaFullScreenAd : public TestAd {
  public:
    bool CanShowAd() const;
    void Show(std::function<void(Reward)> onReward = {});
    // The player taps the ad on screen.
    void Click();

    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(AdError)> OnAdFullScreenContentFailed;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdClicked;
    std::function<void(AdValue)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;

    AdFormat format() const { return format_; }
    bool showing() const { return showing_; }

  private:
    friend class AdRovaNetwork;
    AdFormat format_ = AdFormat::Interstitial;
    AdCallScript script_;
    bool shown_ = false;
    bool showing_ = false;
};

using AdRovaInterstitialAd = AdRovaFullScreenAd;
using AdRovaRewardedAd = AdRovaFullScreenAd;
using AdRovaAppOpenAd = AdRovaFullScreenAd;

class AdRovaBannerView : public TestAd {
  public:
    AdRovaBannerView(std::string unitId, AdSize size, AdPosition position);
    void LoadAd(AdRequest request);
    void Show();
    void Hide();

    std::function<void()> OnBannerAdLoaded;
    std::function<void(AdError)> OnBannerAdLoadFailed;
    std::function<void()> OnAdClicked;

    bool visible() const { return visible_; }
    AdPosition position() const { return position_; }

  private:
    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false;
    bool visible_ = false;
};

struct NativeAdOptions {
    enum class MediaAspectRatio { Any, Landscape, Portrait, Square };
    enum class AdChoicesPlacement { TopLeft, TopRight, BottomLeft, BottomRight };
    MediaAspectRatio mediaAspectRatio = MediaAspectRatio::Any;
    AdChoicesPlacement adChoicesPlacement = AdChoicesPlacement::TopRight;
};
struct NativeTemplateStyle {
    std::string templateId = "medium";
};

class AdRovaNativeOverlayAd : public TestAd {
  public:
    void RenderTemplate(const NativeTemplateStyle& style, AdSize size, AdPosition position);
    void Hide();

    bool visible() const { return visible_; }
    AdSize renderedSize() const { return size_; }
    AdPosition renderedPosition() const { return position_; }

  private:
    bool visible_ = false;
    AdSize size_{0, 0};
    AdPosition position_ = AdPosition::BottomLeft;
};

// The network: start-up, configuration, loads, and the consent service.
class AdRovaNetwork : public TestAdNetworkBase {
  public:
    static constexpr int kRank = kRankAdRova;
    static AdRovaNetwork& Get();

    void SetRaiseAdEventsOnMainThread(bool on) { raiseOnMainThread = on; }
    void SetRequestConfiguration(RequestConfiguration config) {
        requestConfiguration = std::move(config);
    }
    // `onComplete` runs when the start ends (the status is not given: the game does not read it).
    void Initialize(std::function<void()> onComplete);
    bool initializeRequested = false;
    bool raiseOnMainThread = false;
    RequestConfiguration requestConfiguration;

    using FullScreenLoaded =
        std::function<void(std::shared_ptr<AdRovaFullScreenAd>, std::optional<AdError>)>;
    void LoadInterstitial(const std::string& unitId, AdRequest request, FullScreenLoaded done);
    void LoadRewarded(const std::string& unitId, AdRequest request, FullScreenLoaded done);
    void LoadAppOpen(const std::string& unitId, AdRequest request, FullScreenLoaded done);
    void LoadNative(
        const std::string& unitId, AdRequest request, NativeAdOptions options,
        std::function<void(std::shared_ptr<AdRovaNativeOverlayAd>, std::optional<AdError>)> done);

    // The full-screen ad on screen, if any (tests and the host close or click it).
    std::shared_ptr<AdRovaFullScreenAd> Showing() const { return showing_.lock(); }
    // Closes the ad on screen at once (a player leaving it early).
    void CloseShowing();

    // Consent service: what the game asks before it may request ads.
    struct ConsentScript {
        std::optional<AdError> updateError;
        std::optional<AdError> formError;
        bool canRequestAds = true;
    } consent;
    struct ConsentRequestParameters {
        bool debugGeographyEea = false;
        std::vector<std::string> testDeviceHashedIds;
    };
    void UpdateConsentInfo(ConsentRequestParameters params,
                           std::function<void(std::optional<AdError>)> done);
    bool CanRequestAds() const { return consent.canRequestAds; }
    void LoadAndShowConsentFormIfRequired(std::function<void(std::optional<AdError>)> done);
    ConsentRequestParameters lastConsentRequest;
    int consentUpdates = 0;

  private:
    friend class AdRovaFullScreenAd;
    friend class AdRovaBannerView;
    friend class AdRovaNativeOverlayAd;
    void LoadFullScreen(AdFormat f, FullScreenLoaded done);
    std::weak_ptr<AdRovaFullScreenAd> showing_;
};

}  // namespace engine::ads
