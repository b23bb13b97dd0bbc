/*
 * Drives the ads manager against two scripted ad networks and checks what it loads, shows, counts
 * and logs. A test first sets the network scripts and static switches, because creating the
 * manager already starts the networks and the preloads. It then moves time on with Run (seconds)
 * or Frames and reads the manager's fields, the networks' per-format counters and the event
 * counts. The recurring times come from the scripted ads: an interstitial closes five seconds
 * after its show, a rewarded ad grants its reward at four seconds and closes at five.
 */
#include "ads/mobile_ads_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "ads/ads_fixture.h"
#include "platform/localization.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_helpers.h"

namespace {

using engine::ads::AdCallScript;
using engine::ads::AdFormat;
using engine::ads::AdNetworkScript;
using game::AdProvider;
using game::MobileAdsManager;
using Outcome = AdCallScript::Outcome;

class MobileAdsManagerTest : public testing_support::AdsTest {};

struct Owner : engine::Script {
    int hits = 0;
};

// Builds one scripted reply to a load; fill is the delay in seconds before it arrives, so the
// default is answered within the Run(1.5) often used here. Replies are taken in call order, and a
// one-entry list keeps serving later calls: a lone NoFill fails each retry in the retry test.
AdCallScript Call(Outcome o, double fill = 1.0) {
    AdCallScript c;
    c.outcome = o;
    c.fillDelay = fill;
    return c;
}

TEST_F(MobileAdsManagerTest, ScheduleGivesSlotsThreeSixAndNineToMediora) {
    auto* m = MakeManager();
    const AdProvider R = AdProvider::AdRova, M = AdProvider::Mediora;
    // Index 0 belongs to AdRova although 0 is divisible by 3, so zero is an exception to the
    // multiples-of-three pattern; shows 3, 6 and 9 go to Mediora and 10 goes back to AdRova.
    const AdProvider expected[] = {R, R, R, M, R, R, M, R, R, M, R};
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(m->GetScheduledProvider(i), expected[i]) << "show " << i;
    // The switch is static and takes effect on an existing manager at once, overriding the
    // schedule even for slot 0.
    MobileAdsManager::IsAdRovaEnabledApp = false;
    EXPECT_EQ(m->GetScheduledProvider(0), M);
    EXPECT_TRUE(MobileAdsManager::AdRovaAdsBlocked());
}

TEST_F(MobileAdsManagerTest, CreationStartsBothNetworksAndPreloadsEveryFormat) {
    auto* m = MakeManager();
    EXPECT_EQ(MobileAdsManager::Instance.get(), m);
    EXPECT_TRUE(adrova().initializeRequested);
    EXPECT_TRUE(adrova().raiseOnMainThread);
    const auto& config = adrova().requestConfiguration;
    EXPECT_EQ(config.testDeviceIds.size(), 4u);
    EXPECT_FALSE(config.tagForChildDirectedTreatment);
    EXPECT_EQ(mediora().appKey, "7c1e9b0d2");
    EXPECT_EQ(mediora().userId, engine::SystemInfo::deviceUniqueIdentifier());
    // A second manager arriving with a later scene removes itself.
    Frames(1);
    EXPECT_EQ(MakeManager(), nullptr);
    EXPECT_EQ(MobileAdsManager::Instance.get(), m);

    Run(1.5);
    EXPECT_TRUE(m->_adrovaInitDone);
    EXPECT_TRUE(m->_medioraInitDone);
    EXPECT_EQ(Design("InitAds:Mediora"), 1);
    EXPECT_EQ(Design("LoadAds:AppOpen"), 1);
    EXPECT_EQ(Design("LoadAds:AppOpen:Success"), 1);
    EXPECT_EQ(adrova().counts(AdFormat::Banner).loads, 2);
    EXPECT_EQ(adrova().counts(AdFormat::Native).fills, 1);
    EXPECT_TRUE(m->IsInterstitialReady());
    EXPECT_TRUE(m->IsRewardAdReady());
    EXPECT_EQ(m->nextInterstitialProvider, AdProvider::AdRova);
}

TEST_F(MobileAdsManagerTest, InterstitialShowsBehindThePanelClosesOnceAndKeepsItsInterval) {
    auto* m = MakeReadyManager();
    int closes = 0;
    m->ShowInterstitial([&] { ++closes; });
    EXPECT_EQ(m->interstitialShowCount, 1);
    EXPECT_TRUE(panel_->activeSelf());
    EXPECT_TRUE(m->FullScreenAdUp());
    EXPECT_EQ(Design("ShowAds:AdrovaInterstitial:Other"), 1);
    EXPECT_EQ(Design("ShowAdsCount:AdrovaInterstitial:1"), 1);
    Run(4.9);
    EXPECT_EQ(closes, 0);
    Run(0.2);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(panel_->activeSelf());
    Run(1.5);  // the next one has loaded, but 10 s have not passed since the show
    EXPECT_FALSE(m->IsInterstitialReady());
    // This reaches 5.1 + 1.5 + 4.0 = 10.6 s after the show, past the 10 s interval; at 6.6 s the
    // loaded ad was still held back. The interval counts from the show and not from the close at 5
    // s.
    Run(4.0);
    EXPECT_TRUE(m->IsInterstitialReady());
    Run(30);
    EXPECT_EQ(closes, 1);
}

TEST_F(MobileAdsManagerTest, TheOtherNetworksAdShowsWhenTheScheduledOneHasNoneAndTheCountAdvances) {
    adrova().script.Set(AdFormat::Interstitial, {Call(Outcome::NoFill)});
    auto* m = MakeReadyManager();
    // Pins the turn to the network without an ad, so the show can only come from the fallback. The
    // count still goes up, because it numbers shows whichever network served them; otherwise the
    // schedule would stay on the same slot.
    m->nextInterstitialProvider = AdProvider::AdRova;
    ASSERT_TRUE(m->IsMedioraInterstitialAdReady());
    m->ShowInterstitial();
    EXPECT_EQ(mediora().counts(AdFormat::Interstitial).shows, 1);
    EXPECT_EQ(m->interstitialShowCount, 1);
    EXPECT_EQ(Design("ShowAds:MedioraInterstitial:Other"), 1);
}

// Mend: the schedule no longer stalls at show 3 when one network cannot load at all.
TEST_F(MobileAdsManagerTest, ANetworkThatNeverStartsHandsEverySlotToTheOther) {
    struct Case {
        const char* name;
        bool medioraStarts;
        bool adrovaInUse;
        AdProvider expected;
    };
    const Case cases[] = {{"mediora never starts", false, true, AdProvider::AdRova},
                          {"adrova not in use", true, false, AdProvider::Mediora}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh engine and fresh networks. The script and the static switch are
        // set after SetUp and before the manager is made, since the manager acts on them while it
        // starts.
        TearDown();
        Reset();
        SetUp();
        if (!c.medioraStarts) mediora().script = AdNetworkScript::NoStart();
        MobileAdsManager::IsAdRovaEnabledApp = c.adrovaInUse;
        auto* m = MakeReadyManager();
        // Six rounds take the show count through slot 3, which the schedule gives to Mediora. Each
        // round lasts 6 + 6 = 12 s, so the 10 s interstitial interval is over before the next one
        // is asked for.
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(m->IsInterstitialReady()) << "show " << i;
            ASSERT_TRUE(m->IsRewardAdReady()) << "show " << i;
            m->ShowInterstitial();
            Run(6);
            m->ShowRewardedAd({});
            Run(6);
        }
        auto& served = c.expected == AdProvider::AdRova
                           ? static_cast<engine::ads::TestAdNetworkBase&>(adrova())
                           : mediora();
        EXPECT_EQ(served.counts(AdFormat::Interstitial).shows, 6);
        EXPECT_EQ(served.counts(AdFormat::Rewarded).shows, 6);
        EXPECT_EQ(m->interstitialShowCount, 6);
    }
}

TEST_F(MobileAdsManagerTest, SceneTransitionInterstitialLoadsTheSceneAfterTheAd) {
    // No ad: the scene loads at once; an empty name loads nothing.
    auto* m = MakeManager();
    m->ShowInterstitialAds("");
    Frames(3);
    EXPECT_NE(engine::SceneManager::GetActiveSceneName(), "Next");
    m->ShowInterstitialAds("Next");
    Frames(3);
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "Next");

    // With an ad: the panel stays up from the close until the scene has loaded.
    Run(12);
    int earlier = 0;
    m->ShowInterstitial([&] { ++earlier; });
    Run(5.1);
    EXPECT_EQ(earlier, 1);
    Run(11);
    ASSERT_TRUE(m->IsAdrovaInterstitialReady());
    // Next is still the active scene from the first half, so the test moves elsewhere; otherwise
    // the later check would pass without any load.
    engine::SceneManager::LoadScene("Other");
    m->ShowInterstitialAds("Next");
    EXPECT_EQ(Design("ShowAds:AdrovaInterstitial:Loading"), 1);
    Run(4.9);
    EXPECT_TRUE(panel_->activeSelf());
    Run(1.0);
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "Next");
    EXPECT_FALSE(panel_->activeSelf());
    EXPECT_EQ(earlier, 1);  // only the scene load ran at the second close
}

TEST_F(MobileAdsManagerTest, MedioraTransitionLoadsTheSceneAtTheClose) {
    MobileAdsManager::IsAdRovaEnabledApp = false;
    auto* m = MakeReadyManager();
    m->ShowInterstitialAds("Next");
    EXPECT_EQ(m->pendingSceneTag, "MobileAdsManager");
    EXPECT_EQ(Design("ShowAds:MedioraInterstitial:Loading"), 1);
    Run(5.1);
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "Next");
    EXPECT_EQ(m->pendingSceneTag, "");
    EXPECT_FALSE(panel_->activeSelf());
}

TEST_F(MobileAdsManagerTest, AShowFailureRunsTheCloseHandlingOnlyForInterstitials) {
    AdCallScript fail = Call(Outcome::ShowFail);
    adrova().script.Set(AdFormat::Interstitial, {fail});
    adrova().script.Set(AdFormat::Rewarded, {fail});
    auto* m = MakeReadyManager();
    int closes = 0, rewards = 0, rewardCloses = 0;
    // A failed show is reported within two frames. For an interstitial it counts as a close, so a
    // screen that waits for the callback carries on instead of waiting for an ad that never came
    // up.
    m->ShowInterstitial([&] { ++closes; });
    Frames(2);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(panel_->activeSelf());
    // For a rewarded ad neither callback runs after a failed show, so a caller can't rely on
    // either of them to continue. The manager still lowers the panel.
    m->ShowRewardedAd([&] { ++rewards; }, [&] { ++rewardCloses; });
    Frames(2);
    EXPECT_EQ(rewards + rewardCloses, 0);
    EXPECT_FALSE(panel_->activeSelf());
    Run(2);  // both formats were preloaded again
    EXPECT_EQ(adrova().counts(AdFormat::Interstitial).loads, 2);
    EXPECT_EQ(adrova().counts(AdFormat::Rewarded).loads, 2);
}

TEST_F(MobileAdsManagerTest, RewardRunsOnTheRewardEventAndAnEarlyCloseGrantsNothing) {
    auto* m = MakeReadyManager();
    int rewards = 0, closes = 0;
    m->ShowRewardedAd([&] { ++rewards; }, [&] { ++closes; });
    EXPECT_EQ(Design("ShowAds:AdrovaRewardAds"), 1);
    Run(4.05);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 0);
    Run(1.0);
    EXPECT_EQ(closes, 1);

    Run(2);
    ASSERT_TRUE(m->IsRewardAdReady());  // no interval between rewarded ads
    m->ShowRewardedAd([&] { ++rewards; }, [&] { ++closes; });
    Run(2);
    // Closes the ad at 2 s, before the 4 s reward point. The further 5 s pass that point, so a
    // reward arriving after the close would be noticed.
    adrova().CloseShowing();
    Run(5);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 2);

    // None ready: nothing runs.
    adrova().script.Set(AdFormat::Rewarded, {Call(Outcome::NoReply)});
    mediora().script.Set(AdFormat::Rewarded, {Call(Outcome::NoReply)});
    auto* fresh = m;
    // The scripts only affect loads made from now on, and ads loaded earlier would still be ready.
    // Both held ads are therefore dropped first, and NoReply keeps a reload from filling the gap.
    fresh->rewardedAd.reset();
    fresh->medioraRewardedAd.reset();
    fresh->ShowRewardedAd([&] { ++rewards; }, [&] { ++closes; });
    Run(6);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 2);
}

// Mend: a callback whose screen is gone is skipped; the manager's own steps still run.
TEST_F(MobileAdsManagerTest, ACallbackOfADestroyedScreenIsSkippedAndTheManagerGoesOn) {
    auto* m = MakeReadyManager();
    auto* screen = engine::GameObject::Create("Screen");
    auto* owner = screen->AddComponent<Owner>();
    // The owner travels with the function so that the manager can check it before the call; the
    // lambda itself would follow a pointer to a destroyed component. The label names the callback
    // in the log line checked below.
    m->ShowRewardedAd(game::AdCallback(
        owner, [owner] { ++owner->hits; }, "revive"));
    engine::Destroy(screen);
    Run(5.1);
    EXPECT_TRUE(log_.Contains("revive skipped"));
    EXPECT_FALSE(panel_->activeSelf());
    Run(1.5);
    EXPECT_EQ(adrova().counts(AdFormat::Rewarded).loads, 2);
}

TEST_F(MobileAdsManagerTest, BirthdayDecidesTheChildTagOnlyForTheListedApps) {
    auto* m = MakeManager();
    // The calendar reads 2026-01-01 (local).
    struct Case {
        const char* birthday;
        bool adult;
    };
    // The text is month first, as the fourth row shows with 15 in second place. A birthday that
    // falls today already counts as 18 and one a day later does not, so the age is compared by
    // calendar day and not by year alone.
    const Case cases[] = {
        {"", true},
        {"01/01/2008 00:00:00", true},   // 18 today
        {"01/02/2008 00:00:00", false},  // 18 tomorrow
        {"06/15/2010 12:00:00", false},
        {"2008-01-01", true},  // unreadable: counted as missing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.birthday);
        engine::Prefs::SetString("PlayerBirthday", c.birthday);
        EXPECT_EQ(m->IsAdult(), c.adult);
        EXPECT_FALSE(m->ChildDirectedTag());  // the game's own identifier is not listed
        engine().app().identifier = "com.quillfen.lumo";
        EXPECT_EQ(m->ChildDirectedTag(), !c.adult);
        engine().app().identifier = "com.animallife.game";
    }
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "PlayerBirthday"));
}

TEST_F(MobileAdsManagerTest, ClosedCalendarGatesStopLoadsShowsAndRetries) {
    struct Case {
        const char* name;
        std::string today;
        int adrovaDays, bannerDays, medioraDays;
        bool adrovaFullScreen, adrovaBanner, mediora;
    };
    // A gate is closed while the reference date plus its number of days lies in the future. The
    // test calendar stands one day after the first row's reference date, so a delay of 0 is open,
    // and a delay of 2 ends tomorrow and is closed. The second row closes all three gates by the
    // reference date alone.
    const Case cases[] = {
        {"all open", "2025/12/31", 0, 0, 0, true, true, true},
        {"reference date tomorrow", "2026/01/02", 0, 0, 0, false, false, false},
        {"mobile-ads full-screen in two days", "2025/12/31", 2, 0, 0, false, true, true},
        {"banner in two days", "2025/12/31", 0, 2, 0, true, false, true},
        {"mediation in two days", "2025/12/31", 0, 0, 2, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        Reset();
        SetUp();
        auto* m = MakeManager([&](MobileAdsManager& mm) {
            mm.today = c.today;
            mm.adrovaAdsDelayTime = c.adrovaDays;
            mm.adsBannerDelayTime = c.bannerDays;
            mm.medioraAdsDelayTime = c.medioraDays;
        });
        m->ShowBannerAds(engine::TextAnchor::LowerCenter);
        Run(2);
        EXPECT_EQ(adrova().counts(AdFormat::Interstitial).loads > 0, c.adrovaFullScreen);
        EXPECT_EQ(adrova().counts(AdFormat::AppOpen).loads > 0, c.adrovaFullScreen);
        EXPECT_EQ(adrova().counts(AdFormat::Banner).loads > 0, c.adrovaBanner);
        EXPECT_EQ(mediora().counts(AdFormat::Banner).loads +
                          mediora().counts(AdFormat::Interstitial).loads >
                      0,
                  c.mediora);
        EXPECT_EQ(m->IsInterstitialReady(), c.adrovaFullScreen || c.mediora);
    }
}

TEST_F(MobileAdsManagerTest, FailedLoadsRetryThreeTimesThirtySecondsApartThenWait) {
    adrova().script.Set(AdFormat::Interstitial, {Call(Outcome::NoFill)});
    mediora().script = AdNetworkScript::NoStart();
    auto* m = MakeManager();
    Run(2);
    EXPECT_EQ(adrova().counts(AdFormat::Interstitial).loads, 1);
    Run(30);
    EXPECT_EQ(adrova().counts(AdFormat::Interstitial).loads, 2);
    engine::Time::SetTimeScale(0);  // retries wait on game time
    Run(60);
    EXPECT_EQ(adrova().counts(AdFormat::Interstitial).loads, 2);
    engine::Time::SetTimeScale(1);
    // The chain is one first load and three retries, so it stops at 4 loads. At 30 s apart, 200 s
    // had room for six more, so the limit ends it and not the time. The counter is back at 0,
    // which gives a later request its full three retries.
    Run(200);
    EXPECT_EQ(adrova().counts(AdFormat::Interstitial).loads, 4);
    EXPECT_EQ(m->_adrovaInterstitialRetryCount, 0);
    m->LoadNextInterstitial();  // the next preload request starts a new chain
    EXPECT_EQ(adrova().counts(AdFormat::Interstitial).loads, 5);
}

// Mend: an app-open load with no reply stops blocking after the time-out; a late reply to the
// superseded load is dropped.
TEST_F(MobileAdsManagerTest, AnUnansweredAppOpenLoadIsReplacedAfterItsTimeOut) {
    // The first load answers only after 70 s, the second after 1 s. Asking at 30 s starts nothing,
    // as the load is still pending; asking at 61 s finds it timed out and replaces it. The
    // question itself starts the new load, so reading readiness has a side effect here.
    adrova().script.Set(AdFormat::AppOpen, {Call(Outcome::Fill, 70.0), Call(Outcome::Fill, 1.0)});
    auto* m = MakeManager();
    Run(30);
    EXPECT_FALSE(m->IsAppOpenAdReady());
    EXPECT_EQ(adrova().counts(AdFormat::AppOpen).loads, 1);
    Run(31);
    EXPECT_FALSE(m->IsAppOpenAdReady());  // starts the new load
    EXPECT_EQ(adrova().counts(AdFormat::AppOpen).loads, 2);
    Run(1.5);
    ASSERT_TRUE(m->IsAppOpenAdReady());
    auto held = m->appOpenAd;
    Run(10);  // the first load's reply arrives now
    EXPECT_EQ(m->appOpenAd, held);
    EXPECT_EQ(Design("LoadAds:AppOpen:Success"), 1);
    // A failed load still gets no retry.
    adrova().script.Set(AdFormat::AppOpen, {Call(Outcome::NoFill)});
    m->ShowAppOpenAd();
    Run(6.5);  // closed (5 s), reloaded, failed
    EXPECT_EQ(Design("LoadAds:AppOpen:Failed"), 1);
    // Four times the interstitial retry delay passes without a load. The readiness question does
    // not start one either, as the count stays at 3: the slow load, its replacement and the failed
    // one.
    Run(120);
    EXPECT_FALSE(m->IsAppOpenAdReady());
    EXPECT_EQ(adrova().counts(AdFormat::AppOpen).loads, 3);
}

TEST_F(MobileAdsManagerTest, CountdownRunsOnGameTimeThenShowsTheRewardedAd) {
    auto* m = MakeReadyManager();
    auto* params = countdown_->AddComponent<engine::LocalizeParams>();
    m->WaitAdsTime = params;
    int rewards = 0;
    m->ShowRewardedAdWithCoundownPanel([&] { ++rewards; });
    Frames(1);
    EXPECT_TRUE(countdown_->activeSelf());
    EXPECT_TRUE(m->FullScreenAdUp());
    EXPECT_EQ(params->GetParameterValue("Times"), "3");
    engine::Time::SetTimeScale(0);
    Run(5);
    EXPECT_EQ(params->GetParameterValue("Times"), "3");
    engine::Time::SetTimeScale(1);
    Run(1.05);
    EXPECT_EQ(params->GetParameterValue("Times"), "2");
    // 1.05 + 2 = 3.05 s of game time end the countdown from 3 and start the ad; the 5 s under time
    // scale 0 do not count. The reward follows 4 s later.
    Run(2);
    EXPECT_FALSE(countdown_->activeSelf());
    EXPECT_EQ(m->rewardedShowCount, 1);
    Run(4.1);
    EXPECT_EQ(rewards, 1);
}

TEST_F(MobileAdsManagerTest, BannerSlotShowsTheLoadedBannerAndFallsBackToMediation) {
    // Replies go by call order: the top banner asks first and gets the fill, the bottom one gets
    // the failure. Slot 2 (bottom) then falls to Mediora, while slot 1 (top) can show its own
    // banner.
    adrova().script.Set(AdFormat::Banner, {Call(Outcome::Fill), Call(Outcome::NoFill)});
    auto* m = MakeManager();
    m->ShowBannerAds(engine::TextAnchor::LowerCenter);
    EXPECT_EQ(m->currentBanner, 2);
    Frames(2);
    EXPECT_EQ(DesignPrefix("ShowAds:Banner"), 0);
    Run(1.5);  // the top banner loaded (first call), the bottom one failed
    EXPECT_FALSE(m->_AdrovaBottomBannerReady);
    ASSERT_TRUE(m->medioraBottomBannerAd);
    EXPECT_TRUE(m->medioraBottomBannerAd->visible());
    // Each display update that finds a banner counts: its own load and both mobile-ads results.
    EXPECT_EQ(Design("ShowAds:Banner:Mediora"), 3);
    m->ShowBannerAds(engine::TextAnchor::UpperCenter);
    EXPECT_TRUE(m->bannerViewTop->visible());
    EXPECT_FALSE(m->medioraBottomBannerAd->visible());
    EXPECT_EQ(Design("ShowAds:Banner:Adrova"), 1);
    m->ShowBannerAds(engine::TextAnchor::MiddleLeft);  // keeps the slot, counts again
    EXPECT_EQ(m->currentBanner, 1);
    EXPECT_EQ(Design("ShowAds:Banner:Adrova"), 2);
    EXPECT_EQ(Design("ShowAdsCount:Banner:1"), 0);
    m->HideBannerAds();
    EXPECT_EQ(m->currentBanner, 0);
    EXPECT_FALSE(m->bannerViewTop->visible());
}

TEST_F(MobileAdsManagerTest, HiddenSlotStaysHiddenWhenABannerLoadsLater) {
    auto* m = MakeManager();
    m->ShowBannerAds(engine::TextAnchor::UpperCenter);
    m->HideBannerAds();
    Run(2);
    EXPECT_FALSE(m->bannerViewTop->visible());
    EXPECT_EQ(DesignPrefix("ShowAds:Banner"), 0);
}

TEST_F(MobileAdsManagerTest, AppOpenWaitsFiveSecondsAfterAFullScreenAdAndExpiresAfterFourHours) {
    auto* m = MakeReadyManager();
    m->ShowInterstitial();
    // The five seconds count from the show: at 4.0 s the app-open ad is held back, at 5.1 s it is
    // ready, only 0.1 s after the interstitial closed.
    Run(4.0);
    EXPECT_FALSE(m->IsAppOpenAdReady());
    Run(1.1);
    EXPECT_TRUE(m->IsAppOpenAdReady());
    // The clock takes microseconds: 4 × 3600 × 1,000,000 = 14,400,000,000 does not fit 32 bits,
    // hence the long long factor. The ad was loaded some seconds earlier, so its age is now over
    // four hours, and the next question drops it and loads another.
    engine().clock().Advance(4LL * 3600 * 1000000);
    EXPECT_FALSE(m->IsAppOpenAdReady());
    EXPECT_TRUE(log_.Contains("App Open ad expired. Loading new ad."));
    EXPECT_EQ(adrova().counts(AdFormat::AppOpen).loads, 2);
    Run(1.5);
    ASSERT_TRUE(m->IsAppOpenAdReady());

    // A resume shows it, but never a second time while it is up.
    engine().Pause(true);
    engine().Pause(false);
    EXPECT_EQ(Design("ShowAds:AppOpen"), 1);
    EXPECT_TRUE(m->FullScreenAdUp());
    engine().Pause(true);
    engine().Pause(false);
    EXPECT_EQ(Design("ShowAds:AppOpen"), 1);
    Run(3.1);
    EXPECT_FALSE(m->isShowingAppOpenAd);
}

TEST_F(MobileAdsManagerTest, AppOpenCloseCallbackSurvivesAnErrorAndSkipsADestroyedTarget) {
    auto* m = MakeReadyManager();
    int ran = 0;
    // The thrown error has to end inside the manager as a log line, because the next app-open load
    // still has to follow the close.
    m->SetAppOpenAdsCloseCallback([&] {
        ++ran;
        throw std::runtime_error("boom");
    });
    m->ShowAppOpenAd();
    Run(3.1);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(
        log_.Contains(engine::LogLevel::Error, "Error invoking AppOpenAdClosed callback: boom"));
    Run(1.5);
    auto* screen = engine::GameObject::Create("Loading");
    auto* owner = screen->AddComponent<Owner>();
    // Replaces the first callback instead of adding to it: ran stays at 1 after the second close.
    // The owner is destroyed before the show, so the manager finds it gone and only logs the
    // label.
    m->SetAppOpenAdsCloseCallback(game::AdCallback(
        owner, [owner] { ++owner->hits; }, "loading"));
    engine::DestroyImmediate(screen);
    m->ShowAppOpenAd();
    Run(3.1);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(log_.Contains("loading dropped"));
    m->SetAppOpenAdsCloseCallback(nullptr);
    EXPECT_TRUE(m->AdrovaOpenAdClosed.empty());
}

TEST_F(MobileAdsManagerTest, NativeAdRendersOverItsRectangleAndNothingUnderOnePixel) {
    auto* m = MakeReadyManager();
    engine::Canvas* canvas = engine::CreateCanvas("Canvas");
    auto* target = engine::CreateUIObject("Target", canvas->transform())
                       ->GetComponent<engine::RectTransform>();
    target->SetSizeDelta({300, 250});
    m->RenderNativeAd(target, engine::ads::AdPosition::BottomLeft);
    ASSERT_TRUE(m->_nativeOverlayAd);
    EXPECT_TRUE(m->_nativeOverlayAd->visible());
    EXPECT_EQ(m->_nativeOverlayAd->renderedSize().width, 300);
    EXPECT_EQ(m->_nativeOverlayAd->renderedSize().height, 250);
    m->HideNativeAd();
    EXPECT_FALSE(m->_nativeOverlayAd->visible());
    // Half a unit is less than one pixel wide. The call must leave the overlay hidden and render
    // nothing, so the render count stays at the 1 from the first call.
    target->SetSizeDelta({0.5f, 250});
    m->RenderNativeAd(target, engine::ads::AdPosition::BottomLeft);
    EXPECT_FALSE(m->_nativeOverlayAd->visible());
    EXPECT_EQ(adrova().counts(AdFormat::Native).renders, 1);
}

TEST_F(MobileAdsManagerTest, ConsentFlowFinishesOnAnErrorWithoutStartingANetworkTwice) {
    auto* m = MakeManager();
    // Set before the flow starts, so the consent update comes back as failed. The flow must still
    // reach its end, or whatever waits for its completion would never go on.
    adrova().consent.updateError = engine::ads::AdError{2, "offline"};
    m->StartConsentFlow();
    Frames(2);
    EXPECT_TRUE(m->_consentFlowCompleted);
    EXPECT_TRUE(adrova().lastConsentRequest.debugGeographyEea);
    EXPECT_EQ(adrova().lastConsentRequest.testDeviceHashedIds.size(), 3u);
    EXPECT_EQ(mediora().initCalls, 1);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "offline"));
}

}  // namespace
