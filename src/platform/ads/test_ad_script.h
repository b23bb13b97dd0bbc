#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace engine::ads {

// The formats both test networks serve.
enum class AdFormat { Interstitial, Rewarded, AppOpen, Banner, Native };
constexpr int kAdFormatCount = 5;
const char* ToString(AdFormat f);  // "interstitial", "rewarded", "appOpen", "banner", "native"

// What one load call of a format does. Nothing here is random: a run replays exactly.
struct AdCallScript {
    enum class Outcome {
        Fill,      // loads after fillDelay
        NoFill,    // the load fails after fillDelay
        NoReply,   // the load never reports back
        ShowFail,  // loads, then fails when shown
    };
    Outcome outcome = Outcome::Fill;
    double fillDelay = 1.0;       // seconds of unscaled time from load to reply
    double displaySeconds = 5.0;  // full-screen ads: on screen this long, then closed
    double rewardAt = 4.0;        // rewarded ads: reward this long after the show; < 0 never
};

// A network's whole behaviour: its start, then per format a list of calls (the last one repeats).
struct AdNetworkScript {
    enum class Start { Succeed, Fail, NoReply };
    Start start = Start::Succeed;
    double startDelay = 0.2;
    std::array<std::vector<AdCallScript>, kAdFormatCount> calls;

    // Every load fills after 1 s; full-screen ads stay up 5 s with the reward at 4 s; the
    // app-open ad stays up 3 s.
    static AdNetworkScript Default();
    // Every load fails (after the fill delay).
    static AdNetworkScript NoFill();
    // Starts, then never answers a load.
    static AdNetworkScript Silent();
    // Never finishes its start.
    static AdNetworkScript NoStart();

    const AdCallScript& Call(AdFormat f, int index) const;
    void Set(AdFormat f, std::vector<AdCallScript> list) {
        calls[static_cast<int>(f)] = std::move(list);
    }
};

// What a network served in a run, per format.
struct AdFormatCounts {
    int loads = 0;
    int fills = 0;
    int failures = 0;
    int shows = 0;    // full-screen and banner shows
    int renders = 0;  // native renders
};

// An ad object of a test network: the owner drops or destroys it, and from then on the network
// sends it nothing more.
class TestAd : public std::enable_shared_from_this<TestAd> {
  public:
    virtual ~TestAd() = default;
    void Destroy() { destroyed_ = true; }
    bool destroyed() const { return destroyed_; }

  private:
    bool destroyed_ = false;
};

// Timed replies of one network, on unscaled time and never in the frame that asked.
class AdTimeline {
  public:
    void At(double secondsFromNow, std::weak_ptr<TestAd> ad, std::function<void()> action);
    void AtNoTarget(double secondsFromNow, std::function<void()> action);
    // Runs what is due. Call once per frame, before Update.
    void Advance();
    std::size_t Pending() const { return entries_.size(); }

  private:
    struct Entry {
        std::int64_t due;
        std::int64_t frame;
        std::uint64_t order;
        bool hasTarget;
        std::weak_ptr<TestAd> ad;
        std::function<void()> action;
    };
    std::vector<Entry> entries_;
    std::uint64_t next_ = 0;
};

// Shared by both networks: the script, the call counters and the timeline.
class TestAdNetworkBase : public EngineService {
  public:
    AdNetworkScript script = AdNetworkScript::Default();
    bool started = false;

    AdFormatCounts& counts(AdFormat f) { return counts_[static_cast<int>(f)]; }
    const AdFormatCounts& counts(AdFormat f) const { return counts_[static_cast<int>(f)]; }
    // The script of the next load of that format (and counts the load).
    const AdCallScript& NextLoad(AdFormat f);
    AdTimeline& timeline() { return timeline_; }
    void BeforeUpdate() override { timeline_.Advance(); }

  private:
    std::array<AdFormatCounts, kAdFormatCount> counts_{};
    std::array<int, kAdFormatCount> loadCalls_{};
    AdTimeline timeline_;
};

}  // namespace engine::ads
