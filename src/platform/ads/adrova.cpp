/*
 * Simulates an ad network by replaying scripts on a timeline instead of contacting a server. A
 * load takes the next script for its format, which decides whether a reply comes, when it comes
 * and whether it is a fill. A filled full-screen ad carries its script along, and Show uses it to
 * schedule failure, or opening, reward and closing. The network keeps the per-format counters and
 * a weak reference to the ad on screen, which CloseShowing uses to end it early. Consent replies
 * come from a separate script held by the network.
 */
#include "platform/ads/adrova.h"

namespace engine::ads {

namespace {
AdError NoFillError() {
    return {3, "No fill."};
}
}  // namespace

AdRovaNetwork& AdRovaNetwork::Get() {
    return Engine::Current().Service<AdRovaNetwork>();
}

void AdRovaNetwork::Initialize(std::function<void()> onComplete) {
    initializeRequested = true;
    // With NoReply the request stays recorded, but onComplete is never called and started keeps
    // its value.
    if (script.start == AdNetworkScript::Start::NoReply) return;
    const bool ok = script.start == AdNetworkScript::Start::Succeed;
    timeline().AtNoTarget(script.startDelay, [this, ok, onComplete = std::move(onComplete)] {
        // The flag is set before the callback, which runs after a failed start too; a caller that
        // needs the result must read started.
        started = ok;
        if (onComplete) onComplete();
    });
}

// Shared path of the three full-screen formats. Counters change when the reply arrives and before
// done runs, so the callback sees them updated; a load without a reply counts as neither fill nor
// failure.
void AdRovaNetwork::LoadFullScreen(AdFormat f, FullScreenLoaded done) {
    const AdCallScript call = NextLoad(f);
    if (call.outcome == AdCallScript::Outcome::NoReply) return;
    timeline().AtNoTarget(call.fillDelay, [this, f, call, done = std::move(done)] {
        if (call.outcome == AdCallScript::Outcome::NoFill) {
            ++counts(f).failures;
            if (done) done(nullptr, NoFillError());
            return;
        }
        // Any outcome other than NoFill counts as a fill, including ShowFail, which only surfaces
        // when the ad is shown.
        ++counts(f).fills;
        auto ad = std::make_shared<AdRovaFullScreenAd>();
        ad->format_ = f;
        ad->script_ = call;
        if (done) done(ad, std::nullopt);
    });
}

// The unit id and request are ignored here and in the sibling loads; only the format picks the
// script.
void AdRovaNetwork::LoadInterstitial(const std::string&, AdRequest, FullScreenLoaded done) {
    LoadFullScreen(AdFormat::Interstitial, std::move(done));
}
void AdRovaNetwork::LoadRewarded(const std::string&, AdRequest, FullScreenLoaded done) {
    LoadFullScreen(AdFormat::Rewarded, std::move(done));
}
void AdRovaNetwork::LoadAppOpen(const std::string&, AdRequest, FullScreenLoaded done) {
    LoadFullScreen(AdFormat::AppOpen, std::move(done));
}

void AdRovaNetwork::LoadNative(
    const std::string&, AdRequest, NativeAdOptions,
    std::function<void(std::shared_ptr<AdRovaNativeOverlayAd>, std::optional<AdError>)> done) {
    const AdCallScript call = NextLoad(AdFormat::Native);
    if (call.outcome == AdCallScript::Outcome::NoReply) return;
    timeline().AtNoTarget(call.fillDelay, [this, call, done = std::move(done)] {
        if (call.outcome == AdCallScript::Outcome::NoFill) {
            ++counts(AdFormat::Native).failures;
            if (done) done(nullptr, NoFillError());
            return;
        }
        ++counts(AdFormat::Native).fills;
        // The overlay receives no script, so for native ads the script matters only for the reply
        // and its delay.
        if (done) done(std::make_shared<AdRovaNativeOverlayAd>(), std::nullopt);
    });
}

void AdRovaNetwork::CloseShowing() {
    auto ad = showing_.lock();
    if (!ad || !ad->showing_) return;
    timeline().At(0, ad, [raw = ad.get()] {
        // Tested again on delivery because the normal end of display, or another close request,
        // may have run in between; without this the closed event could fire twice.
        if (!raw->showing_) return;
        raw->showing_ = false;
        if (raw->OnAdFullScreenContentClosed) raw->OnAdFullScreenContentClosed();
    });
}

void AdRovaNetwork::UpdateConsentInfo(ConsentRequestParameters params,
                                      std::function<void(std::optional<AdError>)> done) {
    // The request is recorded and counted at the call, but the error is read when the reply runs,
    // so a change to the consent script in between takes effect.
    lastConsentRequest = std::move(params);
    ++consentUpdates;
    timeline().AtNoTarget(0, [this, done = std::move(done)] {
        if (done) done(consent.updateError);
    });
}

void AdRovaNetwork::LoadAndShowConsentFormIfRequired(
    std::function<void(std::optional<AdError>)> done) {
    timeline().AtNoTarget(0, [this, done = std::move(done)] {
        // No form is displayed: only the scripted error is passed on, and canRequestAds is left as
        // it was.
        if (done) done(consent.formError);
    });
}

// ---------------------------------------------------------------- full-screen ads

bool AdRovaFullScreenAd::CanShowAd() const {
    // The shown flag is never reset, so an ad object can be shown once and another show needs a
    // new load.
    return !destroyed() && !shown_;
}

void AdRovaFullScreenAd::Show(std::function<void(Reward)> onReward) {
    if (!CanShowAd()) return;
    AdRovaNetwork& net = AdRovaNetwork::Get();
    // Set before the outcome is looked at, so a failed show also uses up the ad and counts as a
    // show.
    shown_ = true;
    ++net.counts(format_).shows;
    const std::weak_ptr<TestAd> self = weak_from_this();
    if (script_.outcome == AdCallScript::Outcome::ShowFail) {
        net.timeline().At(0, self, [this] {
            if (OnAdFullScreenContentFailed)
                OnAdFullScreenContentFailed({1, "The ad could not be shown."});
        });
        return;
    }
    showing_ = true;
    // The network holds the ad weakly, so the game must keep its own shared_ptr while the ad is
    // displayed. The cast is needed because shared_from_this yields the base type.
    net.showing_ = std::static_pointer_cast<AdRovaFullScreenAd>(shared_from_this());
    net.timeline().At(0, self, [this] {
        if (OnAdFullScreenContentOpened) OnAdFullScreenContentOpened();
        if (OnAdImpressionRecorded) OnAdImpressionRecorded();
        if (OnAdPaid) OnAdPaid({1000, "USD"});
    });
    // A reward needs a time from 0 up to, but not including, the end of display: with 30 seconds
    // of display, 25 pays and 30 does not. A negative time means no reward.
    if (format_ == AdFormat::Rewarded && script_.rewardAt >= 0 &&
        script_.rewardAt < script_.displaySeconds) {
        net.timeline().At(script_.rewardAt, self, [this, onReward = std::move(onReward)] {
            // An ad closed early, say at 10 seconds with the reward due at 25, pays nothing.
            if (showing_ && onReward) onReward(Reward{});
        });
    }
    net.timeline().At(script_.displaySeconds, self, [this] {
        // CloseShowing may have ended the ad already and sent the closed event.
        if (!showing_) return;
        showing_ = false;
        if (OnAdFullScreenContentClosed) OnAdFullScreenContentClosed();
    });
}

void AdRovaFullScreenAd::Click() {
    if (!showing_) return;
    // Whether the ad is showing is decided at the tap, not when the event is delivered.
    AdRovaNetwork::Get().timeline().At(0, weak_from_this(), [this] {
        if (OnAdClicked) OnAdClicked();
    });
}

// ---------------------------------------------------------------- banners

AdRovaBannerView::AdRovaBannerView(std::string unitId, AdSize size, AdPosition position)
    : unitId_(std::move(unitId)), size_(size), position_(position) {}

void AdRovaBannerView::LoadAd(AdRequest) {
    AdRovaNetwork& net = AdRovaNetwork::Get();
    const AdCallScript call = net.NextLoad(AdFormat::Banner);
    if (call.outcome == AdCallScript::Outcome::NoReply) return;
    net.timeline().At(call.fillDelay, weak_from_this(), [this, call] {
        AdRovaNetwork& n = AdRovaNetwork::Get();
        // A failed reload leaves loaded_ alone, so a banner filled earlier can still be shown.
        if (call.outcome == AdCallScript::Outcome::NoFill) {
            ++n.counts(AdFormat::Banner).failures;
            if (OnBannerAdLoadFailed) OnBannerAdLoadFailed(NoFillError());
            return;
        }
        ++n.counts(AdFormat::Banner).fills;
        loaded_ = true;
        if (OnBannerAdLoaded) OnBannerAdLoaded();
    });
}

void AdRovaBannerView::Show() {
    // Showing before a fill is ignored and not counted or remembered; the caller has to call Show
    // again once the banner has loaded.
    if (destroyed() || !loaded_) return;
    visible_ = true;
    ++AdRovaNetwork::Get().counts(AdFormat::Banner).shows;
}

void AdRovaBannerView::Hide() {
    visible_ = false;
}

// ---------------------------------------------------------------- native overlay

void AdRovaNativeOverlayAd::RenderTemplate(const NativeTemplateStyle&, AdSize size,
                                           AdPosition position) {
    // No loaded check is needed, since LoadNative hands out an overlay only on a fill. The style
    // is ignored; size and position are kept for the accessors, even after Hide.
    if (destroyed()) return;
    visible_ = true;
    size_ = size;
    position_ = position;
    ++AdRovaNetwork::Get().counts(AdFormat::Native).renders;
}

void AdRovaNativeOverlayAd::Hide() {
    visible_ = false;
}

}  // namespace engine::ads
