#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/per_run.h"
#include "platform/routine.h"

namespace game {

// Asks the device for up to six reminders when the player leaves (the sign-in, the gift and
// four re-engagement messages), at most one per calendar date and none at night, and withdraws
// them all when the player comes back. Creates itself after the first scene has loaded.
class LocalNotificationScheduler : public engine::Script {
  public:
    struct NotifTemplate {
        std::string title;
        std::string body;
    };

    static inline engine::Ref<LocalNotificationScheduler> Instance;
    static constexpr std::string_view ChannelId = "default_game";
    static constexpr std::string_view PrefsDailyRewardLastClaim = "DailyReward_LastClaimDate";
    static constexpr int DailyRewardNotifId = 2000;
    static constexpr int TimedGiftNotifId = 2001;
    // The word that closes the product name ("Wolf Life" -> "Wolf"); a setting.
    static inline engine::PerRun<std::string> productLineWord{std::string("Life")};

    int quietStartHour = 22;
    int quietEndHour = 8;
    std::vector<float> delaysHours{3, 24, 72, 168};
    int dailyRewardHour = 9;
    float unclaimedRemindHours = 2;
    std::string _animalLabel, _animalId, _smallIcon, _largeIcon;

    static void InstallStartupHook();
    static void AutoCreate();

    void CancelAll();
    void ScheduleAll();
    void ScheduleOne(int id, const std::string& title, const std::string& body,
                     const engine::DateTime& fireTime);
    engine::DateTime GetNextDailyRewardFireTime() const;
    std::optional<engine::DateTime> GetNextTimedGiftFireTime() const;
    engine::DateTime AdjustForQuietHours(const engine::DateTime& t) const;
    std::vector<NotifTemplate> BuildTemplates(const std::string& label) const;
    void ResolveAnimalIdentity();
    void RegisterAndroidChannel();
    engine::Routine RequestPermission();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

  private:
    engine::Routine StartUp();
};

}  // namespace game
