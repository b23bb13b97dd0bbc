/*
 * Replays scripted ad-network behaviour, so that a run gives the same replies each time. NextLoad
 * counts a load and picks its script entry. Delayed replies wait in a timeline, which Advance
 * empties as they fall due, before the frame's updates.
 */
#include "platform/ads/test_ad_script.h"

#include <algorithm>
#include <cmath>

namespace engine::ads {

const char* ToString(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::AppOpen:
            return "appOpen";
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Native:
            return "native";
    }
    return "?";
}

AdNetworkScript AdNetworkScript::Default() {
    AdNetworkScript s;
    AdCallScript appOpen;
    appOpen.displaySeconds = 3.0;
    appOpen.rewardAt = -1;
    s.Set(AdFormat::AppOpen, {appOpen});
    return s;
}

AdNetworkScript AdNetworkScript::NoFill() {
    AdNetworkScript s = Default();
    // Default lists only the app-open format. The others get an entry here, because Call answers
    // an empty list with a filling script.
    for (auto& list : s.calls) {
        if (list.empty()) list.push_back({});
        for (auto& c : list)
            c.outcome = AdCallScript::Outcome::NoFill;
    }
    return s;
}

AdNetworkScript AdNetworkScript::Silent() {
    AdNetworkScript s = Default();
    for (auto& list : s.calls) {
        if (list.empty()) list.push_back({});
        for (auto& c : list)
            c.outcome = AdCallScript::Outcome::NoReply;
    }
    return s;
}

AdNetworkScript AdNetworkScript::NoStart() {
    AdNetworkScript s = Default();
    s.start = Start::NoReply;
    return s;
}

const AdCallScript& AdNetworkScript::Call(AdFormat f, int index) const {
    static const AdCallScript kDefault;
    const auto& list = calls[static_cast<int>(f)];
    if (list.empty()) return kDefault;
    // Past the end the last entry repeats: with two entries, index 5 reads entry 1.
    return list[static_cast<std::size_t>(std::min<int>(index, static_cast<int>(list.size()) - 1))];
}

void AdTimeline::At(double secondsFromNow, std::weak_ptr<TestAd> ad, std::function<void()> action) {
    Engine& e = Engine::Current();
    // Negative delays count as zero; 0.2 s becomes 200000 microseconds.
    const auto delay = static_cast<std::int64_t>(std::llround(std::max(0.0, secondsFromNow) * 1e6));
    entries_.push_back(
        {e.realMicros() + delay, e.frameCount(), next_++, true, std::move(ad), std::move(action)});
}

void AdTimeline::AtNoTarget(double secondsFromNow, std::function<void()> action) {
    At(secondsFromNow, {}, std::move(action));
    // Without this mark, Advance would take the empty pointer for a dropped ad and skip the
    // action.
    entries_.back().hasTarget = false;
}

void AdTimeline::Advance() {
    if (entries_.empty()) return;
    Engine& e = Engine::Current();
    const std::int64_t now = e.realMicros();
    const std::int64_t frame = e.frameCount();
    std::vector<Entry> due;
    std::vector<Entry> later;
    for (auto& entry : entries_)
        (entry.due <= now && entry.frame < frame ? due : later).push_back(std::move(entry));
    // Stored before the actions run, so an action can queue new replies without disturbing the
    // loop.
    entries_ = std::move(later);
    std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
        // Replies due at the same microsecond run in the order they were queued.
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& entry : due) {
        if (entry.hasTarget) {
            auto ad = entry.ad.lock();
            if (!ad || ad->destroyed()) continue;  // dropped or destroyed: nothing more
        }
        entry.action();
    }
}

const AdCallScript& TestAdNetworkBase::NextLoad(AdFormat f) {
    const int i = static_cast<int>(f);
    ++counts_[i].loads;
    // The position in the script has its own counter, so changing the figures through counts()
    // doesn't shift it.
    return script.Call(f, loadCalls_[i]++);
}

}  // namespace engine::ads
