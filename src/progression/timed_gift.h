#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

// A free gem gift on a timer kept by the universal clock: claimable at once the first time,
// then after 2 h, growing by half an hour a claim up to 4 h, paying 5 to 10 gems.
class TimedGiftSystem : public engine::Script {
  public:
    static inline engine::Ref<TimedGiftSystem> Instance;
    static constexpr std::string_view PrefsLastClaim = "TimedGift_LastClaimUtc";
    static constexpr std::string_view PrefsDelayHours = "TimedGift_NextDelayHours";
    static constexpr float MinDelayHours = 2.0f;
    static constexpr float DelayStepHours = 0.5f;
    static constexpr float MaxDelayHours = 4.0f;
    static constexpr int MinGems = 5;
    static constexpr int MaxGems = 10;
    static inline engine::StaticEvent<> OnGiftChanged;

    // Registers AutoCreate to run after the first scene has loaded.
    static void InstallStartupHook();
    static void AutoCreate();

    // Clamped to 2..4 on read and write; a stored value that is not a number reads 2.
    float NextDelayHours() const;
    void SetNextDelayHours(float hours);
    // The last claim in UTC; the earliest date when never claimed or unreadable.
    engine::DateTime LastClaimUtc() const;
    void SetLastClaimUtc(const engine::DateTime& utc);
    bool HasClaimedBefore() const;
    engine::DateTime NextAvailableUtc() const;
    // Seconds until the next gift, never negative.
    double RemainingSeconds() const;
    bool CanClaim() const { return RemainingSeconds() <= 0.0; }
    int PreviewGems() const;
    bool Claim(bool doubled);
    engine::DateTime GetNextFireLocalTime() const;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

  private:
    engine::Subscription sceneLoaded_;
};

// The gift panel.
class TimedGiftUI : public engine::Script {
  public:
    static inline engine::Ref<TimedGiftUI> Instance;

    TimedGiftUI() = default;
    TimedGiftUI(const TimedGiftUI& other);

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> coinsText;
    engine::Ref<engine::Text> countdownText;
    engine::Ref<engine::Button> claimButton;
    engine::Ref<engine::Button> adBonusButton;
    engine::Ref<engine::Button> closeButton;

    void Show();
    void Hide();
    void Refresh();
    bool IsShown() const;
    // The menu button's countdown: "" without a system, the ready text, "HH:mm:ss" from an hour
    // up, else "mm:ss".
    static std::string FormatRemaining(const TimedGiftSystem* system);
    void OnClaimClicked();
    void OnAdBonusClicked();
    void OnClose();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    engine::GameObject* PanelObject() const;
    engine::Subscription giftChanged_;
};

// Pulses and wiggles the menu's gift button while a gift waits (on real time).
class TimedGiftReadyAnim : public engine::Script {
  public:
    float pulseScale = 1.1f;
    float pulseSpeed = 1.6f;
    float wiggleAngle = 12.0f;
    float wiggleDuration = 0.6f;
    float wiggleInterval = 2.4f;

    engine::Ref<engine::Transform> _t;
    engine::Vector3 _baseScale{1, 1, 1};
    engine::Quaternion _baseRot = engine::Quaternion::identity;
    bool _ready = false;
    float _wiggleUntil = 0.0f;
    float _nextWiggle = 0.0f;

    void ResetPose();

    void Awake() override;
    void Update() override;
    void OnDisable() override;
};

}  // namespace game
