/*
 * Keeps one analytics manager alive across scene loads, starts the back end and passes game events
 * on to it. Awake settles which instance survives, Start requests initialization, and
 * HandleInitialize records the result in isInitialized, which the tracking methods test before
 * they touch the back end. Design events get an extra step: those naming a shown ad also raise a
 * stored counter and send a second event.
 */
#include "core/analytics_manager.h"

#include <fmt/format.h>

#include <optional>

#include "core/save_store.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

namespace game {

void AnalyticsManager::Awake() {
    if (Instance && Instance.get() != this) {
        engine::Destroy(gameObject());
        return;  // this object may already be gone
    }
    Instance = this;
    engine::DontDestroyOnLoad(this);
}

void AnalyticsManager::Start() {
    engine::AnalyticsBackend& backend = engine::Analytics::Backend();
    backend.SetAdvertisingIdTracking(false);
    // Set before Initialize is called, because a notification arriving inside that call would be
    // ignored while the flag is still false.
    awaitingStart_ = true;
    engine::Ref<AnalyticsManager> self(this);
    engine::AnalyticsBackend* sender = &backend;
    // The notification may come before Initialize returns, later, or (for a faulty back end)
    // more than once; only the first one reaching a living manager counts.
    backend.Initialize([self, sender](bool success) {
        AnalyticsManager* manager = self.get();
        if (manager && manager->awaitingStart_) manager->HandleInitialize(sender, success);
    });
}

void AnalyticsManager::HandleInitialize(engine::AnalyticsBackend* /*sender*/, bool isSuccess) {
    // Clearing the flag first makes the callback in Start ignore a repeated notification.
    awaitingStart_ = false;
    isInitialized = isSuccess;
    if (!isSuccess) {
        engine::Debug::LogWarning("Initialization failed!");
        return;
    }
    engine::Debug::Log("Initialization completed!");
    // Has to come after isInitialized is set, or TrackEventDesign would drop this very event.
    TrackEventDesign("StartGame", -1);
}

void AnalyticsManager::TrackEventDesign(const std::string& eventName, int eventValue) {
    if (!isInitialized) return;
    engine::AnalyticsBackend& backend = engine::Analytics::Backend();
    std::optional<float> value;
    if (eventValue != -1) value = static_cast<float>(eventValue);
    backend.Design(eventName, value);

    if (eventName.find("ShowAds") == std::string::npos) return;
    if (eventName.find("Banner") != std::string::npos) return;
    const auto first = eventName.find(':');
    if (first == std::string::npos) {
        engine::Debug::LogWarning("[Analytics] No ad kind in " + eventName +
                                  "; the shown-ads count is left as it is");
        return;
    }
    // The kind is the text between the first and second colon, or all the rest when there is no
    // second one. "ShowAds:Reward:Shop" has colons at 7 and 14, so 6 characters are taken from
    // position 8: "Reward".
    const auto second = eventName.find(':', first + 1);
    const std::string kind = eventName.substr(
        first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    // Bound as a reference, so the increment changes the stored count and not a local copy.
    int& count = SaveStore::ShowAdsCount.get();
    ++count;
    // The count event goes straight out: its own name contains "ShowAds" too.
    const int seconds = static_cast<int>(engine::Time::unscaledTime());
    backend.Design(fmt::format("ShowAdsCount:{}:{}", kind, count), static_cast<float>(seconds));
}

void AnalyticsManager::TrackEventAds(engine::AdAction adAction, engine::AdType adType,
                                     const std::string& sdkName, const std::string& description) {
    if (!isInitialized) return;
    engine::Analytics::Backend().Ads(adAction, adType, sdkName, description);
}

void AnalyticsManager::TrackEventProgression(engine::ProgressionStatus progressionState,
                                             const std::string& progression01,
                                             const std::string& progression02,
                                             const std::string& progression03, int score) {
    if (!isInitialized) return;
    engine::Analytics::Backend().Progression(progressionState, progression01, progression02,
                                             progression03, score);
}

void AnalyticsManager::TrackEventResource(engine::FlowType flowType, const std::string& currency,
                                          float amount, const std::string& itemType,
                                          const std::string& itemId) {
    if (!isInitialized) return;
    engine::Analytics::Backend().Resource(flowType, currency, amount, itemType, itemId);
}

}  // namespace game
