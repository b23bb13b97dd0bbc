// Local reminders: quiet hours, one per date, the sign-in and gift times, the animal identity.
#include <gtest/gtest.h>

#include <map>

#include "platform/application.h"
#include "platform/notifications.h"
#include "progression/local_notification_scheduler.h"
#include "progression/timed_gift.h"
#include "progression_fixture.h"

namespace game {
namespace {

using engine::DateTime;
using engine::Prefs;

class RemindersTest : public testing_support::ProgressionTest {
  protected:
    // Local time in a +08:00 zone; 2026-06-01 is a Monday.
    LocalNotificationScheduler* At(const char* localIso) {
        SetLocalTime(localIso, 480);
        LocalNotificationScheduler::AutoCreate();
        return LocalNotificationScheduler::Instance.get();
    }
    // id -> local fire time "MM-dd HH:mm".
    std::map<int, std::string> Scheduled() const {
        std::map<int, std::string> out;
        for (const auto& s : engine::NotificationCenter::Get().scheduled())
            out[s.id] = s.notification.fireTime.Format("MM-dd HH:mm");
        return out;
    }
    static void ClaimedOn(const char* date) {
        Prefs::SetString("DailyReward_LastClaimDate", std::string(date) + " 00:00:00");
    }
    void GiftReadyIn(double seconds) {
        TimedGiftSystem::AutoCreate();
        Prefs::SetFloat("TimedGift_NextDelayHours", 2.0f);
        const auto last = engine::DateTimeNow::Utc().AddSeconds(seconds - 7200.0);
        Prefs::SetString("TimedGift_LastClaimUtc", std::to_string(*last.Ticks()));
    }
};

TEST_F(RemindersTest, OnePerDateAndNoneAtNight) {
    struct Case {
        const char* now;
        const char* claimed;  // last sign-in date, or "" for never
        double giftIn;        // seconds until the gift; < 0: no gift service
        std::map<int, std::string> expected;
    };
    const Case cases[] = {
        // Claimed today, gift at 22:00 (moved to Tuesday 09:00, taken): 72 h and 168 h remain.
        {"2026-06-01T20:00:00",
         "06/01/2026",
         7200,
         {{2000, "06-02 09:00"}, {1002, "06-04 20:00"}, {1003, "06-08 20:00"}}},
        // Not claimed today, no gift service: 2 h from now, then a day, three days, a week.
        {"2026-06-01T10:00:00",
         "05/31/2026",
         -1,
         {{2000, "06-01 12:00"},
          {1001, "06-02 10:00"},
          {1002, "06-04 10:00"},
          {1003, "06-08 10:00"}}},
        // 21:30 + 2 h is night: Tuesday 09:00.
        {"2026-06-01T21:30:00",
         "",
         -1,
         {{2000, "06-02 09:00"}, {1002, "06-04 21:30"}, {1003, "06-08 21:30"}}},
        // A gift ready now at 07:00 moves to 09:00, but the sign-in reminder has Monday; the
        // early-morning re-engagement times move to 09:00 too.
        {"2026-06-01T07:00:00",
         "",
         0,
         {{2000, "06-01 09:00"},
          {1001, "06-02 09:00"},
          {1002, "06-04 09:00"},
          {1003, "06-08 09:00"}}},
        // Claimed today at 07:00: the gift takes Monday.
        {"2026-06-01T07:00:00",
         "06/01/2026",
         0,
         {{2000, "06-02 09:00"},
          {2001, "06-01 09:00"},
          {1002, "06-04 09:00"},
          {1003, "06-08 09:00"}}},
    };
    for (const Case& c : cases) {
        Reset();
        LocalNotificationScheduler* s = At(c.now);
        if (*c.claimed) ClaimedOn(c.claimed);
        if (c.giftIn >= 0) GiftReadyIn(c.giftIn);
        s->ScheduleAll();
        EXPECT_EQ(Scheduled(), c.expected) << c.now << " " << c.claimed;
    }
}

TEST_F(RemindersTest, QuietHoursAndTheSignInTime) {
    LocalNotificationScheduler* s = At("2026-06-01T10:00:00");
    struct Case {
        DateTime in;
        DateTime out;
    };
    for (const Case& c : {Case{{2026, 6, 1, 8, 0}, {2026, 6, 1, 8, 0}},
                          Case{{2026, 6, 1, 21, 59}, {2026, 6, 1, 21, 59}},
                          Case{{2026, 6, 1, 22, 0}, {2026, 6, 2, 9, 0}},
                          Case{{2026, 6, 1, 7, 59}, {2026, 6, 1, 9, 0}},
                          Case{{2026, 12, 31, 23, 0}, {2027, 1, 1, 9, 0}}}) {
        EXPECT_EQ(s->AdjustForQuietHours(c.in), c.out) << c.in.Format("MM-dd HH:mm");
    }
    // An unreadable last claim counts as never claimed.
    Prefs::SetString("DailyReward_LastClaimDate", "yesterday");
    EXPECT_EQ(s->GetNextDailyRewardFireTime(), (DateTime{2026, 6, 1, 12, 0}));
    ClaimedOn("06/02/2026");  // "later than today" counts as claimed
    EXPECT_EQ(s->GetNextDailyRewardFireTime(), (DateTime{2026, 6, 2, 9, 0}));
    EXPECT_FALSE(s->GetNextTimedGiftFireTime());
}

TEST_F(RemindersTest, PausesScheduleResumesCancelAndTextsNameTheAnimal) {
    LocalNotificationScheduler* s = At("2026-06-01T10:00:00");
    EXPECT_EQ(s->_animalLabel, "Animal") << "the product line word goes";
    EXPECT_EQ(s->_smallIcon, "animal_small");
    ASSERT_EQ(engine::NotificationCenter::Get().channels().size(), 1u);
    EXPECT_EQ(engine::NotificationCenter::Get().channels()[0].name, "Game Reminders");
    Frames(3);  // the permission is answered, then everything is cancelled
    engine().Pause(true);
    engine().Pause(true);  // a second pause replaces the first set
    EXPECT_EQ(Scheduled().size(), 4u);
    const auto* daily = engine::NotificationCenter::Get().Find(2000);
    EXPECT_EQ(daily->notification.title, "Daily Reward Ready!");
    EXPECT_EQ(daily->notification.text,
              "Your Animal's daily gift is waiting. Come back and claim it!");
    EXPECT_EQ(daily->channel, "default_game");
    EXPECT_TRUE(daily->notification.shouldAutoCancel);
    EXPECT_EQ(engine::NotificationCenter::Get().Find(1001)->notification.title, "Territory alert");
    engine().Pause(false);
    EXPECT_TRUE(Scheduled().empty());
    engine().Quit();
    EXPECT_EQ(Scheduled().size(), 4u) << "quitting schedules them";

    // The identity from other product names.
    struct Case {
        const char* product;
        const char* label;
        const char* id;
    };
    for (const Case& c : {Case{"Red Fox", "Red Fox", "red_fox"},
                          Case{"The Snow-Leopard Life", "Snow-Leopard", "snow_leopard"},
                          Case{"  Wolf  Life ", "Wolf", "wolf"}, Case{"", "Animal", "animal"}}) {
        engine::EngineOptions o;
        o.productName = c.product;
        Reset(std::move(o));
        LocalNotificationScheduler::AutoCreate();
        EXPECT_EQ(LocalNotificationScheduler::Instance->_animalLabel, c.label) << c.product;
        EXPECT_EQ(LocalNotificationScheduler::Instance->_animalId, c.id) << c.product;
    }
    auto t = LocalNotificationScheduler::Instance->BuildTemplates("Wolf");
    EXPECT_EQ(t[0].title, "Wolf is hungry!");
    EXPECT_EQ(t[3].title, "It's been a week\u2026");
}

}  // namespace
}  // namespace game
