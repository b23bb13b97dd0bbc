/*
 * Puts the client's ad records on screen as full-screen and banner views and sends taps back to
 * it. VekoAdUIManager::Start subscribes to the client's two init events and then calls Initialize;
 * each event picks a template by screen orientation, instantiates it switched off and has the
 * view's InitAd fill it from the record. A Show call switches that view on, a Hide call switches
 * it off. A record that arrives while a view is up gets a second view, so the manager keeps a
 * current and a previous one per kind.
 */
#include "ads/veko_ad_views.h"

#include "ads/veko_ad_manager.h"
#include "core/analytics_manager.h"
#include "platform/application.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

using engine::Debug;
using engine::Vector2;

namespace {

std::shared_ptr<engine::Sprite> WholeSprite(const std::shared_ptr<engine::Texture2D>& tex) {
    return engine::Sprite::Create(
        tex, engine::Rect(0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)),
        Vector2(0.5f, 0.5f));
}

void Centre(engine::RectTransform* rt, const Vector2& size) {
    rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
}

// Starts the click report on the client and opens the link (checked there).
void OpenAndReport(const std::string& adId, const std::string& link) {
    VekoAdManager* client = VekoAdManager::Instance.get();
    if (!client) return;
    // The report runs on the client rather than on the view, which may be destroyed before the
    // server replies. It does not depend on whether OpenLink accepts the link.
    client->StartRoutine(client->PostAdClick(adId));
    client->OpenLink(link);
}

}  // namespace

engine::Rect HoldingCanvasRect(const engine::Component* view) {
    auto* canvas = view->GetComponentInParent<engine::Canvas>(true);
    // With no canvas the empty rect reaches the size checks in both InitAd methods, which then
    // keep the template's layout.
    if (!canvas) return {};
    engine::RectTransform* rt = canvas->rectTransform();
    return rt ? rt->rect() : engine::Rect{};
}

// ---------------------------------------------------------------- full-screen view

void VekoFullscreenAdsUI::InitAd(const AdData& record) {
    CanvasRect = HoldingCanvasRect(this);
    const bool portrait = VekoAdUIManager::Portrait();
    engine::Image* image = FullscreenAdImage.get();
    if (record.imageTexture && image) {
        const auto& tex = record.imageTexture;
        image->sprite = WholeSprite(tex);
        const float cw = CanvasRect.width, ch = CanvasRect.height;
        // Four cases follow: a full image fills a portrait canvas and is fitted by height in
        // landscape; a half image fills a landscape canvas and in portrait keeps the template's
        // layout.
        const bool full = !record.image_url.empty();
        const bool fill = full ? portrait : !portrait;
        const bool fit = full && !portrait;
        // A canvas of no size keeps the template's layout.
        if (cw > 0 && ch > 0 && tex->width > 0 && tex->height > 0) {
            const float r = static_cast<float>(tex->height) / static_cast<float>(tex->width);
            if (fill) {
                // Covers the canvas and keeps the image's proportions, letting one side overrun.
                // On a 1080 x 1920 canvas (1.78), a texture with r = 2 becomes 1080 x 2160, and
                // one with r = 1.5 becomes 1280 x 1920.
                Centre(image->rectTransform(),
                       ch / cw <= r ? Vector2(cw, r * cw) : Vector2(ch / r, ch));
            } else if (fit) {
                // The height is the canvas's and the width follows: a 1600 x 1200 texture on a
                // 1920 x 1080 canvas becomes 1440 x 1080.
                Centre(image->rectTransform(), Vector2(ch / static_cast<float>(tex->height) *
                                                           static_cast<float>(tex->width),
                                                       ch));
            }
        }
    }
    if (record.iconTexture && IconImage) IconImage->sprite = WholeSprite(record.iconTexture);
    if (auto* t = AppNameText.get()) t->text = record.app_name;
    // The view keeps its own link and id, so a tap on a view that is still up reports the ad it
    // shows, even after the client has moved on to a newer record.
    adLink = record.link_url;
    adId = std::to_string(record.id);
}

void VekoFullscreenAdsUI::CloseAd() {
    // Goes through the manager, because closing must also destroy a previous view and raise
    // FullscreenAdClosed.
    if (auto* m = VekoAdUIManager::Instance.get()) m->HideFullscreenAd();
}

void VekoFullscreenAdsUI::OpenAds() {
    if (auto* a = AnalyticsManager::Instance.get())
        a->TrackEventAds(engine::AdAction::Clicked, engine::AdType::Interstitial, "Veko", "");
    OpenAndReport(adId, adLink);
}

// ---------------------------------------------------------------- banner view

void VekoBannerAdsUI::InitAd(const AdData& record) {
    CanvasRect = HoldingCanvasRect(this);
    if (record.iconTexture && IconImage) IconImage->sprite = WholeSprite(record.iconTexture);
    if (auto* t = AppNameText.get()) t->text = record.app_name;
    adLink = record.link_url;
    adId = std::to_string(record.id);
    const float cw = CanvasRect.width, ch = CanvasRect.height;
    if (cw <= 0 || ch <= 0) return;  // no canvas size: the template's size stays
    const float r = ch / cw;
    const bool portrait = VekoAdUIManager::Portrait();
    float height = 0, width = 0, contentHeight = 0;
    // Only canvases with a height-to-width ratio below the limit are resized. Portrait 1200 x 1920
    // has r = 1.6, giving width 1200, height 168.96 and a scale of 168.96 / 200 = 0.8448; portrait
    // 1080 x 2340 has r = 2.17 and keeps the template's size.
    if (portrait && r < 1.777f) {
        width = cw;
        height = 0.088f * ch;
        contentHeight = 200;
    } else if (!portrait && r < 0.526f) {
        // For a 2400 x 1080 canvas r is 0.45, the height 136.08 and the scale 136.08 / 90 = 1.512.
        width = 480;
        height = 0.126f * ch;
        contentHeight = 90;
    } else {
        return;
    }
    if (auto* rt = bannerRect.get()) rt->SetSizeDelta({width, height});
    if (auto* content = bannerContent.get()) {
        const float s = height / contentHeight;
        content->SetLocalScale({s, s, s});
    }
}

void VekoBannerAdsUI::CloseAd() {
    if (auto* m = VekoAdUIManager::Instance.get()) {
        m->HideBannerAd();
        return;
    }
    gameObject()->SetActive(false);
}

void VekoBannerAdsUI::OpenAds() {
    OpenAndReport(adId, adLink);
}

// ---------------------------------------------------------------- view manager

void VekoAdUIManager::Awake() {
    if (Instance && Instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void VekoAdUIManager::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void VekoAdUIManager::Start() {
    VekoAdManager* client = VekoAdManager::Instance.get();
    if (!client) return;
    // The handlers hold a Ref and test it, so an event raised after this manager is destroyed does
    // nothing.
    engine::Ref<VekoAdUIManager> self(this);
    fullscreenInit_ = client->OnFullscreenAdInit.Subscribe([self] {
        if (self) self->OnFullScreenInit();
    });
    bannerInit_ = client->OnBannerAdInit.Subscribe([self] {
        if (self) self->OnBannerInit();
    });
    // Has to follow both subscriptions: Initialize raises the events for the cached or default
    // records at once, and handlers added later would miss them.
    client->Initialize();
}

bool VekoAdUIManager::Portrait() {
    return engine::Screen::height() > engine::Screen::width();
}

// Landscape uses the same template for a full and a half image; only portrait tells them apart. A
// record with neither gives an empty name, which OnFullScreenInit takes as no template.
std::string VekoAdUIManager::FullscreenTemplateFor(const AdData& record, bool portrait) {
    if (!record.image_url.empty())
        return portrait ? "FullscreenAdPrefab-V" : "FullscreenAdPrefab-H";
    if (!record.image_half_url.empty())
        return portrait ? "FullhalfscreenAdPrefab" : "FullscreenAdPrefab-H";
    return {};
}

engine::GameObject* VekoAdUIManager::ReplaceView(engine::GameObject* original,
                                                 engine::Ref<engine::GameObject>& current,
                                                 engine::Ref<engine::GameObject>& previous) {
    // A view on screen stays up as the previous one until the next hide; one off screen goes.
    if (engine::GameObject* old = current.get()) {
        // Example: A is up when B arrives, so A becomes previous and B waits as current. If C
        // arrives now, B is off screen and destroyed while A stays; had B been shown first, A
        // would be destroyed and B become previous.
        if (old->activeSelf()) {
            if (auto* earlier = previous.get(); earlier && earlier != old) engine::Destroy(earlier);
            previous = old;
        } else {
            engine::Destroy(old);
        }
    }
    engine::GameObject* view = engine::Instantiate(original, parentCanvas.get());
    current = view;
    view->SetActive(false);
    return view;
}

void VekoAdUIManager::HideViews(engine::Ref<engine::GameObject>& current,
                                engine::Ref<engine::GameObject>& previous) {
    if (engine::GameObject* prev = previous.get()) {
        prev->SetActive(false);
        engine::Destroy(prev);
    }
    previous = nullptr;
    // The current view is only switched off, not destroyed, so it can be shown again.
    if (engine::GameObject* view = current.get()) view->SetActive(false);
}

void VekoAdUIManager::OnFullScreenInit() {
    VekoAdManager* client = VekoAdManager::Instance.get();
    if (!client || !client->fullscreenAd) return;
    const AdData& record = *client->fullscreenAd;
    const std::string path = FullscreenTemplateFor(record, Portrait());
    engine::GameObject* original =
        path.empty() ? nullptr : engine::Resources::Load<engine::GameObject>(path);
    // Returning before ReplaceView keeps the older view usable when the new record has no image or
    // its template is missing.
    if (!original) {
        Debug::LogWarning("No fullscreen ads prefab!");
        return;
    }
    engine::GameObject* view = ReplaceView(original, currentFullscreenAd, PreviousFullscreenAd);
    if (auto* ui = view->GetComponent<VekoFullscreenAdsUI>()) ui->InitAd(record);
    if (auto* b = ShowFullAdsBtn.get()) b->SetActive(true);
}

void VekoAdUIManager::OnBannerInit() {
    VekoAdManager* client = VekoAdManager::Instance.get();
    if (!client || !client->bannerAd) {
        Debug::LogError("Banner is null");
        return;
    }
    const AdData& record = *client->bannerAd;
    const std::string path = std::string("BannerAdPrefab-") + (Portrait() ? "V" : "H");
    engine::GameObject* original = engine::Resources::Load<engine::GameObject>(path);
    if (!original) {
        Debug::LogWarning("No banner ads prefab!");
        return;
    }
    engine::GameObject* view = ReplaceView(original, currentBannerAdPrefab, PreviousBannerAd);
    if (auto* ui = view->GetComponent<VekoBannerAdsUI>()) ui->InitAd(record);
    if (auto* b = ShowBannerUpperAdsBtn.get()) b->SetActive(true);
    if (auto* b = ShowBannerLowerAdsBtn.get()) b->SetActive(true);
}

void VekoAdUIManager::ShowFullscreenAd() {
    engine::GameObject* view = currentFullscreenAd.get();
    if (!view) {
        Debug::Log("Fullscreen Ads No Load!");
        return;
    }
    view->SetActive(true);
}

void VekoAdUIManager::HideFullscreenAd() {
    HideViews(currentFullscreenAd, PreviousFullscreenAd);
    // Comes after HideViews, so listeners find FullscreenViewUp() false.
    FullscreenAdClosed.Invoke();
}

void VekoAdUIManager::ShowUpperBanner() {
    ShowBannerAd(engine::TextAnchor::UpperCenter);
}

void VekoAdUIManager::ShowLowerBanner() {
    ShowBannerAd(engine::TextAnchor::LowerCenter);
}

void VekoAdUIManager::ShowBannerAd(engine::TextAnchor anchor) {
    engine::GameObject* view = currentBannerAdPrefab.get();
    if (!view) {
        Debug::Log("Banner Ads No Load!");
        return;
    }
    view->SetActive(true);
    auto* rt = view->GetComponent<engine::RectTransform>();
    if (!rt) return;
    const Vector2 size = rt->sizeDelta();
    if (anchor == engine::TextAnchor::UpperCenter) {
        rt->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, size);
    } else if (anchor == engine::TextAnchor::LowerCenter) {
        rt->Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, size);
    }
}

void VekoAdUIManager::HideBannerAd() {
    HideViews(currentBannerAdPrefab, PreviousBannerAd);
}

bool VekoAdUIManager::FullscreenViewUp() const {
    const engine::GameObject* view = currentFullscreenAd.get();
    const engine::GameObject* prev = PreviousFullscreenAd.get();
    // The previous view counts too: when a record arrives while a view is up, the visible one
    // becomes the previous and the current one is still off.
    return (view && view->activeInHierarchy()) || (prev && prev->activeInHierarchy());
}

}  // namespace game
