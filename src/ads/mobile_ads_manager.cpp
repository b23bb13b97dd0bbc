/*
 * Preloads and shows interstitial and rewarded ads from two networks, mixed in a repeating
 * ten-show cycle. Awake keeps one manager and starts the networks; each successful start sets a
 * done flag that loading requires, then runs LoadNextInterstitial and LoadNextRewarded, which pick
 * a provider and load an ad unless one is ready. A show call tries that provider, then the other,
 * stores the callbacks and raises the panel; the ad's close or failure event tidies up and loads
 * the next ad. Calendar gates hold back loads and shows until a set date. Handlers given to the
 * networks go through Guard, so late replies do nothing once the manager is gone.
 */
#include "ads/mobile_ads_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/analytics_manager.h"
#include "platform/application.h"
#include "platform/camera.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/next_frame.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace game {

using engine::AdAction;
using engine::Debug;
namespace ads = engine::ads;

namespace {

// Only under these application identifiers does the player's age decide the child-directed tag;
// ChildDirectedTag returns false for the rest.
constexpr const char* kAppIds[] = {"com.quillfen.perivane", "com.quillfen.lumo"};

// The index wraps, so month 0 reads as December and month 13 as January. Century years are leap
// only when divisible by 400: February has 29 days in 2000 but 28 in 1900.
int DaysIn(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[(month - 1 + 12) % 12];
}

// Works as a plain swap because the enum has exactly two values; a third provider would need a
// real fallback order here and in the callers.
AdProvider Other(AdProvider p) {
    return p == AdProvider::AdRova ? AdProvider::Mediora : AdProvider::AdRova;
}

float GameTime() {
    return engine::Time::time();
}

// "yyyy/MM/dd" in the invariant culture.
std::optional<engine::DateTime> ParseReferenceDate(const std::string& text) {
    int y = 0, m = 0, d = 0;
    char s1 = 0, s2 = 0;
    // All five fields must be read and both separators must be slashes, so "2024-12-03" gives
    // nullopt although its numbers parse.
    if (std::sscanf(text.c_str(), "%4d%c%2d%c%2d", &y, &s1, &m, &s2, &d) != 5 || s1 != '/' ||
        s2 != '/')
        return std::nullopt;
    const engine::DateTime date{y, m, d};
    // sscanf only checks the shape, so the date is formatted and parsed back, and one that does
    // not survive that trip is rejected.
    if (!engine::DeviceCulture::ParseDateTime(engine::DeviceCulture::FormatDateTime(date)))
        return std::nullopt;
    return date;
}

}  // namespace

// The result is built into analytics event ids such as "ShowAds:MedioraInterstitial:Other", so
// changing the spelling changes the ids that are reported.
const char* AdProviderName(AdProvider p) {
    return p == AdProvider::AdRova ? "Adrova" : "Mediora";
}

// ---------------------------------------------------------------- creation

void MobileAdsManager::Awake() {
    // Must run before either network starts, because the calendar gates compute their opening day
    // from todayDate. On a parse failure the member's initial value stays in force.
    if (auto parsed = ParseReferenceDate(today)) {
        todayDate = *parsed;
    } else {
        Debug::LogWarning("[MobileAdsManager] reference date '" + today +
                          "' is not yyyy/MM/dd; the calendar gates use 2024/12/03");
    }
    int live = 0;
    // The search can find this object too, so one live manager is the normal count and only a
    // higher one means a duplicate.
    for (auto* m : engine::FindObjectsOfType<MobileAdsManager>())
        if (m->isActiveAndEnabled()) ++live;
    // A duplicate leaves before touching Instance or the networks, so the surviving manager keeps
    // its state and nothing is started on behalf of the copy.
    if (live > 1 || (Instance && Instance.get() != this)) {
        duplicate_ = true;
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
    Instance = this;
    if (CanRequestAdRovaAd()) StartAdRova();
    // Set before the start call so that InitSdksAfterConsent sees the start as already made and
    // does not repeat it.
    _medioraInitStarted = true;
    InitmedioraAds();
    sceneLoaded_ = engine::SceneManager::sceneLoaded().Subscribe(
        Guard([this](const std::string& scene) { OnSceneLoaded(scene); }));
}

void MobileAdsManager::OnDestroy() {
    // A destroyed duplicate also gets here; the comparison stops it from clearing the reference to
    // the manager that stays.
    if (Instance.get() == this) Instance = nullptr;
}

void MobileAdsManager::StartAdRova() {
    _adrovaInitStarted = true;
    auto& net = ads::AdRovaNetwork::Get();
    // The ad handlers switch panels and load scenes, so their events have to arrive on the main
    // thread. This and the request configuration are set before Initialize, ahead of the first
    // load.
    net.SetRaiseAdEventsOnMainThread(true);
    ApplyRequestConfiguration();
    net.Initialize(Guard([this] { HandleInitCompleteAction(); }));
}

void MobileAdsManager::ApplyRequestConfiguration() {
    ads::RequestConfiguration config;
    config.testDeviceIds.push_back("EMULATOR");
    for (const auto& id : testDeviceIds)
        config.testDeviceIds.push_back(id);
    config.tagForChildDirectedTreatment = ChildDirectedTag();
    ads::AdRovaNetwork::Get().SetRequestConfiguration(std::move(config));
}

// True only for a listed application whose player is not an adult by IsAdult. It is read once per
// StartAdRova, so a birthday stored later does not alter a configuration already applied.
bool MobileAdsManager::ChildDirectedTag() {
    const std::string& id = engine::Application::identifier();
    for (const char* app : kAppIds)
        if (id == app) return !IsAdult();
    return false;
}

// Adult means at least 18 full years. A missing or unreadable birthday counts as adult, which
// makes ChildDirectedTag false.
bool MobileAdsManager::IsAdult() {
    const std::string text = engine::Prefs::GetString("PlayerBirthday", "");
    if (text.empty()) return true;
    const auto birth = engine::DeviceCulture::ParseDateTime(text);
    if (!birth) {
        Debug::LogWarning("[MobileAdsManager] PlayerBirthday '" + text +
                          "' is not a date in MM/dd/yyyy HH:mm:ss; counted as missing");
        return true;
    }
    const engine::DateTime now = engine::DateTimeNow::Today();
    // The year difference is one too high until the birthday has passed. Born 2006/07/15 and today
    // 2024/03/10: the difference is 18, today moved back is 2006/03/10, the birth date is later,
    // so the age becomes 17 and the result is false.
    int age = now.year - birth->year;
    // Born after today moved back by that many years: the birthday has not come yet.
    const engine::DateTime back{now.year - age, now.month,
                                std::min(now.day, DaysIn(now.year - age, now.month))};
    if (birth->Date() > back) --age;
    return age > 17;
}

void MobileAdsManager::HandleInitCompleteAction() {
    if (!CanRequestAdRovaAd()) return;
    // The work is put off to the next frame instead of running inside the network's own completion
    // callback.
    engine::NextFrameActions::Run(Guard([this] {
        // Has to come before the load calls below: CanLoadOn and the AdRova branches of
        // LoadNextInterstitial and LoadNextRewarded do nothing for this network while the flag is
        // false.
        _adrovaInitDone = true;
        RequestBannerTop();
        RequestBannerDown();
        RequestNativeAd();
        RequestAppOpenAd();
        LoadNextInterstitial();
        LoadNextRewarded();
    }));
}

void MobileAdsManager::InitmedioraAds() {
    auto& net = ads::MedioraNetwork::Get();
    // Both handlers are attached before Init so that an immediate result cannot be missed.
    net.OnInitSuccess = Guard([this] { OnMedioraInitSuccess(); });
    net.OnInitFailed = Guard([this](ads::MedioraError e) { OnMedioraInitFailed(e.message); });
    net.Init(_medioraAppKey, engine::SystemInfo::deviceUniqueIdentifier());
}

void MobileAdsManager::OnMedioraInitSuccess() {
    // Set first, since the loads below test it. Running the two LoadNext methods again also
    // re-evaluates the provider choice, because a slot that had fallen back to AdRova may now go
    // to Mediora.
    _medioraInitDone = true;
    TrackDesign("InitAds:Mediora");
    LoadCurrentMedioraBannerIfNeeded();
    LoadNextInterstitial();
    LoadNextRewarded();
}

void MobileAdsManager::OnMedioraInitFailed(const std::string& error) {
    Debug::LogWarning("[MobileAdsManager] Mediora start failed: " + error);
}

// ---------------------------------------------------------------- gates and schedule

bool MobileAdsManager::IsCanRequestAdrovaAds() const {
    // Opens a set number of days after the reference date, by the device's local clock. With
    // 2024/12/03 and a delay of 2, requests are allowed from 2024/12/05; with 0 they are allowed
    // from the reference date itself.
    return CanRequestAdRovaAd() &&
           engine::DateTimeNow::Local() >= todayDate.AddDays(adrovaAdsDelayTime);
}
bool MobileAdsManager::IsCanRequestAdsBanner() const {
    return CanRequestAdRovaAd() &&
           engine::DateTimeNow::Local() >= todayDate.AddDays(adsBannerDelayTime);
}
bool MobileAdsManager::IsCanRequestMedioraAds() const {
    // Unlike the other two gates, this one ignores the AdRova setting, so Mediora keeps working
    // when AdRova is turned off.
    return engine::DateTimeNow::Local() >= todayDate.AddDays(medioraAdsDelayTime);
}

// Spreads the Mediora shows evenly over the cycle: a slot is Mediora when the running share,
// rounded down, rises by one there. With 3 in 10, slot 3 gives 12/10 = 1 against 9/10 = 0, so it
// is Mediora; slots 6 and 9 follow the same way and the other seven go to AdRova.
AdProvider MobileAdsManager::GetScheduledProvider(int showCount) const {
    if (AdRovaAdsBlocked()) return AdProvider::Mediora;
    // The second addition and remainder keep the slot within 0 to 9 even for a negative count: -1
    // becomes slot 9.
    const int slot = ((showCount % AD_CYCLE_TOTAL) + AD_CYCLE_TOTAL) % AD_CYCLE_TOTAL;
    const bool mediora = (slot + 1) * AD_CYCLE_MEDIORA_COUNT / AD_CYCLE_TOTAL >
                         slot * AD_CYCLE_MEDIORA_COUNT / AD_CYCLE_TOTAL;
    return mediora ? AdProvider::Mediora : AdProvider::AdRova;
}

// The done flag and the calendar gate must both hold. It says nothing about whether an ad is
// loaded, which the readiness methods check.
bool MobileAdsManager::CanLoadOn(AdProvider provider) const {
    if (provider == AdProvider::Mediora) return _medioraInitDone && IsCanRequestMedioraAds();
    return _adrovaInitDone && IsCanRequestAdrovaAds();
}

// Called after a network starts, after an interstitial ends and when a scene change finds no ad.
// The choice comes from the number of shows so far: after three shows slot 3 names Mediora, but if
// Mediora cannot load and AdRova can, AdRova is loaded. If neither can, the scheduled provider is
// kept.
void MobileAdsManager::LoadNextInterstitial() {
    AdProvider p = GetScheduledProvider(interstitialShowCount);
    // The scheduled network cannot load at all: the other one preloads and shows next.
    if (!CanLoadOn(p) && CanLoadOn(Other(p))) p = Other(p);
    nextInterstitialProvider = p;
    if (p == AdProvider::Mediora) {
        // An ad that is ready is left in place, so repeated calls do not throw away a loaded one.
        if (_medioraInitDone && (!medioraInterstitialAd || !medioraInterstitialAd->IsAdReady()))
            CreateMedioraInterstitial();
    } else if (_adrovaInitDone && (!interstitial || !interstitial->CanShowAd())) {
        RequestInterstitial();
    }
}

// Same choice as for interstitials but driven by rewardedShowCount, so the two ad kinds move
// through their cycles independently.
void MobileAdsManager::LoadNextRewarded() {
    AdProvider p = GetScheduledProvider(rewardedShowCount);
    if (!CanLoadOn(p) && CanLoadOn(Other(p))) p = Other(p);
    nextRewardedProvider = p;
    if (p == AdProvider::Mediora) {
        if (_medioraInitDone && (!medioraRewardedAd || !medioraRewardedAd->IsAdReady()))
            CreateMedioraRewarded();
    } else if (_adrovaInitDone && (!rewardedAd || !rewardedAd->CanShowAd())) {
        RequestRewardedAd();
    }
}

// ---------------------------------------------------------------- loading

void MobileAdsManager::RequestInterstitial() {
    if (!IsCanRequestAdrovaAds()) return;
    // One load at a time: a second request within 60 seconds is dropped, while after that the
    // pending load is given up and a new one begins, so a reply that never comes cannot block
    // loading for good.
    if (IsInterstitialLoading) {
        if (GameTime() - beforeTime < AD_LOAD_TIMEOUT) return;
        IsInterstitialLoading = false;
    }
    IsInterstitialLoading = true;
    beforeTime = GameTime();
    if (interstitial) interstitial->Destroy();
    interstitial.reset();
    // The serial ties a reply to its request. If load 1 times out and load 2 starts, the late
    // reply still carries 1 while the member is 2, so its ad is destroyed.
    const int serial = ++interstitialSerial_;
    ads::AdRovaNetwork::Get().LoadInterstitial(
        InterstitalId, {},
        Guard([this, serial](std::shared_ptr<ads::AdRovaFullScreenAd> ad,
                             std::optional<ads::AdError> error) {
            // Checked before the loading flag is cleared, because by now that flag belongs to the
            // newer load.
            if (serial != interstitialSerial_) {
                if (ad) ad->Destroy();  // superseded after a time-out
                return;
            }
            IsInterstitialLoading = false;
            if (!ad || error) {
                Debug::LogWarning("Failed to load Adrova interstitial: " +
                                  (error ? error->message : std::string("no ad")));
                RetryLoadAdrovaInterstitial();
                return;
            }
            interstitial = ad;
            // A success ends the run of failures, so the next failure has all its retries again.
            _adrovaInterstitialRetryCount = 0;
            // Both endings go to the same handler, so a display failure also loads the next ad and
            // does not leave the player waiting behind the panel.
            ad->OnAdFullScreenContentClosed = Guard([this] { OnAdrovaInterstitialClosed(false); });
            ad->OnAdFullScreenContentFailed =
                Guard([this](ads::AdError) { OnAdrovaInterstitialClosed(true); });
            ad->OnAdClicked = Guard([this] {
                TrackAds(AdAction::Clicked, engine::AdType::Interstitial, AdProvider::AdRova, "");
            });
        }));
}

// Follows the same time-out and serial scheme as RequestInterstitial, with its own flag, start
// time and serial, so a stuck interstitial load does not hold up rewarded ads.
void MobileAdsManager::RequestRewardedAd() {
    if (!IsCanRequestAdrovaAds()) return;
    if (IsRewardAdLoading) {
        if (GameTime() - beforeRewardAdTime < AD_LOAD_TIMEOUT) return;
        IsRewardAdLoading = false;
    }
    IsRewardAdLoading = true;
    beforeRewardAdTime = GameTime();
    if (rewardedAd) rewardedAd->Destroy();
    rewardedAd.reset();
    const int serial = ++rewardedSerial_;
    ads::AdRovaNetwork::Get().LoadRewarded(
        RewardAdId, {},
        Guard([this, serial](std::shared_ptr<ads::AdRovaFullScreenAd> ad,
                             std::optional<ads::AdError> error) {
            if (serial != rewardedSerial_) {
                if (ad) ad->Destroy();
                return;
            }
            IsRewardAdLoading = false;
            if (!ad || error) {
                Debug::LogWarning("Failed to load Adrova rewarded ad: " +
                                  (error ? error->message : std::string("no ad")));
                RetryLoadAdrovaRewarded();
                return;
            }
            rewardedAd = ad;
            _adrovaRewardedRetryCount = 0;
            ad->OnAdFullScreenContentClosed = Guard([this] { OnAdrovaRewardedClosed(false); });
            ad->OnAdFullScreenContentFailed =
                Guard([this](ads::AdError) { OnAdrovaRewardedClosed(true); });
            ad->OnAdClicked = Guard([this] {
                TrackAds(AdAction::Clicked, engine::AdType::RewardedVideo, AdProvider::AdRova, "");
            });
        }));
}

// Allows three retries 30 seconds apart, so a failing run makes four attempts. The fourth failure
// resets the counter without scheduling anything, and loading then waits for the next outside
// trigger.
void MobileAdsManager::RetryLoadAdrovaInterstitial() {
    if (!IsCanRequestAdrovaAds()) return;
    if (_adrovaInterstitialRetryCount < AD_MAX_RETRY) {
        ++_adrovaInterstitialRetryCount;
        Invoke(&MobileAdsManager::RequestInterstitial, AD_RETRY_DELAY);
    } else {
        _adrovaInterstitialRetryCount = 0;
    }
}

void MobileAdsManager::RetryLoadAdrovaRewarded() {
    if (!IsCanRequestAdrovaAds()) return;
    if (_adrovaRewardedRetryCount < AD_MAX_RETRY) {
        ++_adrovaRewardedRetryCount;
        Invoke(&MobileAdsManager::RequestRewardedAd, AD_RETRY_DELAY);
    } else {
        _adrovaRewardedRetryCount = 0;
    }
}

void MobileAdsManager::CreateMedioraInterstitial() {
    if (!IsCanRequestMedioraAds()) return;
    auto ad = std::make_shared<ads::MedioraInterstitialAd>(_medioraInterstitialAdUnitId, false);
    // The previous ad is released before its pointer is replaced, so the manager holds one Mediora
    // interstitial at a time.
    if (medioraInterstitialAd) medioraInterstitialAd->Destroy();
    medioraInterstitialAd = ad;
    // The flag describes the new ad, which has not loaded yet. The delayed retry reads it to
    // decide whether another ad is still needed.
    _MedioraInterstitialAdReady = false;
    // The handlers are attached before LoadAd at the end, so a quick reply finds them in place.
    ad->OnAdLoaded = Guard([this] {
        _medioraInterstitialRetryCount = 0;
        _MedioraInterstitialAdReady = true;
        TrackDesign("LoadAds:Mediora:Success");
    });
    ad->OnAdLoadFailed = Guard([this](ads::MedioraError e) {
        _MedioraInterstitialAdReady = false;
        Debug::LogWarning("Failed to load Mediora interstitial: " + e.message);
        TrackDesign("LoadAds:Mediora:Failed");
        RetryLoadMedioraInterstitial();
    });
    ad->OnAdDisplayFailed = Guard([this](ads::MedioraError) { OnMedioraInterstitialClosed(true); });
    ad->OnAdClosed = Guard([this] { OnMedioraInterstitialClosed(false); });
    ad->OnAdClicked = Guard([this] {
        TrackAds(AdAction::Clicked, engine::AdType::Interstitial, AdProvider::Mediora, "");
    });
    ad->LoadAd();
}

void MobileAdsManager::CreateMedioraRewarded() {
    if (!IsCanRequestMedioraAds()) return;
    auto ad = std::make_shared<ads::MedioraRewardedAd>(_medioraRewardAdUnitId, true);
    if (medioraRewardedAd) medioraRewardedAd->Destroy();
    medioraRewardedAd = ad;
    _MedioraRewardAdReady = false;
    ad->OnAdLoaded = Guard([this] {
        _medioraRewardedRetryCount = 0;
        _MedioraRewardAdReady = true;
        TrackDesign("LoadAds:Mediora:Success");
    });
    ad->OnAdLoadFailed = Guard([this](ads::MedioraError e) {
        _MedioraRewardAdReady = false;
        Debug::LogWarning("Failed to load Mediora rewarded ad: " + e.message);
        TrackDesign("LoadAds:Mediora:Failed");
        RetryLoadMedioraRewarded();
    });
    // The amount and name are only logged; what the player receives is up to the completion
    // callback stored by TryShowRewardedByProvider.
    ad->OnAdRewarded = Guard([this](double amount, std::string name) {
        Debug::Log("[MobileAdsManager] Mediora reward " + std::to_string(amount) + " " + name);
        RewardedCompletedCallBack.Invoke();
    });
    ad->OnAdDisplayFailed = Guard([this](ads::MedioraError) { OnMedioraRewardedClosed(true); });
    ad->OnAdClosed = Guard([this] { OnMedioraRewardedClosed(false); });
    ad->OnAdClicked = Guard([this] {
        TrackAds(AdAction::Clicked, engine::AdType::RewardedVideo, AdProvider::Mediora, "");
    });
    ad->LoadAd();
}

void MobileAdsManager::RetryLoadMedioraInterstitial() {
    if (!IsCanRequestMedioraAds()) return;
    if (_medioraInterstitialRetryCount < AD_MAX_RETRY) {
        ++_medioraInterstitialRetryCount;
        // Goes through RetryCreateMedioraInterstitial rather than creating the ad directly,
        // because the state can change during the 30-second wait.
        Invoke(&MobileAdsManager::RetryCreateMedioraInterstitial, AD_RETRY_DELAY);
    } else {
        _medioraInterstitialRetryCount = 0;
    }
}

void MobileAdsManager::RetryLoadMedioraRewarded() {
    if (!IsCanRequestMedioraAds()) return;
    if (_medioraRewardedRetryCount < AD_MAX_RETRY) {
        ++_medioraRewardedRetryCount;
        Invoke(&MobileAdsManager::RetryCreateMedioraRewarded, AD_RETRY_DELAY);
    } else {
        _medioraRewardedRetryCount = 0;
    }
}

// Tests everything again when the delay is over: an ad that became ready in the meantime is kept,
// and nothing is created if the gate is closed.
void MobileAdsManager::RetryCreateMedioraInterstitial() {
    if (IsCanRequestMedioraAds() && !_MedioraInterstitialAdReady && _medioraInitDone)
        CreateMedioraInterstitial();
}

void MobileAdsManager::RetryCreateMedioraRewarded() {
    if (IsCanRequestMedioraAds() && !_MedioraRewardAdReady && _medioraInitDone)
        CreateMedioraRewarded();
}

// ---------------------------------------------------------------- readiness

bool MobileAdsManager::IsAdrovaInterstitialReady() {
    // The 10-second gap is measured from the last interstitial of either network, since both
    // readiness methods read the same time. That time starts at -120, so the first show is not
    // held back.
    return IsCanRequestAdrovaAds() &&
           GameTime() - lastInterstitialShowTime >= INTERSTITIAL_SHOW_INTERVAL && interstitial &&
           interstitial->CanShowAd();
}
bool MobileAdsManager::IsMedioraInterstitialAdReady() {
    return IsCanRequestMedioraAds() &&
           GameTime() - lastInterstitialShowTime >= INTERSTITIAL_SHOW_INTERVAL &&
           medioraInterstitialAd && medioraInterstitialAd->IsAdReady();
}
bool MobileAdsManager::IsAdrovaRewardedAdReady() {
    // Rewarded ads have no minimum gap between shows, unlike interstitials.
    return IsCanRequestAdrovaAds() && rewardedAd && rewardedAd->CanShowAd();
}
bool MobileAdsManager::IsMedioraRewardAdReady() {
    return IsCanRequestMedioraAds() && medioraRewardedAd && medioraRewardedAd->IsAdReady();
}
bool MobileAdsManager::IsInterstitialReady() {
    return IsAdrovaInterstitialReady() || IsMedioraInterstitialAdReady();
}
bool MobileAdsManager::IsRewardAdReady() {
    return IsAdrovaRewardedAdReady() || IsMedioraRewardAdReady();
}

// ---------------------------------------------------------------- interstitial

bool MobileAdsManager::TryShowInterstitialByProvider(AdProvider provider, AdCallback closeCallback,
                                                     const std::string& sceneName,
                                                     bool isSceneTransition) {
    // Returns false before changing anything when the provider is not ready, so the caller can try
    // the other one with counts, times and stored callbacks untouched.
    const bool ready = provider == AdProvider::AdRova ? IsAdrovaInterstitialReady()
                                                      : IsMedioraInterstitialAdReady();
    if (!ready) return false;
    lastInterstitialShowTime = GameTime();
    // Moves the cycle on by one slot whichever network shows, so a fallback show also uses up the
    // scheduled slot.
    ++interstitialShowCount;
    TrackAds(AdAction::Show, engine::AdType::Interstitial, provider, sceneName);
    const bool loading = isSceneTransition && !sceneName.empty();
    TrackDesign(std::string("ShowAds:") + AdProviderName(provider) +
                "Interstitial:" + (loading ? "Loading" : "Other"));
    if (provider == AdProvider::AdRova) {
        // The callback is stored before Show, because the close event looks it up there. In a
        // scene change closeCallback is ignored and a step that loads NextSceneName takes its
        // place.
        AdrovaInterstitialClosed = isSceneTransition
                                       ? AdCallback(
                                             this, [this] { OnInterstitialClosed(); }, "scene load")
                                       : std::move(closeCallback);
    } else if (isSceneTransition) {
        // Marks that this close has to load a scene; MedioraInterstitialClosed loads only when it
        // finds the tag.
        pendingSceneTag = "MobileAdsManager";
        medioraInterstitialClosedCallback = AdCallback(
            this, [this] { MedioraInterstitialClosed(); }, "scene load");
    } else {
        medioraInterstitialClosedCallback = std::move(closeCallback);
    }
    ShowAdPanel();
    if (provider == AdProvider::AdRova) {
        if (interstitial->CanShowAd()) interstitial->Show();
    } else if (medioraInterstitialAd->IsAdReady()) {
        medioraInterstitialAd->ShowAd();
    }
    return true;
}

void MobileAdsManager::ShowInterstitial(AdCallback onClose) {
    // The close handlers keep the panel up while a scene name is set, so a name left from an
    // earlier scene change would leave it covering the screen after this ad.
    NextSceneName.clear();
    // The callback is copied into the first attempt, not moved, so the second attempt still has
    // it.
    if (TryShowInterstitialByProvider(nextInterstitialProvider, onClose, "", false)) return;
    TryShowInterstitialByProvider(Other(nextInterstitialProvider), onClose, "", false);
}

void MobileAdsManager::ShowInterstitialAds(const std::string& nextScene) {
    NextSceneName = nextScene;
    if (TryShowInterstitialByProvider(nextInterstitialProvider, {}, nextScene, true)) return;
    if (TryShowInterstitialByProvider(Other(nextInterstitialProvider), {}, nextScene, true)) return;
    // With no ad to show, this tries to have one for a later call, and the scene loads at once so
    // that the change does not depend on ads.
    LoadNextInterstitial();
    if (!NextSceneName.empty()) engine::SceneManager::LoadSceneAsync(NextSceneName);
}

void MobileAdsManager::OnAdrovaInterstitialClosed(bool failed) {
    IsInterstitialLoading = false;
    // During a scene change the panel stays up to cover the load and OnSceneLoaded lowers it;
    // after a failure or outside a scene change it is lowered here.
    if (failed || NextSceneName.empty()) HideAdPanel();
    // The stored callback is taken out before it runs, so a repeated close event finds an empty
    // one, and a callback that starts another interstitial can store its own without it being
    // overwritten.
    AdCallback handling = std::exchange(AdrovaInterstitialClosed, AdCallback{});
    handling.Invoke();
    // The show count went up when the ad was shown, so this picks the provider for the following
    // slot.
    LoadNextInterstitial();
}

void MobileAdsManager::OnMedioraInterstitialClosed(bool failed) {
    _MedioraInterstitialAdReady = false;
    if (failed || NextSceneName.empty()) HideAdPanel();
    AdCallback handling = std::exchange(medioraInterstitialClosedCallback, AdCallback{});
    handling.Invoke();
    LoadNextInterstitial();
}

void MobileAdsManager::OnInterstitialClosed() {
    if (!NextSceneName.empty()) engine::SceneManager::LoadSceneAsync(NextSceneName);
}

void MobileAdsManager::MedioraInterstitialClosed() {
    if (pendingSceneTag == "MobileAdsManager" && !NextSceneName.empty())
        engine::SceneManager::LoadScene(NextSceneName);
    // Cleared even when no scene was loaded, so the tag cannot carry over to a later close.
    pendingSceneTag.clear();
}

void MobileAdsManager::OnSceneLoaded(const std::string&) {
    // The other half of the scene-change path: the panel left up by the close handler comes down
    // once the new scene is there.
    if (!NextSceneName.empty()) HideAdPanel();
}

// ---------------------------------------------------------------- rewarded

bool MobileAdsManager::TryShowRewardedByProvider(AdProvider provider, AdCallback complateCallback,
                                                 AdCallback closeCallback) {
    // Same contract as TryShowInterstitialByProvider: false means nothing was changed and the
    // other provider can be tried.
    const bool ready =
        provider == AdProvider::AdRova ? IsAdrovaRewardedAdReady() : IsMedioraRewardAdReady();
    if (!ready) return false;
    lastRewardAdsShowTime = GameTime();
    ++rewardedShowCount;
    TrackAds(AdAction::Show, engine::AdType::RewardedVideo, provider, "");
    TrackDesign(std::string("ShowAds:") + AdProviderName(provider) + "RewardAds");
    if (provider == AdProvider::AdRova) {
        // Each network keeps its own pair of callbacks, stored before the ad starts, because the
        // reward and the close arrive as separate events.
        AdrovaRewardAdClosed = std::move(closeCallback);
        AdrovaRewardAdComplated = std::move(complateCallback);
    } else {
        RewardedClosedCallBack = std::move(closeCallback);
        RewardedCompletedCallBack = std::move(complateCallback);
    }
    ShowAdPanel();
    if (provider == AdProvider::AdRova) {
        if (rewardedAd->CanShowAd())
            rewardedAd->Show(Guard([this](ads::Reward) { AdrovaRewardAdComplated.Invoke(); }));
    } else if (medioraRewardedAd->IsAdReady()) {
        medioraRewardedAd->ShowAd();
    }
    return true;
}

void MobileAdsManager::ShowRewardedAd(AdCallback onComplete, AdCallback onClose) {
    if (TryShowRewardedByProvider(nextRewardedProvider, onComplete, onClose)) return;
    TryShowRewardedByProvider(Other(nextRewardedProvider), onComplete, onClose);
}

void MobileAdsManager::OnAdrovaRewardedClosed(bool failed) {
    IsRewardAdLoading = false;
    HideAdPanel();
    // Unlike the interstitial handlers, this runs the close callback only after a normal close; a
    // display failure just lowers the panel and loads the next ad.
    if (!failed) AdrovaRewardAdClosed.Invoke();
    LoadNextRewarded();
}

void MobileAdsManager::OnMedioraRewardedClosed(bool failed) {
    _MedioraRewardAdReady = false;
    HideAdPanel();
    if (!failed) RewardedClosedCallBack.Invoke();
    LoadNextRewarded();
}

// ---------------------------------------------------------------- panels and countdown

void MobileAdsManager::ShowAdPanel() {
    if (auto* p = adPanel.get()) p->SetActive(true);
}

void MobileAdsManager::HideAdPanel() {
    if (auto* p = adPanel.get()) p->SetActive(false);
}

void MobileAdsManager::ShowRewardedAdWithCoundownPanel(AdCallback callback) {
    StartRoutine(Countdown(std::move(callback), true));
}

void MobileAdsManager::ShowInterstitialWithCoundownPanel(AdCallback callback) {
    StartRoutine(Countdown(std::move(callback), false));
}

// Shows 3, 2 and 1 for a second each, so the ad is tried after about three seconds. The callback
// is taken by value because the routine outlives the call that started it.
engine::Routine MobileAdsManager::Countdown(AdCallback callback, bool rewarded) {
    if (auto* p = adCountdownPanel.get()) p->SetActive(true);
    for (int n = 3; n >= 1; --n) {
        // The reference is looked up again on each pass, since the label may be destroyed while
        // the routine waits.
        if (auto* params = WaitAdsTime.get()) params->SetParameterValue("Times", std::to_string(n));
        co_await engine::WaitForSeconds{1.0f};
    }
    if (auto* p = adCountdownPanel.get()) p->SetActive(false);
    if (rewarded) {
        // The callback is the completion callback for a rewarded ad, with no close callback, but
        // the close callback for an interstitial.
        ShowRewardedAd(std::move(callback), {});
    } else {
        ShowInterstitial(std::move(callback));
    }
}

bool MobileAdsManager::FullScreenAdUp() const {
    const auto* panel = adPanel.get();
    const auto* countdown = adCountdownPanel.get();
    return (panel && panel->activeSelf()) || (countdown && countdown->activeSelf()) ||
           isShowingAppOpenAd;
}

// ---------------------------------------------------------------- consent

void MobileAdsManager::StartConsentFlow() {
    // Once the flow has finished, later calls skip the consent request and go straight to starting
    // whatever has not started.
    if (_consentFlowCompleted) {
        InitSdksAfterConsent();
        return;
    }
    ads::AdRovaNetwork::ConsentRequestParameters params;
    params.debugGeographyEea = true;
    params.testDeviceHashedIds = testDeviceIds;
    auto& net = ads::AdRovaNetwork::Get();
    net.UpdateConsentInfo(
        params, Guard([this](std::optional<ads::AdError> error) {
            if (error) {
                Debug::LogWarning("[MobileAdsManager] consent update failed: " + error->message);
                // A failed update still ends the flow, so a network error does not keep
                // InitSdksAfterConsent from running; an error from the form is handled the same
                // way.
                _consentFlowCompleted = true;
                InitSdksAfterConsent();
                return;
            }
            ads::AdRovaNetwork::Get().LoadAndShowConsentFormIfRequired(
                Guard([this](std::optional<ads::AdError> formError) {
                    if (formError)
                        Debug::LogWarning("[MobileAdsManager] consent form: " + formError->message);
                    _consentFlowCompleted = true;
                    InitSdksAfterConsent();
                }));
        }));
}

void MobileAdsManager::InitSdksAfterConsent() {
    // The started flags prevent a second initialisation when Awake or an earlier call has already
    // made it. AdRova must also report that it may request ads, while Mediora only needs the flow
    // to be complete.
    if (CanRequestAdRovaAd() && !_adrovaInitStarted && ads::AdRovaNetwork::Get().CanRequestAds())
        StartAdRova();
    if (!_medioraInitStarted && _consentFlowCompleted) {
        _medioraInitStarted = true;
        InitmedioraAds();
    }
}

// ---------------------------------------------------------------- analytics

void MobileAdsManager::TrackDesign(const std::string& id) {
    // Without a live analytics manager the event is dropped, so ads work the same with or without
    // analytics.
    if (auto* a = AnalyticsManager::Instance.get()) a->TrackEventDesign(id, -1);
}

void MobileAdsManager::TrackAds(AdAction action, engine::AdType type, AdProvider provider,
                                const std::string& placement) {
    if (auto* a = AnalyticsManager::Instance.get())
        a->TrackEventAds(action, type, AdProviderName(provider), placement);
}

}  // namespace game
