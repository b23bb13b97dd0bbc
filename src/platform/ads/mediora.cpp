/*
 * Simulates a mediation network whose ad objects are created by the game and can be loaded
 * repeatedly. LoadAd takes the next script for the format and schedules the reply; a fill makes
 * the ad ready, and ShowAd spends that readiness and schedules the display events. Results arrive
 * through the event members, so handlers should be set before the reply is due. The network object
 * holds the start-up state, the counters and a weak reference to the full-screen ad on screen.
 */
#include "platform/ads/mediora.h"

namespace engine::ads {

namespace {
MedioraError NoFillError() {
    return {509, "No ads to show"};
}
}  // namespace

MedioraNetwork& MedioraNetwork::Get() {
    return Engine::Current().Service<MedioraNetwork>();
}

void MedioraNetwork::Init(const std::string& key, const std::string& user) {
    // Credentials and the call count are recorded before the script is consulted, so they can be
    // inspected even when no reply follows.
    appKey = key;
    userId = user;
    ++initCalls;
    if (script.start == AdNetworkScript::Start::NoReply) return;
    const bool ok = script.start == AdNetworkScript::Start::Succeed;
    timeline().AtNoTarget(script.startDelay, [this, ok] {
        // Updated before either event, so a handler that reads started sees the new state.
        started = ok;
        if (ok) {
            if (OnInitSuccess) OnInitSuccess();
        } else if (OnInitFailed) {
            OnInitFailed({508, "Init failed"});
        }
    });
}

void MedioraNetwork::CloseShowing() {
    auto ad = showing_.lock();
    if (!ad || !ad->showing_) return;
    timeline().At(0, ad, [raw = ad.get()] {
        // The ad may have reached its normal end since the request was made, in which case the
        // closed event has already been sent.
        if (!raw->showing_) return;
        raw->showing_ = false;
        if (raw->OnAdClosed) raw->OnAdClosed();
    });
}

// ---------------------------------------------------------------- full-screen ads

MedioraFullScreenAd::MedioraFullScreenAd(std::string unitId, bool rewarded)
    : unitId_(std::move(unitId)), rewarded_(rewarded) {}

void MedioraFullScreenAd::LoadAd() {
    MedioraNetwork& net = MedioraNetwork::Get();
    const AdCallScript call = net.NextLoad(format());
    // Without a reply, readiness is untouched: an ad that was ready before this call stays ready.
    if (call.outcome == AdCallScript::Outcome::NoReply) return;
    net.timeline().At(call.fillDelay, weak_from_this(), [this, call] {
        MedioraNetwork& n = MedioraNetwork::Get();
        if (call.outcome == AdCallScript::Outcome::NoFill) {
            ++n.counts(format()).failures;
            ready_ = false;
            if (OnAdLoadFailed) OnAdLoadFailed(NoFillError());
            return;
        }
        ++n.counts(format()).fills;
        // The script is stored on the fill, not at the call, so a pending or failed load does not
        // replace the one belonging to an ad already loaded.
        script_ = call;
        ready_ = true;
        if (OnAdLoaded) OnAdLoaded();
    });
}

void MedioraFullScreenAd::ShowAd() {
    if (!IsAdReady()) return;
    MedioraNetwork& net = MedioraNetwork::Get();
    // Readiness is spent before the outcome is checked, so after a failed show, too, the ad must
    // be loaded again.
    ready_ = false;
    ++net.counts(format()).shows;
    const std::weak_ptr<TestAd> self = weak_from_this();
    if (script_.outcome == AdCallScript::Outcome::ShowFail) {
        net.timeline().At(0, self, [this] {
            if (OnAdDisplayFailed) OnAdDisplayFailed({510, "Show failed"});
        });
        return;
    }
    showing_ = true;
    // Only a weak reference is kept, so the game must own the ad through a shared_ptr;
    // shared_from_this needs that owner as well.
    net.showing_ = std::static_pointer_cast<MedioraFullScreenAd>(shared_from_this());
    net.timeline().At(0, self, [this] {
        if (OnAdDisplayed) OnAdDisplayed();
    });
    // The reward must fall before the display ends: with 20 seconds of display, a time of 15 is
    // scheduled, while 20 or a negative time is not.
    if (rewarded_ && script_.rewardAt >= 0 && script_.rewardAt < script_.displaySeconds) {
        net.timeline().At(script_.rewardAt, self, [this] {
            // Closing the ad before the reward time forfeits the reward.
            if (showing_ && OnAdRewarded) OnAdRewarded(1, "reward");
        });
    }
    net.timeline().At(script_.displaySeconds, self, [this] {
        // Does nothing if CloseShowing has already ended the display.
        if (!showing_) return;
        showing_ = false;
        if (OnAdClosed) OnAdClosed();
    });
}

void MedioraFullScreenAd::Click() {
    // A tap counts only while the ad is showing; the click event then follows through the
    // timeline, not inside this call.
    if (!showing_) return;
    MedioraNetwork::Get().timeline().At(0, weak_from_this(), [this] {
        if (OnAdClicked) OnAdClicked();
    });
}

// ---------------------------------------------------------------- banners

MedioraBannerAd::MedioraBannerAd(std::string unitId, MedioraBannerConfig config)
    : unitId_(std::move(unitId)), config_(config) {}

void MedioraBannerAd::LoadAd() {
    MedioraNetwork& net = MedioraNetwork::Get();
    const AdCallScript call = net.NextLoad(AdFormat::Banner);
    if (call.outcome == AdCallScript::Outcome::NoReply) return;
    net.timeline().At(call.fillDelay, weak_from_this(), [this, call] {
        MedioraNetwork& n = MedioraNetwork::Get();
        if (call.outcome == AdCallScript::Outcome::NoFill) {
            // loaded_ is not cleared here, so a banner filled earlier remains usable after a
            // failed refresh.
            ++n.counts(AdFormat::Banner).failures;
            if (OnAdLoadFailed) OnAdLoadFailed(NoFillError());
            return;
        }
        ++n.counts(AdFormat::Banner).fills;
        loaded_ = true;
        // This must follow the setting of loaded_, or ShowAd would return early. It runs before
        // OnAdLoaded, so that handler already finds the banner visible.
        if (config_.displayOnLoad) ShowAd();
        if (OnAdLoaded) OnAdLoaded();
    });
}

void MedioraBannerAd::ShowAd() {
    if (destroyed() || !loaded_) return;
    visible_ = true;
    // Each accepted call counts as a show, even if the banner is already visible.
    ++MedioraNetwork::Get().counts(AdFormat::Banner).shows;
}

void MedioraBannerAd::HideAd() {
    // The fill is kept, so ShowAd can bring the banner back without another load.
    visible_ = false;
}

}  // namespace engine::ads
