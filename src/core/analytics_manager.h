#pragma once

#include <string>

#include "platform/analytics.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace game {

// Starts the analytics back end once per run and forwards events to it. Until the back end has
// reported a successful start every event is dropped (nothing is queued).
class AnalyticsManager : public engine::Script {
  public:
    static inline engine::Ref<AnalyticsManager> Instance;

    bool isInitialized = false;

    void Awake() override;
    void Start() override;

    // A value of -1 sends the event without a value. Shown full-screen ads ("ShowAds:<kind>:...",
    // not banners) also send "ShowAdsCount:<kind>:<count>" with the whole seconds since start-up.
    void TrackEventDesign(const std::string& eventName, int eventValue);
    void TrackEventAds(engine::AdAction adAction, engine::AdType adType, const std::string& sdkName,
                       const std::string& description);
    void TrackEventProgression(engine::ProgressionStatus progressionState,
                               const std::string& progression01, const std::string& progression02,
                               const std::string& progression03, int score);
    void TrackEventResource(engine::FlowType flowType, const std::string& currency, float amount,
                            const std::string& itemType, const std::string& itemId);

    // The back end's start-up notification.
    void HandleInitialize(engine::AnalyticsBackend* sender, bool isSuccess);

  private:
    bool awaitingStart_ = false;  // subscribed to the start-up notification
};

}  // namespace game
