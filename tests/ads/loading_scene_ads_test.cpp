/*
 * Runs the loading scene with the test ad networks and checks which ads and panels each pass
 * shows. The fixture registers a "Loading" scene built in code; a pass names "Next" as the target,
 * loads that scene and lets time run until "Next" is active. Results are read from the recorded
 * analytics events, the ad network's counters and the refs to the scene's objects. One test covers
 * a first and a later pass with both kinds of bar, the other a pass with the network blocked.
 */
#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "core/loading_scene_manager.h"
#include "core/save_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_helpers.h"

namespace {

using engine::ads::AdFormat;
using game::LoadingSceneManager;
using game::MobileAdsManager;
using game::SaveStore;

class LoadingSceneAdsTest : public testing_support::AdsTest {
  protected:
    // A loading scene with the bar as a slider or as a filled image, both panels and the native
    // ad's rectangle; its panels are kept in refs for the checks.
    void RegisterLoadScreen(bool sliderBar) {
        // The builder runs at each load of "Loading", so the refs are filled again on every pass
        // and point to the newest scene's objects. They are null before the first pass.
        engine::SceneManager::RegisterScene("Loading", [this, sliderBar] {
            engine::Canvas* canvas = engine::CreateCanvas("Canvas");
            auto* m = engine::GameObject::Create("LoadingSceneManager")
                          ->AddComponent<LoadingSceneManager>();
            m->autoLoading = true;
            if (sliderBar) {
                m->slider = engine::CreateUIObject("Slider", canvas->transform())
                                ->AddComponent<engine::Slider>();
            } else {
                auto* bar = engine::CreateUIObject("Bar", canvas->transform());
                auto* image = bar->AddComponent<engine::Image>();
                image->type = engine::Image::Type::Filled;
                // Starts empty, so that the progress read back later comes from the loading
                // itself.
                image->SetFillAmount(0);
                m->LoadingProgressBar = bar->AddComponent<engine::CanvasGroup>();
            }
            tips_ = engine::CreateUIObject("AdsTipsPanel", canvas->transform());
            plain_ = engine::CreateUIObject("LoadingObjPanel", canvas->transform());
            plain_->SetActive(false);
            m->AdsTipsPanel = tips_;
            m->LoadingObjPanel = plain_;
            auto* target = engine::CreateUIObject("NativeAd", canvas->transform())
                               ->GetComponent<engine::RectTransform>();
            // The native ad is expected to take its width from this rectangle, hence the 600 in
            // the check.
            target->SetSizeDelta({600, 500});
            m->NativeAdPlacementTarget = target;
            manager_ = m;
        });
    }
    void Pass() {
        // The target is set before the load, so that it is in place when the loading scene starts.
        SaveStore::_sceneToLoad = "Next";
        engine::SceneManager::LoadScene("Loading");
    }
    engine::Ref<engine::GameObject> tips_, plain_;
    engine::Ref<LoadingSceneManager> manager_;
};

TEST_F(LoadingSceneAdsTest, FirstPassShowsTheAppOpenAdAtSixtyPercentAndTheNativeAdUntilActivation) {
    for (bool sliderBar : {true, false}) {
        SCOPED_TRACE(sliderBar ? "slider" : "image bar");
        // The loop needs a fresh engine for each bar, which the test framework gives only once per
        // test. Without this the second round would not be a first pass, and its event counts
        // would include those of the first.
        TearDown();
        Reset();
        SetUp();
        RegisterLoadScreen(sliderBar);
        auto* ads = MakeReadyManager();
        // An empty callback is enough: it gives the list an entry, so that finding it empty later
        // proves it was cleared.
        ads->SetAppOpenAdsCloseCallback([] {});
        Pass();
        Frames(1);
        EXPECT_TRUE(ads->_nativeOverlayAd->visible());
        EXPECT_EQ(ads->_nativeOverlayAd->renderedSize().width, 600);
        EXPECT_EQ(ads->_nativeOverlayAd->renderedPosition(), engine::ads::AdPosition::BottomLeft);
        EXPECT_TRUE(tips_->activeSelf());
        // The bar fills at 2 a second: 0.6 after 0.3 s.
        Run(0.25);
        // After 0.25 s the bar is at about 0.5, short of the mark; a further 0.1 s brings it to
        // about 0.7, past it.
        EXPECT_EQ(Design("ShowAds:AppOpen"), 0);
        Run(0.1);
        EXPECT_EQ(Design("ShowAds:AppOpen"), 1);
        EXPECT_GE(manager_->BarValue(), 0.6f);
        Run(1.0);  // the load goes on underneath and activates the scene
        EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "Next");
        EXPECT_FALSE(ads->_nativeOverlayAd->visible());
        EXPECT_TRUE(ads->AdrovaOpenAdClosed.empty());  // cleared when the loading scene went

        // A later pass shows the plain panel and no app-open ad.
        Run(10);
        Pass();
        Frames(1);
        EXPECT_FALSE(tips_->activeSelf());
        EXPECT_TRUE(plain_->activeSelf());
        Run(2);
        // The count covers both passes, so 1 means that the later pass added none.
        EXPECT_EQ(Design("ShowAds:AppOpen"), 1);
        // One render per pass: the native ad appears again although the app-open ad does not.
        EXPECT_EQ(adrova().counts(AdFormat::Native).renders, 2);
    }
}

TEST_F(LoadingSceneAdsTest, WithTheMobileAdsNetworkBlockedThePassShowsNoAd) {
    // Set before the manager is made, so the manager already wakes with the network off.
    MobileAdsManager::IsAdRovaEnabledApp = false;
    RegisterLoadScreen(false);
    MakeReadyManager();
    Pass();
    Frames(1);
    EXPECT_FALSE(tips_->activeSelf());
    EXPECT_TRUE(plain_->activeSelf());
    Run(2);
    // The pass still has to reach the next scene: a missing ad must not hold up the load.
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "Next");
    EXPECT_EQ(Design("ShowAds:AppOpen"), 0);
    EXPECT_EQ(adrova().counts(AdFormat::Native).renders, 0);
}

}  // namespace
