/*
 * Checks how house-ad records become views on a canvas: which template is picked, how the picture
 * and the banner strip are sized, and what showing, replacing, closing and tapping do. The fixture
 * registers small templates under the names the view manager asks for. A test sets the screen size
 * and then calls Build(), which hands the records to the client, wires the view manager to a
 * canvas and two buttons, and runs one frame. The tests read the views which that frame left
 * behind, so the screen size has to be set before Build().
 */
#include "ads/veko_ad_views.h"

#include <gtest/gtest.h>

#include "ads/veko_ad_manager.h"
#include "core/analytics_manager.h"
#include "engine_fixture.h"
#include "platform/analytics.h"
#include "platform/application.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_helpers.h"

namespace {

using engine::Vector2;
using game::AdData;
using game::VekoAdUIManager;

class VekoAdViewsTest : public testing_support::EngineTest {
  protected:
    VekoAdViewsTest() { RegisterTemplates(); }
    // The five view templates, in a minimal layout.
    static void RegisterTemplates() {
        for (const char* path :
             {"FullscreenAdPrefab-V", "FullscreenAdPrefab-H", "FullhalfscreenAdPrefab"}) {
            // The builder runs later, when a view is made from the template, so it takes the path
            // by value. The pointer stays good because it points at a string literal.
            engine::Resources::RegisterTemplate(path, [path](engine::GameObject* root) {
                root->AddComponent<engine::RectTransform>()->SetSizeDelta({500, 500});
                auto* ui = root->AddComponent<game::VekoFullscreenAdsUI>();
                auto* picture = engine::CreateUIObject("Picture", root->transform());
                // This 500 x 500 is also the size expected from the row where a half image keeps
                // the template's size, so the two have to change together.
                picture->GetComponent<engine::RectTransform>()->SetSizeDelta({500, 500});
                ui->FullscreenAdImage = picture->AddComponent<engine::Image>();
                ui->IconImage = engine::CreateUIObject("Icon", root->transform())
                                    ->AddComponent<engine::Image>();
                ui->AppNameText =
                    engine::CreateUIObject("Name", root->transform())->AddComponent<engine::Text>();
                // The label starts as the template's own name, so finding "Lumo" in it later
                // proves that the record's name was written over it.
                ui->AppNameText->text = path;
            });
        }
        for (const char* path : {"BannerAdPrefab-V", "BannerAdPrefab-H"}) {
            // The strip and its content are separate transforms because they are adjusted in
            // different ways: the strip gets a new size, the content a new scale.
            engine::Resources::RegisterTemplate(path, [](engine::GameObject* root) {
                auto* rt = root->AddComponent<engine::RectTransform>();
                rt->SetSizeDelta({640, 100});
                auto* ui = root->AddComponent<game::VekoBannerAdsUI>();
                ui->bannerRect = rt;
                auto* content = engine::CreateUIObject("Content", root->transform());
                ui->bannerContent = content->transform();
                ui->IconImage = engine::CreateUIObject("Icon", content->transform())
                                    ->AddComponent<engine::Image>();
                ui->AppNameText = engine::CreateUIObject("Name", content->transform())
                                      ->AddComponent<engine::Text>();
            });
        }
    }
    // A new engine with the templates and no canvas yet.
    void Fresh() {
        // The reset comes first because templates belong to the engine that is being replaced. The
        // canvas pointer is cleared so that Screen() does not reach into the old engine; the
        // client and button pointers stay stale until the next Build().
        Reset();
        RegisterTemplates();
        canvas_ = nullptr;
    }
    void Screen(int w, int h) {
        engine().app().screen.width = w;
        engine().app().screen.height = h;
        // Before Build() there is no canvas, and only the application's screen size changes.
        // Build() brings its new canvas up to that size itself.
        if (canvas_) canvas_->UpdateScreenRect();
    }
    // The size is that of the picture's texture and matters only when full or half is set. With
    // neither, the record has an icon and a name but no picture, which is enough for a banner.
    static std::shared_ptr<AdData> Record(int w, int h, bool full, bool half) {
        auto r = std::make_shared<AdData>();
        r->id = 21;
        r->app_name = "Lumo";
        r->link_url = "https://store.example/lumo";
        r->icon_url = "/icon.png";
        if (full) r->image_url = "/full.png";
        if (half) r->image_half_url = "/half.png";
        if (full || half) r->imageTexture = std::make_shared<engine::Texture2D>(w, h);
        r->iconTexture = std::make_shared<engine::Texture2D>(8, 8);
        return r;
    }
    // The client with default records (no server) and the view manager under an ads canvas.
    VekoAdUIManager* Build(std::shared_ptr<AdData> full, std::shared_ptr<AdData> banner) {
        canvas_ = engine::CreateCanvas("AdsCanvas");
        canvas_->UpdateScreenRect();
        VekoAdUIManager* ui = nullptr;
        {
            // The records, the canvas and the buttons are all assigned inside this scope, before
            // the frame below runs. A null record means that there is no default ad of that kind.
            engine::BuildScope scope;
            auto* go = engine::GameObject::Create("HouseAds");
            client_ = go->AddComponent<game::VekoAdManager>();
            client_->defaultFullscreenAd = std::move(full);
            client_->defaultBannerAd = std::move(banner);
            ui = go->AddComponent<VekoAdUIManager>();
            ui->parentCanvas = canvas_->transform();
            fullBtn_ = engine::GameObject::Create("ShowFullAdsBtn");
            upperBtn_ = engine::GameObject::Create("ShowBannerUpperAdsBtn");
            // Both buttons start switched off, so a test that finds one active knows that the view
            // manager turned it on for a loaded ad.
            fullBtn_->SetActive(false);
            upperBtn_->SetActive(false);
            ui->ShowFullAdsBtn = fullBtn_;
            ui->ShowBannerUpperAdsBtn = upperBtn_;
        }
        // The views exist once this frame has run; callers read currentFullscreenAd and
        // currentBannerAdPrefab straight after Build().
        Frames(1);
        return ui;
    }
    engine::Canvas* canvas_ = nullptr;
    game::VekoAdManager* client_ = nullptr;
    engine::GameObject* fullBtn_ = nullptr;
    engine::GameObject* upperBtn_ = nullptr;
};

// A half picture has a template of its own only in portrait; in landscape it shares the one for
// full pictures. A record with neither picture gives an empty name, which means no view can be
// built.
TEST_F(VekoAdViewsTest, TemplateFollowsTheRecordsPicturesAndTheScreensShape) {
    AdData full, half, none;
    full.image_url = "/f.png";
    half.image_half_url = "/h.png";
    EXPECT_EQ(VekoAdUIManager::FullscreenTemplateFor(full, true), "FullscreenAdPrefab-V");
    EXPECT_EQ(VekoAdUIManager::FullscreenTemplateFor(full, false), "FullscreenAdPrefab-H");
    EXPECT_EQ(VekoAdUIManager::FullscreenTemplateFor(half, true), "FullhalfscreenAdPrefab");
    EXPECT_EQ(VekoAdUIManager::FullscreenTemplateFor(half, false), "FullscreenAdPrefab-H");
    EXPECT_EQ(VekoAdUIManager::FullscreenTemplateFor(none, true), "");
    Screen(1080, 1080);
    EXPECT_FALSE(VekoAdUIManager::Portrait());  // a square screen counts as landscape
}

TEST_F(VekoAdViewsTest, FullScreenPictureFillsOrFitsTheCanvas) {
    struct Case {
        const char* name;
        int sw, sh, iw, ih;
        bool full;
        Vector2 size;
    };
    // Filling takes the larger of the two ratios. For 1000 x 1000 on 1080 x 1920 these are 1.08
    // and 1.92, so the picture becomes 1920 x 1920 and overlaps the sides. For 1000 x 3000 they
    // are 1.08 and 0.64, which gives 1080 x 3240. Fitting the height scales 1000 x 500 by 1080 /
    // 500 = 2.16, to 2160 x 1080.
    const Case cases[] = {
        {"portrait, full image fills", 1080, 1920, 1000, 1000, true, {1920, 1920}},
        {"portrait, wide image fills", 1080, 1920, 1000, 3000, true, {1080, 3240}},
        {"landscape, full image fits the height", 1920, 1080, 1000, 500, true, {2160, 1080}},
        {"landscape, half image fills", 1920, 1080, 1000, 1000, false, {1920, 1920}},
        {"portrait, half image keeps the template", 1080, 1920, 1000, 1000, false, {500, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Screen(c.sw, c.sh);
        auto* ui = Build(Record(c.iw, c.ih, c.full, !c.full), nullptr);
        ASSERT_TRUE(ui->currentFullscreenAd);
        auto* view = ui->currentFullscreenAd->GetComponent<game::VekoFullscreenAdsUI>();
        // A loaded view stays hidden until ShowFullscreenAd() is called.
        EXPECT_FALSE(ui->currentFullscreenAd->activeSelf());
        const Vector2 size = view->FullscreenAdImage->rectTransform()->sizeDelta();
        EXPECT_NEAR(size.x, c.size.x, 0.5f);
        EXPECT_NEAR(size.y, c.size.y, 0.5f);
        ASSERT_TRUE(view->FullscreenAdImage->sprite);
        EXPECT_FLOAT_EQ(view->FullscreenAdImage->sprite->pivot.x, 0.5f);
        EXPECT_EQ(view->AppNameText->text, "Lumo");
        EXPECT_EQ(view->adId, "21");
        EXPECT_TRUE(fullBtn_->activeSelf());
    }
}

TEST_F(VekoAdViewsTest, BannerStripIsResizedOnlyOnSquatOrVeryWideCanvases) {
    struct Case {
        int w, h;
        Vector2 size;
        float scale;
    };
    // Width over height decides. At 0.5625 and 1.78 the template's 640 x 100 stays. At 0.75 the
    // strip takes the whole width and 0.088 of the height, 2048 x 0.088 = 180.224. At 2.22 it
    // takes a fifth of the width, 480, and 0.126 of the height, 1080 x 0.126 = 136.08.
    const Case cases[] = {
        {1080, 1920, {640, 100}, 1.0f},
        {1536, 2048, {1536, 180.224f}, 0.90112f},
        {2400, 1080, {480, 136.08f}, 1.512f},
        {1920, 1080, {640, 100}, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Fresh();
        Screen(c.w, c.h);
        auto* ui = Build(nullptr, Record(0, 0, false, false));
        ASSERT_TRUE(ui->currentBannerAdPrefab);
        auto* view = ui->currentBannerAdPrefab->GetComponent<game::VekoBannerAdsUI>();
        EXPECT_NEAR(view->bannerRect->sizeDelta().x, c.size.x, 0.01f);
        EXPECT_NEAR(view->bannerRect->sizeDelta().y, c.size.y, 0.01f);
        EXPECT_NEAR(view->bannerContent->localScale().x, c.scale, 0.001f);
        EXPECT_TRUE(upperBtn_->activeSelf());
    }
}

TEST_F(VekoAdViewsTest, ViewsShowHideAndKeepTheOneOnScreenWhenANewRecordArrives) {
    Screen(1080, 1920);
    auto* ui = Build(Record(100, 100, true, false), Record(0, 0, false, false));
    // The reference turns false once its object is destroyed, which is what the check after
    // closing relies on; a plain pointer could not show that.
    engine::Ref<engine::GameObject> first = ui->currentFullscreenAd;
    EXPECT_FALSE(ui->FullscreenViewUp());
    ui->ShowFullscreenAd();
    EXPECT_TRUE(ui->FullscreenViewUp());

    auto newer = Record(100, 100, true, false);
    newer->app_name = "Perivane";
    // The record has to be in place before the event is raised, since the event carries no record
    // and the view manager builds the new view from the client's.
    client_->fullscreenAd = newer;
    client_->OnFullscreenAdInit.Raise();
    EXPECT_EQ(ui->PreviousFullscreenAd.get(), first.get());
    EXPECT_TRUE(first->activeSelf());
    EXPECT_FALSE(ui->currentFullscreenAd->activeSelf());
    int closed = 0;
    ui->FullscreenAdClosed = [&] { ++closed; };
    // Close is called on the new, hidden view, yet it is the old one on screen that goes away. The
    // frame after it lets the destruction take effect before the reference is checked.
    ui->currentFullscreenAd->GetComponent<game::VekoFullscreenAdsUI>()->CloseAd();
    Frames(1);
    EXPECT_FALSE(first);
    EXPECT_FALSE(ui->FullscreenViewUp());
    EXPECT_EQ(closed, 1);

    ui->ShowUpperBanner();
    // Held across both calls: the same banner object is moved from the top edge to the bottom, not
    // built again.
    auto* rt = ui->currentBannerAdPrefab->GetComponent<engine::RectTransform>();
    EXPECT_EQ(rt->anchorMin(), Vector2(0.5f, 1));
    EXPECT_EQ(rt->pivot(), Vector2(0.5f, 1));
    ui->ShowLowerBanner();
    EXPECT_EQ(rt->anchorMin(), Vector2(0.5f, 0));
    ui->currentBannerAdPrefab->GetComponent<game::VekoBannerAdsUI>()->CloseAd();
    // Unlike the full-screen view, a closed banner is only hidden and stays the current one.
    EXPECT_FALSE(ui->currentBannerAdPrefab->activeSelf());
}

TEST_F(VekoAdViewsTest, TappingAViewOpensItsLinkAndSendsTheClickEvent) {
    // The engine takes ownership below; the plain pointer is kept to read the recorded events. The
    // reply flag is set and the backend installed before the analytics manager is created, so that
    // the manager starts up against this backend.
    auto* analytics = new engine::RecordingAnalyticsBackend();
    analytics->replyOnInitialize = true;
    engine::Analytics::SetBackend(std::unique_ptr<engine::AnalyticsBackend>(analytics));
    engine::GameObject::Create("Analytics")->AddComponent<game::AnalyticsManager>();
    Screen(1080, 1920);
    auto* ui = Build(Record(100, 100, true, false), nullptr);
    ui->ShowFullscreenAd();
    ui->currentFullscreenAd->GetComponent<game::VekoFullscreenAdsUI>()->OpenAds();
    EXPECT_EQ(engine().app().openedUrls, std::vector<std::string>{"https://store.example/lumo"});
    ASSERT_FALSE(analytics->events.empty());
    EXPECT_EQ(analytics->events.back().value("sdk", ""), "Veko");
    EXPECT_EQ(analytics->events.back().value("action", ""), "clicked");
    EXPECT_TRUE(ui->FullscreenViewUp());        // stays up until closed
    EXPECT_EQ(client_->stats.clicksFailed, 1);  // no server host: the report fails unsent
}

TEST_F(VekoAdViewsTest, ARecordWithoutPicturesBuildsOnlyTheBanner) {
    // Both records are present, so the missing full-screen view comes from the absent pictures and
    // not from an absent record. Showing it anyway must only log.
    auto* ui = Build(Record(0, 0, false, false), Record(0, 0, false, false));
    EXPECT_FALSE(ui->IsFullscreenLoad());
    EXPECT_TRUE(ui->IsBannerLoad());
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "No fullscreen ads prefab!"));
    ui->ShowFullscreenAd();
    EXPECT_TRUE(log_.Contains("Fullscreen Ads No Load!"));
}

}  // namespace
