// The ad services of the default game: the ad manager with its blocking panel and countdown, the
// house-ad client and views with their offer buttons, and the five house-ad view templates.

#include <memory>
#include <string>

#include "ads/ad_settings.h"
#include "ads/mobile_ads_manager.h"
#include "ads/veko_ad_manager.h"
#include "ads/veko_ad_views.h"
#include "content/kit/ui_kit.h"
#include "content/scenes.h"
#include "platform/localization.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace content {
namespace {

using engine::Vector2;
using kit::Box;

// Falls back to a default-constructed object when the load gives null, so BuildAdServices can call
// ApplyTo on the result without a check.
std::shared_ptr<game::AdSettings> Settings() {
    auto settings = engine::Resources::Load<game::AdSettings>("Ads/AdSettings");
    return settings ? settings : std::make_shared<game::AdSettings>();
}

// A default picture made in code: a two-colour diagonal, so an ad without its own image still
// shows something of the right size.
std::shared_ptr<engine::Sprite> DefaultPicture(int w, int h, engine::Color a, engine::Color b) {
    // The loops below write w * h * 4 bytes straight into the texture, so they rely on its
    // constructor having sized the pixel store for four bytes a pixel.
    auto tex = std::make_shared<engine::Texture2D>(w, h);
    tex->name = "HouseAdDefault";
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Compares x / w with y / h by cross-multiplying, which keeps the split corner to
            // corner for a picture that is not square and avoids integer division. In a 64 by 64
            // picture, pixel (10, 3) gives 640 > 192 and takes colour a; (3, 10) takes b, and so
            // does a pixel exactly on the diagonal.
            const engine::Color& c = (x * h > y * w) ? a : b;
            // Rows follow one another, four bytes to a pixel: in a 16 wide picture, pixel (2, 1)
            // starts at byte (16 + 2) * 4 = 72.
            std::uint8_t* p = tex->pixels.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            // The channels must lie between 0 and 1 to fit a byte. The cast drops the fraction, so
            // 0.5 becomes 127. Alpha is not taken from the colour but written as 255, which makes
            // the picture opaque whatever alpha the caller passes.
            p[0] = static_cast<std::uint8_t>(c.r * 255);
            p[1] = static_cast<std::uint8_t>(c.g * 255);
            p[2] = static_cast<std::uint8_t>(c.b * 255);
            p[3] = 255;
        }
    }
    return engine::Sprite::Create(
        tex, engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), Vector2(0.5f, 0.5f));
}

// A full-screen view: the picture (the open target), the icon and name, and a close button.
void BuildFullscreenTemplate(engine::GameObject* root, bool portrait) {
    kit::PlaceBox(root, {.stretch = true});
    // Added before the children, because the listeners below take this pointer and the view's
    // image and text fields are filled in as each child is made.
    auto* view = root->AddComponent<game::VekoFullscreenAdsUI>();
    kit::PanelOn(root, {.name = root->name(),
                        .box = {.stretch = true},
                        .color = engine::Color(0, 0, 0, 0.85f),
                        .blocks = true});
    // The size is chosen by the template's form and not by the screen, so picking the template
    // that fits the orientation is left to whoever asks for one by name.
    const Vector2 picture = portrait ? Vector2(1080, 1920) : Vector2(1920, 1080);
    engine::Button* open = kit::MakeButton(
        root->transform(),
        {.name = "OpenTarget",
         .box = {.size = picture},
         .sprite = DefaultPicture(64, 64, {0.2f, 0.5f, 0.9f, 1}, {0.1f, 0.3f, 0.6f, 1})});
    // The view is given the button's own Image, so the picture that shows the ad and the area that
    // opens it are one object and cannot drift apart.
    view->FullscreenAdImage = open->gameObject()->GetComponent<engine::Image>();
    open->onClick.AddPersistentListener(view, &game::VekoFullscreenAdsUI::OpenAds);
    // Anchor and pivot share a corner, so the offset is measured from that corner to the icon's
    // own. The icon covers 40 to 200 both ways; the name starts at 220, leaving a gap of 20, and
    // its height range of 80 to 160 centres it on the icon at 120.
    view->IconImage = kit::Picture(
        root->transform(),
        {.name = "Icon",
         .box = {.size = {160, 160}, .at = {40, 40}, .anchor = {0, 0}, .pivot = {0, 0}},
         .sprite = DefaultPicture(16, 16, {1, 0.8f, 0.2f, 1}, {1, 0.5f, 0.1f, 1})});
    view->AppNameText =
        kit::Label(root->transform(),
                   {.name = "AppName",
                    .box = {.size = {600, 80}, .at = {220, 80}, .anchor = {0, 0}, .pivot = {0, 0}},
                    .text = "",
                    .fontSize = 40,
                    .alignment = engine::TextAnchor::MiddleLeft});
    // Pinned by its own corner to the corner opposite the icon; the negative offset moves it 30
    // units inwards.
    engine::Button* close = kit::MakeButton(
        root->transform(),
        {.name = "Close",
         .box = {.size = {120, 120}, .at = {-30, -30}, .anchor = {1, 1}, .pivot = {1, 1}},
         .caption = "X",
         .captionSize = 48});
    close->onClick.AddPersistentListener(view, &game::VekoFullscreenAdsUI::CloseAd);
}

// A banner strip: its content (icon, name, the open target) laid out `contentHeight` high.
void BuildBannerTemplate(engine::GameObject* root, float width, float contentHeight) {
    kit::PlaceBox(root, {.size = {width, contentHeight}});
    auto* view = root->AddComponent<game::VekoBannerAdsUI>();
    kit::PanelOn(root, {.name = root->name(),
                        .box = {.size = {width, contentHeight}},
                        .color = engine::Color(0.1f, 0.1f, 0.1f, 0.9f),
                        .blocks = true});
    view->bannerRect = root->GetComponent<engine::RectTransform>();
    // The content is as large as the strip but is an object of its own, and the view gets a
    // reference to each. It can therefore shift the icon, name and buttons without moving the
    // background.
    engine::GameObject* content = kit::Container(
        root->transform(), {.name = "Content", .box = {.size = {width, contentHeight}}});
    view->bannerContent = content->transform();
    // The open target stops one content height short of the right end, which leaves room for the
    // close button. With 1080 by 200 it covers 0 to 880, while the close button covers 920 to
    // 1040, so a tap on one does not land on the other.
    engine::Button* open = kit::MakeButton(content->transform(),
                                           {.name = "OpenTarget",
                                            .box = {.size = {width - contentHeight, contentHeight},
                                                    .anchor = {0, 0.5f},
                                                    .pivot = {0, 0.5f}},
                                            .color = engine::Color(1, 1, 1, 0.05f)});
    open->onClick.AddPersistentListener(view, &game::VekoBannerAdsUI::OpenAds);
    // Icon, name and close button are all sized from the height, so one builder serves both
    // strips. At a height of 200 the icon is 160 wide and covers 20 to 180, and the name runs from
    // 200 to 740. At 90 by 480 the icon is 72 wide and the name covers 90 to 330.
    const float icon = contentHeight * 0.8f;
    view->IconImage =
        kit::Picture(content->transform(),
                     {.name = "Icon",
                      .box = {.size = {icon, icon},
                              .at = {contentHeight * 0.1f, 0},
                              .anchor = {0, 0.5f},
                              .pivot = {0, 0.5f}},
                      .sprite = DefaultPicture(16, 16, {1, 0.8f, 0.2f, 1}, {1, 0.5f, 0.1f, 1})});
    view->AppNameText =
        kit::Label(content->transform(), {.name = "AppName",
                                          .box = {.size = {width * 0.5f, contentHeight},
                                                  .at = {contentHeight, 0},
                                                  .anchor = {0, 0.5f},
                                                  .pivot = {0, 0.5f}},
                                          .text = "",
                                          .fontSize = static_cast<int>(contentHeight * 0.3f),
                                          .alignment = engine::TextAnchor::MiddleLeft});
    engine::Button* close = kit::MakeButton(
        content->transform(), {.name = "Close",
                               .box = {.size = {contentHeight * 0.6f, contentHeight * 0.6f},
                                       .at = {-contentHeight * 0.2f, 0},
                                       .anchor = {1, 0.5f},
                                       .pivot = {1, 0.5f}},
                               .caption = "X",
                               .captionSize = static_cast<int>(contentHeight * 0.3f)});
    close->onClick.AddPersistentListener(view, &game::VekoBannerAdsUI::CloseAd);
}

}  // namespace

// Ties each template name to a builder that fills the object handed to it. The names are the only
// link to the code that asks for a view, so changing one here means changing it there as well.
void RegisterAdTemplates() {
    engine::Resources::RegisterTemplate(
        "FullscreenAdPrefab-V", [](engine::GameObject* r) { BuildFullscreenTemplate(r, true); });
    engine::Resources::RegisterTemplate(
        "FullscreenAdPrefab-H", [](engine::GameObject* r) { BuildFullscreenTemplate(r, false); });
    // Uses the portrait builder too, so this view differs from the "-V" one in name alone.
    engine::Resources::RegisterTemplate(
        "FullhalfscreenAdPrefab", [](engine::GameObject* r) { BuildFullscreenTemplate(r, true); });
    engine::Resources::RegisterTemplate(
        "BannerAdPrefab-V", [](engine::GameObject* r) { BuildBannerTemplate(r, 1080, 200); });
    engine::Resources::RegisterTemplate(
        "BannerAdPrefab-H", [](engine::GameObject* r) { BuildBannerTemplate(r, 480, 90); });
}

// Makes three separate root objects: the ad manager, the house ads and the event system. The
// settings are fetched once and applied to both the manager and the house-ad client, so the two
// start from the same values.
void BuildAdServices() {
    using engine::GameObject;
    const auto settings = Settings();

    // The ad manager, with the panel that blocks the game while a full-screen ad is up and the
    // 3-2-1 countdown before a rewarded one. Both live on its own canvas, over everything.
    GameObject* adsObj = GameObject::Create("Ads");
    auto* ads = adsObj->AddComponent<game::MobileAdsManager>();
    // Applied before the assignments below, so the values set there win over whatever the settings
    // wrote to the same fields.
    settings->ApplyTo(*ads);
    ads->today = "2024/12/03";
    ads->adrovaAdsDelayTime = 0;
    ads->adsBannerDelayTime = 0;
    ads->medioraAdsDelayTime = 0;
    engine::Canvas* adsCanvas = kit::MakeCanvas("AdsCanvas", kit::UiLayer::Ad);
    // Parenting the canvas to the manager's object ties the two together: the panels the manager
    // points at live as long as it does.
    adsCanvas->transform()->SetParent(adsObj->transform());
    ads->adPanel = kit::Panel(adsCanvas->transform(), {.name = "adPanel",
                                                       .box = {.stretch = true},
                                                       .color = engine::Color(0, 0, 0, 1),
                                                       .blocks = true,
                                                       .active = false})
                       ->gameObject();
    engine::Image* countdown =
        kit::Panel(adsCanvas->transform(), {.name = "adCountdownPanel",
                                            .box = {.stretch = true},
                                            .color = engine::Color(0, 0, 0, 0.7f),
                                            .blocks = true,
                                            .active = false});
    ads->adCountdownPanel = countdown->gameObject();
    engine::Text* label = kit::Label(
        countdown->transform(), {.name = "Countdown", .box = {.size = {900, 120}}, .fontSize = 48});
    // The label is given no literal text; the "AdsCountdown" term supplies it. The params
    // component goes on first, so it is already present when Localize is added, and the manager
    // receives it below for the changing part of the text.
    auto* params = label->gameObject()->AddComponent<engine::LocalizeParams>();
    label->gameObject()->AddComponent<engine::Localize>()->Term = "AdsCountdown";
    ads->WaitAdsTime = params;

    // The house ads: the client, the views and their three offer buttons at the right edge (off
    // until a record of their kind exists).
    GameObject* houseObj = GameObject::Create("HouseAds");
    auto* client = houseObj->AddComponent<game::VekoAdManager>();
    client->isChild = false;
    settings->ApplyTo(*client);
    auto* views = houseObj->AddComponent<game::VekoAdUIManager>();
    engine::Canvas* houseCanvas = kit::MakeCanvas("HouseAdsCanvas", kit::UiLayer::Ad);
    houseCanvas->transform()->SetParent(houseObj->transform());
    views->parentCanvas = houseCanvas->transform();
    // Makes one inactive offer button and wires its click to the given method of the view manager.
    // It returns the game object, not the button, because the manager's fields hold what has to be
    // switched on. The buttons are 90 high and set 110 apart, which leaves a gap of 20. Capturing
    // by reference is fine because the lambda is used only inside this function.
    auto offer = [&](const char* name, float y, void (game::VekoAdUIManager::*show)()) {
        engine::Button* b = kit::MakeButton(
            houseCanvas->transform(),
            {.name = name,
             .box = {.size = {200, 90}, .at = {-20, y}, .anchor = {1, 0.5f}, .pivot = {1, 0.5f}},
             .caption = "AD",
             .active = false});
        b->onClick.AddPersistentListener(views, show);
        return b->gameObject();
    };
    views->ShowFullAdsBtn = offer("ShowFullAdsBtn", 110, &game::VekoAdUIManager::ShowFullscreenAd);
    views->ShowBannerUpperAdsBtn =
        offer("ShowBannerUpperAdsBtn", 0, &game::VekoAdUIManager::ShowUpperBanner);
    views->ShowBannerLowerAdsBtn =
        offer("ShowBannerLowerAdsBtn", -110, &game::VekoAdUIManager::ShowLowerBanner);

    // One event system for the whole run, kept with the ads.
    GameObject* events = GameObject::Create("EventSystem");
    events->AddComponent<engine::EventSystem>();
    // This root is not a child of either ad object, so it needs a mark of its own to outlive a
    // scene load. Without it the event system would go with the boot scene, and later screens
    // would lose the one made here.
    engine::DontDestroyOnLoad(events);
}

}  // namespace content
