/*
 * Forwards requests from the screens to the analytics, audio and ad managers. The forwarding
 * functions keep no state and look up the manager's shared instance on every call, so a manager
 * that appears or goes away is noticed at the next call. The last function instead takes a list
 * entry out of the scene.
 */
#include "screens/screen_calls.h"

#include "ads/mobile_ads_manager.h"
#include "core/analytics_manager.h"
#include "core/audio_manager.h"
#include "platform/engine.h"

namespace game::screens {

void Design(const std::string& eventName) {
    if (AnalyticsManager* a = AnalyticsManager::Instance.get()) a->TrackEventDesign(eventName, -1);
}

void Resource(engine::FlowType flow, const std::string& currency, int amount,
              const std::string& itemType, const std::string& itemId) {
    if (AnalyticsManager* a = AnalyticsManager::Instance.get()) {
        // A float holds whole amounts exactly up to 16,777,216; larger ones may be rounded.
        a->TrackEventResource(flow, currency, static_cast<float>(amount), itemType, itemId);
    }
}

void ButtonSound() {
    if (AudioManager* audio = AudioManager::main.get()) audio->PlayButtonSound();
}

void UISound(const std::string& clipName) {
    if (AudioManager* audio = AudioManager::main.get()) audio->PlaySound(clipName);
}

void TopBanner() {
    if (MobileAdsManager* ads = MobileAdsManager::Instance.get())
        ads->ShowBannerAds(engine::TextAnchor::UpperCenter);
}

void BottomBanner() {
    if (MobileAdsManager* ads = MobileAdsManager::Instance.get())
        ads->ShowBannerAds(engine::TextAnchor::LowerCenter);
}

void HideBanner() {
    if (MobileAdsManager* ads = MobileAdsManager::Instance.get()) ads->HideBannerAds();
}

void NativeAd(engine::RectTransform* target, bool left) {
    MobileAdsManager* ads = MobileAdsManager::Instance.get();
    if (!ads || !target) return;
    ads->RenderNativeAd(
        target, left ? engine::ads::AdPosition::BottomLeft : engine::ads::AdPosition::BottomRight);
}

void HideNativeAd() {
    if (MobileAdsManager* ads = MobileAdsManager::Instance.get()) ads->HideNativeAd();
}

// False means either that there is no ad manager or that no ad is ready; callers cannot tell
// which.
bool RewardAdReady() {
    MobileAdsManager* ads = MobileAdsManager::Instance.get();
    return ads && ads->IsRewardAdReady();
}

bool InterstitialReady() {
    MobileAdsManager* ads = MobileAdsManager::Instance.get();
    return ads && ads->IsInterstitialReady();
}

void RemoveFromRow(engine::GameObject* entry) {
    if (!entry) return;
    entry->transform()->SetParent(nullptr, false);
    // The detached entry still exists until the frame ends, so it is switched off to keep it
    // inactive until then.
    entry->SetActive(false);
    engine::Destroy(entry);
}

}  // namespace game::screens
