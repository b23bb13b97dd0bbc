#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

enum class AdAction { Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class AdType { Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner, AppOpen };
enum class ProgressionStatus { Start, Complete, Fail };
enum class FlowType { Source, Sink };

// Snake-case names, as written to the event log ("failed_show", "rewarded_video", ...).
std::string_view ToString(AdAction action);
std::string_view ToString(AdType type);
std::string_view ToString(ProgressionStatus status);
std::string_view ToString(FlowType flow);

// Where analytics events go. Every call is made on the main thread, and the start-up
// notification must be delivered there too.
class AnalyticsBackend {
  public:
    virtual ~AnalyticsBackend() = default;
    virtual void SetAdvertisingIdTracking(bool enabled) = 0;
    // Starts the back end; `onInitialized` reports whether that worked.
    virtual void Initialize(std::function<void(bool success)> onInitialized) = 0;
    virtual void Design(const std::string& id, std::optional<float> value) = 0;
    virtual void Ads(AdAction action, AdType type, const std::string& sdkName,
                     const std::string& placement) = 0;
    virtual void Progression(ProgressionStatus status, const std::string& p1, const std::string& p2,
                             const std::string& p3, int score) = 0;
    virtual void Resource(FlowType flow, const std::string& currency, float amount,
                          const std::string& itemType, const std::string& itemId) = 0;
};

// The JSON object of one event, stamped with the engine's unscaled seconds since start-up:
// {"t":1.5,"kind":"design","id":"A:B","value":3} (no "value" when there is none),
// {"t":..,"kind":"ads","action":"show","type":"interstitial","sdk":..,"placement":..},
// {"t":..,"kind":"progression","status":"start","p1":..,"p2":..,"p3":..,"score":..},
// {"t":..,"kind":"resource","flow":"sink","currency":..,"amount":..,"itemType":..,"itemId":..}.
struct AnalyticsJson {
    static nlohmann::json Design(const std::string& id, std::optional<float> value);
    static nlohmann::json Ads(AdAction action, AdType type, const std::string& sdkName,
                              const std::string& placement);
    static nlohmann::json Progression(ProgressionStatus status, const std::string& p1,
                                      const std::string& p2, const std::string& p3, int score);
    static nlohmann::json Resource(FlowType flow, const std::string& currency, float amount,
                                   const std::string& itemType, const std::string& itemId);
};

// Appends one JSON object per line to a file. Initialize opens the file for append and reports
// before it returns: false when the file cannot be opened. Events before a successful start are
// not written. Each line is flushed as it is written.
class JsonlAnalyticsBackend : public AnalyticsBackend {
  public:
    explicit JsonlAnalyticsBackend(std::string path);

    void SetAdvertisingIdTracking(bool enabled) override { advertisingIdTracking_ = enabled; }
    void Initialize(std::function<void(bool success)> onInitialized) override;
    void Design(const std::string& id, std::optional<float> value) override;
    void Ads(AdAction action, AdType type, const std::string& sdkName,
             const std::string& placement) override;
    void Progression(ProgressionStatus status, const std::string& p1, const std::string& p2,
                     const std::string& p3, int score) override;
    void Resource(FlowType flow, const std::string& currency, float amount,
                  const std::string& itemType, const std::string& itemId) override;

    const std::string& path() const { return path_; }
    bool started() const { return out_.is_open(); }
    bool advertisingIdTracking() const { return advertisingIdTracking_; }

  private:
    void Write(const nlohmann::json& event);

    std::string path_;
    std::ofstream out_;
    bool advertisingIdTracking_ = true;
};

// Keeps every call for tests. The start-up notification arrives only when the test calls
// Notify (or at once inside Initialize when `replyOnInitialize` is set).
class RecordingAnalyticsBackend : public AnalyticsBackend {
  public:
    void SetAdvertisingIdTracking(bool enabled) override { advertisingIdTracking = enabled; }
    void Initialize(std::function<void(bool success)> onInitialized) override;
    void Design(const std::string& id, std::optional<float> value) override;
    void Ads(AdAction action, AdType type, const std::string& sdkName,
             const std::string& placement) override;
    void Progression(ProgressionStatus status, const std::string& p1, const std::string& p2,
                     const std::string& p3, int score) override;
    void Resource(FlowType flow, const std::string& currency, float amount,
                  const std::string& itemType, const std::string& itemId) override;

    // Delivers the start-up notification to the last Initialize caller; false when nobody asked.
    // It may be delivered more than once, as a misbehaving back end might.
    bool Notify(bool success);
    bool initializeRequested() const { return static_cast<bool>(onInitialized_); }
    // Identifiers of the design events, in call order.
    std::vector<std::string> DesignIds() const;

    std::optional<bool> advertisingIdTracking;
    int initializeCalls = 0;
    std::optional<bool> replyOnInitialize;
    std::vector<nlohmann::json> events;  // as AnalyticsJson builds them

  private:
    std::function<void(bool)> onInitialized_;
};

// The engine's analytics back end. Without one set, the first use makes a JSONL back end at
// <persistent data path>/analytics.jsonl (with no data path its start fails).
class Analytics {
  public:
    static void SetBackend(std::unique_ptr<AnalyticsBackend> backend);
    static AnalyticsBackend& Backend();
};

}  // namespace engine
