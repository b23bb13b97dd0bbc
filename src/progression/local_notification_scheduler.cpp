/*
 * Plans the device reminders afresh when the game is paused or quits, and clears them when it
 * resumes and after start-up. A startup hook creates one lasting object, whose Awake derives the
 * label and icon names the notifications carry and registers the channel they are sent on.
 * ScheduleAll then works through its candidates in a fixed order of sign-in, gift and
 * re-engagement messages, and notes each calendar date it uses. An earlier candidate therefore
 * wins the date, and a later one that lands on it is dropped.
 */
#include "progression/local_notification_scheduler.h"

#include <algorithm>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/notifications.h"
#include "platform/prefs.h"
#include "progression/daily_quest_system.h"
#include "progression/timed_gift.h"

namespace game {

using engine::DateTime;

namespace {

DateTime Now() {
    return engine::DateTimeNow::Local();
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    // An empty pattern matches at every position, so the loop below would never end.
    if (from.empty()) return;
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

std::string Trim(const std::string& s, char c) {
    // A string made up of c alone has no such position. Without the early return, substr would be
    // given npos and throw.
    const std::size_t b = s.find_first_not_of(c);
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(c) - b + 1);
}

}  // namespace

void LocalNotificationScheduler::InstallStartupHook() {
    engine::Engine::Current().AddStartupHook(engine::StartupPhase::AfterFirstSceneLoad,
                                             [] { AutoCreate(); });
}

void LocalNotificationScheduler::AutoCreate() {
    // Instance is set in Awake, so the search also catches a component that exists but has not
    // woken yet.
    if (Instance || engine::FindObjectOfType<LocalNotificationScheduler>()) return;
    engine::GameObject::Create("[LocalNotificationScheduler]")
        ->AddComponent<LocalNotificationScheduler>();
}

void LocalNotificationScheduler::Awake() {
    // A second copy removes its whole object and leaves before it touches the shared reference or
    // the channel.
    if (LocalNotificationScheduler* first = Instance.get(); first && first != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
    ResolveAnimalIdentity();
    RegisterAndroidChannel();
}

void LocalNotificationScheduler::Start() {
    StartRoutine(StartUp());
}

void LocalNotificationScheduler::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the one that stays.
    if (Instance.get() == this) Instance = nullptr;
}

engine::Routine LocalNotificationScheduler::StartUp() {
    // Reminders left from the last run are withdrawn once the permission request is settled,
    // whichever way it was answered.
    co_await RequestPermission();
    CancelAll();
}

engine::Routine LocalNotificationScheduler::RequestPermission() {
    auto request = engine::NotificationCenter::Get().RequestPermission();
    while (request->status() == engine::NotificationPermission::RequestPending)
        co_await engine::NextFrame{};
}

void LocalNotificationScheduler::OnApplicationPause(bool paused) {
    if (paused) {
        ScheduleAll();
    } else {
        CancelAll();
    }
}

void LocalNotificationScheduler::OnApplicationQuit() {
    // A pause may already have scheduled everything. ScheduleAll cancels first, so running it
    // twice leaves no doubles.
    ScheduleAll();
}

// ---------------------------------------------------------------- identity and channel

void LocalNotificationScheduler::ResolveAnimalIdentity() {
    // With the default line word, "The Wolf Life" becomes "Wolf Life" and then "Wolf". That gives
    // the id "wolf" and the icon names "wolf_small" and "wolf_large", which must match the icons
    // registered with the app.
    std::string name = engine::Application::productName();
    if (name.empty()) name = "Animal";
    ReplaceAll(name, "The ", "");
    // With an empty word the pattern would be a single space, and every space in the name would
    // go.
    if (!productLineWord->empty()) ReplaceAll(name, " " + productLineWord.get(), "");
    _animalLabel = Trim(name, ' ');
    std::string id;
    for (char c : _animalLabel)
        id += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    std::replace(id.begin(), id.end(), ' ', '_');
    std::replace(id.begin(), id.end(), '-', '_');
    // One pass moves on past each replacement, so "____" shrinks to "__" only. The loop repeats
    // until no pair is left.
    while (id.find("__") != std::string::npos)
        ReplaceAll(id, "__", "_");
    _animalId = Trim(id, '_');
    _smallIcon = _animalId + "_small";
    _largeIcon = _animalId + "_large";
}

void LocalNotificationScheduler::RegisterAndroidChannel() {
    engine::NotificationCenter::Get().RegisterChannel(
        {std::string(ChannelId), DauRetentionLoc::Get("Notif_Channel_Name", "Game Reminders"),
         DauRetentionLoc::Get("Notif_Channel_Desc", "Come back to play"),
         engine::NotificationImportance::Default});
}

// The order matters: ScheduleAll pairs entry i with delaysHours[i], so by default these belong to
// 3, 24, 72 and 168 hours.
std::vector<LocalNotificationScheduler::NotifTemplate> LocalNotificationScheduler::BuildTemplates(
    const std::string& label) const {
    auto text = [&](const char* term, const char* fallback) {
        return DauRetentionLoc::Format(term, fallback, {label});
    };
    return {
        {text("Notif_Hungry_Title", "{0} is hungry!"),
         text("Notif_Hungry_Body", "Your {0} is looking for food. Come back and feed it!")},
        {DauRetentionLoc::Get("Notif_Territory_Title", "Territory alert"),
         text("Notif_Territory_Body",
              "Prey wandered near your {0}'s territory. Return now to catch it!")},
        {text("Notif_MissYou_Title", "{0} is waiting"),
         DauRetentionLoc::Get(
             "Notif_MissYou_Body",
             "The wild is waiting. Come back and continue the survival adventure!")},
        {DauRetentionLoc::Get("Notif_Week_Title", "It's been a week\u2026"),
         text("Notif_Week_Body", "The wild is still out there. Your {0} needs your command!")},
    };
}

// ---------------------------------------------------------------- times

DateTime LocalNotificationScheduler::AdjustForQuietHours(const DateTime& t) const {
    // With quiet hours from 22 to 8, 21:59 stays, 23:30 moves to 09:00 the next day and 05:00 to
    // 09:00 the same day. The test expects a window that crosses midnight, so the start must be
    // greater than the end. The result is not tested again, so dailyRewardHour must itself lie
    // outside the window.
    if (t.hour >= quietEndHour && t.hour < quietStartHour) return t;
    const DateTime date = t.hour < quietEndHour ? t.Date() : t.Date().AddDays(1);
    return date.AddSeconds(dailyRewardHour * 3600.0);
}

DateTime LocalNotificationScheduler::GetNextDailyRewardFireTime() const {
    const DateTime now = Now();
    const auto last = engine::DeviceCulture::ParseDateTime(
        engine::Prefs::GetString(PrefsDailyRewardLastClaim, ""));
    DateTime t;
    // A missing or unreadable date counts as unclaimed. At 21:00 with nothing claimed today, two
    // hours on is 23:00, which the quiet hours then move to 09:00 tomorrow.
    if (!last || last->Date() < now.Date()) {
        t = now.AddSeconds(static_cast<double>(unclaimedRemindHours) * 3600.0);
    } else {
        t = now.Date().AddDays(1).AddSeconds(dailyRewardHour * 3600.0);
    }
    return AdjustForQuietHours(t);
}

std::optional<DateTime> LocalNotificationScheduler::GetNextTimedGiftFireTime() const {
    const TimedGiftSystem* gift = TimedGiftSystem::Instance.get();
    if (!gift) return std::nullopt;
    return gift->GetNextFireLocalTime();
}

// ---------------------------------------------------------------- scheduling

void LocalNotificationScheduler::CancelAll() {
    engine::NotificationCenter::Get().CancelAll();
}

void LocalNotificationScheduler::ScheduleOne(int id, const std::string& title,
                                             const std::string& body, const DateTime& fireTime) {
    engine::Notification n;
    n.title = title;
    n.text = body;
    n.smallIcon = _smallIcon;
    n.largeIcon = _largeIcon;
    n.fireTime = fireTime;
    n.shouldAutoCancel = true;
    engine::NotificationCenter::Get().SendNotification(id, n, ChannelId);
}

void LocalNotificationScheduler::ScheduleAll() {
    CancelAll();
    std::set<std::int64_t> taken;
    const DateTime now = Now();
    const DateTime soon = now.AddSeconds(60);

    DateTime daily = GetNextDailyRewardFireTime();
    if (daily <= now) daily = soon;
    ScheduleOne(DailyRewardNotifId,
                DauRetentionLoc::Get("Notif_DailyReward_Title", "Daily Reward Ready!"),
                DauRetentionLoc::Format("Notif_DailyReward_Body",
                                        "Your {0}'s daily gift is waiting. Come back and claim it!",
                                        {_animalLabel}),
                daily);
    // The sign-in reminder is sent without a date check, and the others have to give way to it.
    taken.insert(daily.DayNumber());

    if (auto gift = GetNextTimedGiftFireTime()) {
        DateTime t = *gift <= now ? soon : *gift;
        // Adjusted after the overdue case, because a minute from now can also fall at night.
        t = AdjustForQuietHours(t);
        if (!taken.count(t.DayNumber()) && t > now) {
            ScheduleOne(
                TimedGiftNotifId, DauRetentionLoc::Get("Notif_TimedGift_Title", "Gift Ready!"),
                DauRetentionLoc::Format("Notif_TimedGift_Body",
                                        "A gift for your {0} is waiting. Come back and open it!",
                                        {_animalLabel}),
                t);
            taken.insert(t.DayNumber());
        }
    }

    const std::vector<NotifTemplate> templates = BuildTemplates(_animalLabel);
    const std::size_t n = std::min(delaysHours.size(), templates.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Say it is 12:00, today's reward is claimed and no gift is due. The sign-in takes
        // tomorrow, so the 3-hour message goes out at 15:00 today, the 24-hour one is dropped and
        // the other two keep their dates.
        const DateTime t = AdjustForQuietHours(now.AddSeconds(delaysHours[i] * 3600.0));
        if (t <= now || taken.count(t.DayNumber())) continue;
        ScheduleOne(1000 + static_cast<int>(i), templates[i].title, templates[i].body, t);
        taken.insert(t.DayNumber());
    }
    // The system may end a paused app without another callback, so pending preferences are written
    // now.
    engine::Prefs::Save();
}

}  // namespace game
