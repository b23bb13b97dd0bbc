/*
 * One call wires up the progression services: the achievement asset type is registered first, then
 * each service's own installer adds its startup hook.
 */
#include "progression/progression_services.h"

#include "progression/achievement_config.h"
#include "progression/daily_quest_system.h"
#include "progression/local_notification_scheduler.h"
#include "progression/timed_gift.h"

namespace game {
void InstallProgressionServices() {
    AchievementConfig::RegisterAssetType();
    DailyQuestSystem::InstallStartupHook();
    DailyQuestTracker::InstallStartupHook();
    TimedGiftSystem::InstallStartupHook();
    LocalNotificationScheduler::InstallStartupHook();
}
}  // namespace game
