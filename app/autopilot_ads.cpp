// The host's ads: scripts both test networks from --ads, points the house ads at --ad-server,
// tells the scheduler when a full-screen ad is up, and plays the ad calls a person's run would
// see: the bottom banner in each game scene, a full-screen ad every 20 s from second 30
// (alternately an interstitial and a rewarded ad after its countdown), the calendar jump of
// --pause-at, and one visit that taps the house ads' offers. The callbacks grant nothing; the
// report counts them.

#include <chrono>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "autopilot_ads.h"

#include "ads/ad_settings.h"
#include "ads/mobile_ads_manager.h"
#include "ads/veko_ad_manager.h"
#include "ads/veko_ad_views.h"
#include "full_screen_ad.h"
#include "host_clock.h"
#include "platform/ads/adrova.h"
#include "platform/ads/mediora.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "scheduler.h"
#include "tap.h"

namespace host {
namespace {

using engine::ads::AdFormat;
using engine::ads::AdNetworkScript;
using game::MobileAdsManager;
using game::VekoAdManager;
using game::VekoAdUIManager;

constexpr const char* kModule = "ads";
constexpr double kFirstSlot = 30, kSlotEvery = 20;
constexpr double kHouseVisitFrom = 20, kHouseLoadWait = 30, kInFlightWait = 5;

AdNetworkScript ScriptFor(const std::string& v) {
    if (v == "nofill") return AdNetworkScript::NoFill();
    if (v == "silent") return AdNetworkScript::Silent();
    if (v == "nostart") return AdNetworkScript::NoStart();
    return AdNetworkScript::Default();
}

struct State {
    engine::Subscription sceneLoaded;
    std::int64_t bannerFrame = -1;  // frame after a game-scene load, when the banner is due
    int nextSlot = 0;               // next full-screen slot (30 s, 50 s, ...)
    int pendingSlot = -1;           // a slot that fell due and waits for a quiet moment
    bool paused = false;
    int rewardsPaid = 0;
    bool houseVisitRunning = false;
    int housePhase = 0;
    std::chrono::steady_clock::time_point wallStart = std::chrono::steady_clock::now();
};

engine::GameObject* Child(engine::GameObject* view, const char* name) {
    if (!view) return nullptr;
    engine::Transform* t = view->transform()->Find(name);
    return t ? t->gameObject() : nullptr;
}

bool Showing(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeInHierarchy();
}

nlohmann::json NetworkJson(const engine::ads::TestAdNetworkBase& net) {
    nlohmann::json j = {{"started", net.started}};
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen,
                       AdFormat::Banner, AdFormat::Native}) {
        const auto& c = net.counts(f);
        nlohmann::json counts = {{"loads", c.loads}, {"fills", c.fills}, {"failures", c.failures}};
        if (f == AdFormat::Native) {
            counts["renders"] = c.renders;
        } else {
            counts["shows"] = c.shows;
        }
        j[engine::ads::ToString(f)] = counts;
    }
    return j;
}

// One tap a step: the full-screen offer, its open target and close; then the same three of the
// upper banner. An offer that does not show is skipped with what follows it.
void HouseVisitStep(State& s, VisitStep& v) {
    VekoAdUIManager* views = VekoAdUIManager::Instance.get();
    while (views && s.housePhase < 6) {
        const bool full = s.housePhase < 3;
        const int step = s.housePhase % 3;
        const int phase = s.housePhase++;
        if (step == 0) {
            const engine::Ref<engine::GameObject>& offer =
                full ? views->ShowFullAdsBtn : views->ShowBannerUpperAdsBtn;
            if (!Showing(offer)) {
                s.housePhase = phase + 3;  // not offered: nothing of it to tap
                continue;
            }
            Tap(kModule, offer.get());
            return;
        }
        engine::GameObject* view =
            full ? views->currentFullscreenAd.get() : views->currentBannerAdPrefab.get();
        const char* name = step == 1 ? "OpenTarget" : "Close";
        engine::GameObject* control =
            full ? Child(view, name) : Child(view, (std::string("Content/") + name).c_str());
        if (control && control->activeInHierarchy()) {
            Tap(kModule, control);
            if (s.housePhase < 6) return;
        }
    }
    v.Finish();
}

void InstallAds(ModuleContext& m) {
    const Options& o = m.options;
    auto s = std::make_shared<State>();

    engine::ads::AdRovaNetwork::Get().script = ScriptFor(o.adsAdrova);
    engine::ads::MedioraNetwork::Get().script = ScriptFor(o.adsMediora);
    // The content reads this one shared settings asset when the boot scene builds.
    if (auto settings = engine::Resources::Load<game::AdSettings>("Ads/AdSettings")) {
        if (o.adsAdrova == "off") settings->adrovaEnabled = false;
        if (!o.adServerHost.empty()) {
            settings->houseAdHost = o.adServerHost;
            settings->houseAdPort = o.adServerPort;
        }
    }

    AddFullScreenAdTest("mobileAds", [] {
        const MobileAdsManager* ads = MobileAdsManager::Instance.get();
        return ads && ads->FullScreenAdUp();
    });
    // The house-ad visit works the view it opened; for everyone else it covers the screen.
    AddFullScreenAdTest("houseAdView", [s] {
        const VekoAdUIManager* views = VekoAdUIManager::Instance.get();
        return views && views->FullscreenViewUp() && !s->houseVisitRunning;
    });

    s->sceneLoaded = engine::SceneManager::sceneLoaded().Subscribe([s](const std::string& scene) {
        if (scene.rfind("Scenes/Scene_", 0) == 0) s->bannerFrame = engine::Time::frameCount() + 1;
    });

    Scheduler& scheduler = m.scheduler;
    m.scheduler.AddVisit({.module = kModule,
                          .name = "houseAds",
                          .scene = "",
                          .due =
                              [s] {
                                  const VekoAdManager* client = VekoAdManager::Instance.get();
                                  if (!client || HostSeconds() < kHouseVisitFrom) return false;
                                  const double wall =
                                      std::chrono::duration<double>(
                                          std::chrono::steady_clock::now() - s->wallStart)
                                          .count();
                                  return client->LoadsEnded() || wall >= kHouseLoadWait;
                              },
                          .step =
                              [s](VisitStep& v) {
                                  s->houseVisitRunning = true;
                                  HouseVisitStep(*s, v);
                              },
                          .limitSeconds = 20,
                          .ended = [s](VisitOutcome) { s->houseVisitRunning = false; }});

    m.AddAfterFrame([s, &scheduler, &o] {
        // While a house-ad request is out, step at the pace of real time.
        if (const VekoAdManager* client = VekoAdManager::Instance.get();
            client && client->RequestsInFlight() > 0)
            engine::HttpClient::Get().Wait(16);

        const double now = HostSeconds();
        // A slot that is still waiting when the next one comes is passed over.
        while (now >= kFirstSlot + kSlotEvery * s->nextSlot)
            s->pendingSlot = s->nextSlot++;

        if (!AdCallsMayStart(scheduler)) return;
        MobileAdsManager* ads = MobileAdsManager::Instance.get();
        if (o.pauseAt && !s->paused && now >= *o.pauseAt) {
            s->paused = true;
            engine::Engine& e = engine::Engine::Current();
            e.Pause(true);
            e.clock().Advance(static_cast<std::int64_t>(o.pauseSeconds * 1e6));
            e.Pause(false);
            return;
        }
        if (!ads) return;
        if (s->bannerFrame >= 0 && engine::Time::frameCount() >= s->bannerFrame) {
            s->bannerFrame = -1;
            if (ads->currentBanner == 0) ads->ShowBannerAds(engine::TextAnchor::LowerCenter);
        }
        if (s->pendingSlot < 0) return;
        if (s->pendingSlot % 2 == 0) {
            if (!ads->IsInterstitialReady()) return;
            ads->ShowInterstitial();
        } else {
            if (!ads->IsRewardAdReady()) return;
            ads->ShowRewardedAdWithCoundownPanel([s] { ++s->rewardsPaid; });
        }
        s->pendingSlot = -1;
    });

    // Requests still out (a click report) end before the report, 5 s at most.
    m.AddBeforeReport([] {
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(kInFlightWait);
        engine::Engine& e = engine::Engine::Current();
        while (VekoAdManager::Instance && VekoAdManager::Instance->RequestsInFlight() > 0 &&
               std::chrono::steady_clock::now() < end) {
            engine::HttpClient::Get().Wait(16);
            e.Step(16667);
        }
    });

    m.AddReportSection(kModule, [s] {
        nlohmann::json j;
        j["adrova"] = NetworkJson(engine::ads::AdRovaNetwork::Get());
        j["mediora"] = NetworkJson(engine::ads::MedioraNetwork::Get());
        j["rewardsPaid"] = s->rewardsPaid;
        nlohmann::json house = {{"fullscreen", {{"source", "none"}, {"view", false}}},
                                {"banner", {{"source", "none"}, {"view", false}}},
                                {"clicks", {{"ok", 0}, {"failed", 0}}},
                                {"linksOpened", 0},
                                {"linksRefused", 0}};
        if (const VekoAdManager* client = VekoAdManager::Instance.get()) {
            house["fullscreen"]["source"] = client->stats.fullscreenSource;
            house["banner"]["source"] = client->stats.bannerSource;
            house["clicks"] = {{"ok", client->stats.clicksOk},
                               {"failed", client->stats.clicksFailed}};
            house["linksOpened"] = client->stats.linksOpened;
            house["linksRefused"] = client->stats.linksRefused;
        }
        if (const VekoAdUIManager* views = VekoAdUIManager::Instance.get()) {
            house["fullscreen"]["view"] = views->IsFullscreenLoad();
            house["banner"]["view"] = views->IsBannerLoad();
        }
        j["houseAds"] = house;
        j["taps"] = TapsJson(kModule);
        return j;
    });
}

}  // namespace

bool AdCallsMayStart(const Scheduler& scheduler) {
    return scheduler.Idle() && !FullScreenAdUp();
}

HOST_MODULE("ads", InstallAds);

}  // namespace host
