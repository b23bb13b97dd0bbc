#pragma once

#include <memory>
#include <string>

#include "ads/ad_data.h"
#include "ads/mobile_ads_manager.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math/rect.h"
#include "platform/ui/ui_types.h"

namespace engine {
class Image;
class Text;
class RectTransform;
}  // namespace engine

namespace game {

// The full-screen house-ad view: the big picture, the app's icon and name, close and open.
class VekoFullscreenAdsUI : public engine::Script {
  public:
    engine::Ref<engine::Image> FullscreenAdImage;
    engine::Ref<engine::Image> IconImage;
    engine::Ref<engine::Text> AppNameText;
    std::string adLink;
    std::string adId;
    engine::Rect CanvasRect;

    void InitAd(const AdData& record);
    void CloseAd();
    void OpenAds();
};

// The banner house-ad view: icon and name in a strip at the top or the bottom of the screen.
class VekoBannerAdsUI : public engine::Script {
  public:
    engine::Ref<engine::RectTransform> bannerRect;
    engine::Ref<engine::Transform> bannerContent;
    engine::Rect CanvasRect;
    engine::Ref<engine::Image> IconImage;
    engine::Ref<engine::Text> AppNameText;
    std::string adLink;
    std::string adId;

    void InitAd(const AdData& record);
    // The view's own close button: switches the strip off and drops a view kept from before.
    void CloseAd();
    void OpenAds();
};

// Starts the house-ad client, builds a hidden view for each new record, switches on the buttons
// that offer the ads, and shows or hides the views for those buttons. Kept across scene loads.
class VekoAdUIManager : public engine::Script {
  public:
    static inline engine::Ref<VekoAdUIManager> Instance;

    engine::Ref<engine::Transform> parentCanvas;
    engine::Ref<engine::GameObject> ShowFullAdsBtn;
    engine::Ref<engine::GameObject> ShowBannerUpperAdsBtn;
    engine::Ref<engine::GameObject> ShowBannerLowerAdsBtn;
    AdCallback FullscreenAdClosed;
    engine::Ref<engine::GameObject> PreviousFullscreenAd;
    engine::Ref<engine::GameObject> PreviousBannerAd;
    engine::Ref<engine::GameObject> currentFullscreenAd;
    engine::Ref<engine::GameObject> currentBannerAdPrefab;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnFullScreenInit();
    void OnBannerInit();
    void ShowFullscreenAd();
    void HideFullscreenAd();
    void ShowUpperBanner();
    void ShowLowerBanner();
    void ShowBannerAd(engine::TextAnchor anchor);
    void HideBannerAd();
    bool IsFullscreenLoad() const { return static_cast<bool>(currentFullscreenAd); }
    bool IsBannerLoad() const { return static_cast<bool>(currentBannerAdPrefab); }
    // A full-screen view (current or kept from before) is on screen.
    bool FullscreenViewUp() const;

    static bool Portrait();
    // The template a full-screen record is shown with; empty when it has no picture.
    static std::string FullscreenTemplateFor(const AdData& record, bool portrait);

  private:
    engine::GameObject* ReplaceView(engine::GameObject* original,
                                    engine::Ref<engine::GameObject>& current,
                                    engine::Ref<engine::GameObject>& previous);
    static void HideViews(engine::Ref<engine::GameObject>& current,
                          engine::Ref<engine::GameObject>& previous);
    engine::Subscription fullscreenInit_;
    engine::Subscription bannerInit_;
};

// The rectangle of the canvas that holds a view (zero when none).
engine::Rect HoldingCanvasRect(const engine::Component* view);

}  // namespace game
