#pragma once

// The mediation network "Mediora" as the game sees it, served by a scripted test network: events
// arrive on the main thread, one frame after the call at the earliest.

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/test_ad_script.h"

namespace engine::ads {

struct MedioraError {
    int code = 0;
    std::string message;
};

// Interstitial and rewarded ads: one object per ad-unit, loaded again for each new ad.
class MedioraFullScreenAd : public TestAd {
  public:
    MedioraFullScreenAd(std::string unitId, bool rewarded);
    void LoadAd();
    bool IsAdReady() const { return ready_ && !destroyed(); }
    void ShowAd();
    // The player taps the ad on screen.
    void Click();

    std::function<void()> OnAdLoaded;
    std::function<void(MedioraError)> OnAdLoadFailed;
    std::function<void(MedioraError)> OnAdDisplayFailed;
    std::function<void()> OnAdDisplayed;
    std::function<void()> OnAdClosed;
    std::function<void()> OnAdClicked;
    std::function<void(double amount, std::string name)> OnAdRewarded;

    bool showing() const { return showing_; }
    AdFormat format() const { return rewarded_ ? AdFormat::Rewarded : AdFormat::Interstitial; }

  private:
    friend class MedioraNetwork;
    std::string unitId_;
    bool rewarded_;
    bool ready_ = false;
    bool showing_ = false;
    AdCallScript script_;
};

using MedioraInterstitialAd = MedioraFullScreenAd;
using MedioraRewardedAd = MedioraFullScreenAd;

struct MedioraBannerConfig {
    enum class Position { TopCenter, BottomCenter };
    int width = 320;
    int height = 50;
    Position position = Position::BottomCenter;
    bool displayOnLoad = false;
    bool respectSafeArea = false;
};

class MedioraBannerAd : public TestAd {
  public:
    MedioraBannerAd(std::string unitId, MedioraBannerConfig config);
    void LoadAd();
    void ShowAd();
    void HideAd();

    std::function<void()> OnAdLoaded;
    std::function<void(MedioraError)> OnAdLoadFailed;
    std::function<void()> OnAdClicked;

    bool visible() const { return visible_; }
    const MedioraBannerConfig& config() const { return config_; }

  private:
    std::string unitId_;
    MedioraBannerConfig config_;
    bool loaded_ = false;
    bool visible_ = false;
};

class MedioraNetwork : public TestAdNetworkBase {
  public:
    static constexpr int kRank = kRankMediora;
    static MedioraNetwork& Get();

    // Starts the network; one of the two events follows.
    void Init(const std::string& appKey, const std::string& userId);
    std::function<void()> OnInitSuccess;
    std::function<void(MedioraError)> OnInitFailed;
    std::string appKey;
    std::string userId;
    int initCalls = 0;

    // The full-screen ad on screen, if any.
    std::shared_ptr<MedioraFullScreenAd> Showing() const { return showing_.lock(); }
    void CloseShowing();

  private:
    friend class MedioraFullScreenAd;
    std::weak_ptr<MedioraFullScreenAd> showing_;
};

}  // namespace engine::ads
