#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_data.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/http.h"
#include "platform/routine.h"

namespace game {

// The house-ad client: keeps one current record of each kind (full-screen and banner), taken from
// the cache in the data folder (or the scene's defaults) at start and then from the maker's ad
// server, with their images; writes each new record to the cache and reports clicks.
class VekoAdManager : public engine::Script {
  public:
    static inline engine::Ref<VekoAdManager> Instance;

    bool isChild = false;
    // The ad server (settings): plain HTTP on port 8011; with no host nothing is sent.
    std::string serverScheme = "http";
    std::string serverHost;
    int serverPort = 8011;
    long connectTimeoutMs = 10000;
    long requestTimeoutMs = 30000;
    // Links opened from the views: http, https and the store's own scheme.
    std::string storeScheme = "market";
    // What the server may send: records and images over these are refused.
    std::size_t maxRecordBytes = AdData::kMaxRecordBytes;
    engine::ImageLimits imageLimits;

    std::shared_ptr<AdData> defaultFullscreenAd;
    std::shared_ptr<AdData> defaultBannerAd;
    std::shared_ptr<AdData> cachedFullscreenAd;
    std::shared_ptr<AdData> cachedBannerAd;
    engine::Event<> OnFullscreenAdInit;
    engine::Event<> OnBannerAdInit;
    engine::Event<const std::string&> OnAdFailed;
    std::shared_ptr<AdData> fullscreenAd;
    std::shared_ptr<AdData> bannerAd;
    int LoadBannerNum = 0;
    int LoadFullscreenNum = 0;

    // What the run did, for the host's report.
    struct Stats {
        std::string fullscreenSource = "none";  // "none", "default", "cache" or "server"
        std::string bannerSource = "none";
        int clicksOk = 0;
        int clicksFailed = 0;
        int linksOpened = 0;
        int linksRefused = 0;
    } stats;

    // A successful response with an empty body is asked again at most this often per kind.
    static constexpr int kMaxEmptyRetries = 3;

    void Awake() override;
    void OnDestroy() override;

    void Initialize();
    std::string ServerBase() const;
    std::string FullscreenAdUrl() const;
    std::string BannerAdUrl() const;
    engine::Routine LoadAd(std::string url, AdType kind);
    engine::Routine PreloadAdTextures(std::shared_ptr<AdData> record);
    engine::Routine DownloadTexture(std::string path,
                                    std::function<void(std::shared_ptr<engine::Texture2D>)> done);
    void SaveAdToLocal(const AdData& record, AdType kind);
    std::shared_ptr<AdData> LoadAdFromLocal(AdType kind);
    std::string GetAdJsonPath(AdType kind) const;
    std::string GetIconPath(AdType kind) const;
    std::string GetImagePath(AdType kind) const;
    engine::Routine PostAdClick(std::string adId);
    void SendAdClick(const std::string& adId);
    // Opens an ad's link when its scheme is http, https or the store's; refuses others.
    bool OpenLink(const std::string& link);

    // Server loads and click reports still running.
    int RequestsInFlight() const {
        int n = 0;
        for (const auto& op : counts_->pending)
            n += op->isDone() ? 0 : 1;
        return n;
    }
    // Both kinds' loads from the server have ended (or never started).
    bool LoadsEnded() const { return counts_->loads == 0; }

    // Shared with the running routines, whose frames may outlive this component briefly.
    struct Counts {
        int loads = 0;
        std::vector<std::shared_ptr<engine::HttpOperation>> pending;
    };

  private:
    void FailLoad(AdType kind, const std::string& error);
    engine::Routine LoadAdBody(std::string url, AdType kind);
    std::shared_ptr<engine::HttpOperation> Send(engine::HttpRequest request);
    std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();
    int emptyRetries_[2] = {0, 0};
};

}  // namespace game
