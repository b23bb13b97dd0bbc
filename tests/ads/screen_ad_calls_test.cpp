// The screens' calls into the ad manager: revive, reward video, banner slots, native ads and the
// start menu's interstitial pacing.

#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_helpers.h"
#include "screens/game_scene_ui.h"
#include "screens/start_scene_ui.h"

namespace {

using game::GameSceneUI;

class ScreenAdCallsTest : public testing_support::AdsTest {
  protected:
    // Wires a HUD with plain panels that all start inactive, so an active panel in a test was
    // opened by the HUD itself. The native ad target is 400 by 300, which gives the width that the
    // panel test expects of the overlay.
    GameSceneUI* MakeHud() {
        engine::BuildScope scope;
        canvas_ = engine::CreateCanvas("HUD");
        auto* hud = engine::GameObject::Create("GameSceneUI")->AddComponent<GameSceneUI>();
        auto panel = [this](const char* name) {
            auto* go = engine::CreateUIObject(name, canvas_->transform());
            go->SetActive(false);
            return go;
        };
        // The list holds the addresses of the HUD's panel members, so writing through each pointer
        // fills that member with its own panel object.
        for (auto* p : {&hud->RevivePanel, &hud->GameOverPanel, &hud->InventoryPanel,
                        &hud->AttributesPanel, &hud->AchievementPanel, &hud->VideoPanel})
            *p = panel("Panel");
        hud->RevivePanelCloseBtn = panel("ReviveClose");
        hud->RevivePanelAdsBtn = panel("ReviveAds");
        hud->RevivePanelCoinBtn = panel("ReviveCoin");
        hud->ReviveCoinsText =
            engine::CreateUIObject("Coins", canvas_->transform())->AddComponent<engine::Text>();
        auto* target = engine::CreateUIObject("AttrAd", canvas_->transform())
                           ->GetComponent<engine::RectTransform>();
        target->SetSizeDelta({400, 300});
        hud->AttributesAdPlacementTarget = target;
        return hud;
    }
    engine::Canvas* canvas_ = nullptr;
};

TEST_F(ScreenAdCallsTest, DeathShowsAnInterstitialFirstThenOffersTheVideoRevive) {
    auto* ads = MakeReadyManager();
    auto* hud = MakeHud();
    // The interstitial is up by 0.55 s and closes about 5 s later, and the panel waits for that
    // close. In the revive video the reward falls at 4 s: at 3.9 s the panel is still open, at 4.1
    // s the reward has closed it.
    hud->ShowRevivePanel();
    Run(0.55);
    EXPECT_EQ(ads->interstitialShowCount, 1);
    EXPECT_FALSE(hud->RevivePanel->activeSelf());  // opens when the ad closes
    Run(5.1);
    EXPECT_TRUE(hud->RevivePanel->activeSelf());
    EXPECT_TRUE(hud->RevivePanelAdsBtn->activeSelf());
    EXPECT_FALSE(hud->RevivePanelCoinBtn->activeSelf());
    hud->VideoRevive();
    EXPECT_EQ(Design("GameScene:Revive:Video"), 1);
    Run(3.9);
    EXPECT_TRUE(hud->RevivePanel->activeSelf());
    Run(0.2);  // the reward revives
    EXPECT_FALSE(hud->RevivePanel->activeSelf());
}

TEST_F(ScreenAdCallsTest, HudPanelsSelectTheBottomBannerOrCarryTheNativeAd) {
    auto* ads = MakeReadyManager();
    auto* hud = MakeHud();
    Frames(1);
    hud->ShowPanel("InventoryPanel");
    EXPECT_EQ(ads->currentBanner, 2);
    EXPECT_TRUE(ads->bannerViewDown->visible());
    // Hiding a panel has to release what showing it claimed: the banner slot goes back to 0, and
    // the native overlay is hidden. Otherwise the ad would stay up without its panel.
    hud->HidePanel("InventoryPanel");
    EXPECT_EQ(ads->currentBanner, 0);
    hud->ShowPanel("AttributesPanel");
    EXPECT_TRUE(ads->_nativeOverlayAd->visible());
    EXPECT_EQ(ads->_nativeOverlayAd->renderedSize().width, 400);
    hud->HidePanel("AttributesPanel");
    EXPECT_FALSE(ads->_nativeOverlayAd->visible());
    hud->ShowPanel("AchievementPanel");
    EXPECT_EQ(ads->currentBanner, 0);
    hud->HideRevivePanel();  // game over: bottom banner
    EXPECT_EQ(ads->currentBanner, 2);
}

TEST_F(ScreenAdCallsTest, StartMenuPacingShowsInterstitialsOnTheSquareSteps) {
    auto* ads = MakeReadyManager();
    auto* menu = engine::GameObject::Create("StartSceneUI")->AddComponent<game::StartSceneUI>();
    std::vector<int> shownAt;
    for (int step = 1; step <= 10; ++step) {
        // A show is recognised by the change in the count. Each step waits 16 s, more than the
        // ad's 5 s and the 10 s interval, so a step without an ad is due to the pacing and not to
        // a missing ad.
        const int before = ads->interstitialShowCount;
        menu->ShowTabAds();
        if (ads->interstitialShowCount > before) shownAt.push_back(step);
        Run(16);  // closed, reloaded and past the interval
    }
    EXPECT_EQ(shownAt, (std::vector<int>{1, 4, 9}));
    EXPECT_EQ(Design("ShowAds:Interstitial:StartScene Tab"), 3);
}

}  // namespace
