// The seven-day sign-in calendar and the timed gem gift.
#include <gtest/gtest.h>

#include "core/save_store.h"
#include "items/enhanced_inventory.h"
#include "items/item_manager.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_helpers.h"
#include "progression/daily_reward_system.h"
#include "progression/timed_gift.h"
#include "progression_fixture.h"

namespace game {
namespace {

using engine::Prefs;

// Fixture for the sign-in calendar. It records what the reward system reports: each streak count
// goes into streaks_ and each failed clock check adds one to failures_. Tests call Make for a
// first run and Later for a following one, so state carried from day to day passes through Prefs
// rather than through a live object.
class SignInTest : public testing_support::ProgressionTest {
  protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        SetLocalTime("2026-06-01T10:00:00", 480);  // a Monday
        Listen();
    }
    // Assigning to the two handles replaces the earlier subscriptions, so Later can call this
    // again after Reset without a report being counted twice.
    void Listen() {
        days_ = DailyRewardSystem::OnConsecutiveDaysUpdated.Subscribe(
            [this](int d) { streaks_.push_back(d); });
        failed_ = DailyRewardSystem::OnTimeValidationFailed.Subscribe([this] { ++failures_; });
    }
    // The item objects are created before the reward system runs its first frame. Without them
    // claims still succeed, which lets the streak and clock tests leave them out.
    DailyRewardSystem* Make(bool withInventory = false) {
        if (withInventory) {
            engine::GameObject::Create("ItemManager")->AddComponent<ItemManager>();
            engine::GameObject::Create("EnhancedInventory")->AddComponent<EnhancedInventory>();
        }
        auto* s =
            engine::GameObject::Create("DailyRewardSystem")->AddComponent<DailyRewardSystem>();
        Frames(1);  // its first frame: clock and streak checks
        return s;
    }
    // A later run on another local day (days after 2026-06-01, at the hour given).
    DailyRewardSystem* Later(int days, const char* time = "10:00:00") {
        // The stored claim date and streak must outlive Reset, because the new run reads them
        // back. Reset also ends the previous run, so a caller has to take the returned pointer and
        // drop its old one.
        Prefs::Save();
        Reset();
        // Emptied before the new run starts, so streaks_ holds just the reports of that run's
        // start-up check.
        streaks_.clear();
        Listen();
        // The day of the month is days + 1, padded to two digits: Later(3) gives 2026-06-04 and
        // Later(9) gives 2026-06-10. Nothing carries into July, so days must stay between 0 and
        // 29.
        const std::string iso = "2026-06-" + std::string(days + 1 < 10 ? "0" : "") +
                                std::to_string(days + 1) + "T" + time;
        SetLocalTime(iso.c_str(), 480);
        return Make();
    }
    std::vector<int> streaks_;
    int failures_ = 0;
    engine::Subscription days_, failed_;
};

TEST_F(SignInTest, AFreshInstallClaimsDayOneOncePerDay) {
    DailyRewardSystem* s = Make(true);
    EXPECT_EQ(streaks_, (std::vector<int>{0})) << "never claimed: the start-up check reports";
    EXPECT_TRUE(s->CanClaimTodayReward());
    EXPECT_EQ(s->GetTodayReward()->day, 1);
    EXPECT_EQ(s->GetNextReward()->day, 2);
    const int coins = SaveStore::GetGameCoins();
    const int potions = EnhancedInventory::Instance->GetItemCount(1021);
    std::vector<int> claimed;
    auto sub = DailyRewardSystem::OnDailyRewardClaimed.Subscribe(
        [&](const std::shared_ptr<DailyReward>& r, int days) {
            // Packs both arguments into one number: day 1 with a streak of 1 gives 11. The single
            // entry also shows that the refused second claim raised no event.
            claimed.push_back(r->day * 10 + days);
        });
    ASSERT_TRUE(s->ClaimTodayReward());
    EXPECT_FALSE(s->ClaimTodayReward());
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "今天已经领取过奖励了"));
    EXPECT_EQ(claimed, (std::vector<int>{11}));
    EXPECT_EQ(SaveStore::GetGameCoins(), coins + 150) << "the day's 100 and the extra 50";
    EXPECT_EQ(EnhancedInventory::Instance->GetItemCount(1021), potions + 5);
    EXPECT_EQ(Prefs::GetString("DailyReward_LastClaimDate"), "06/01/2026 00:00:00");
    EXPECT_EQ(Int("DailyReward_ConsecutiveDays"), 1);
    // Each payment is logged under its own source, so the 150 coins appear as two entries. This is
    // checked before the ad bonus, which would pay more coins.
    EXPECT_EQ(Resources(),
              (std::vector<std::string>{"Gold 100 DailyReward", "Gold 50 DailyRewardExtra"}));
    // The ad bonus of the day just claimed (the panel passes it): once per local day.
    ASSERT_TRUE(s->ClaimAdBonusReward(s->GetWeeklyRewards()[0]));
    EXPECT_FALSE(s->ClaimAdBonusReward());
    // 150 from the claim plus 50 from one ad bonus; the refused second bonus adds nothing.
    EXPECT_EQ(SaveStore::GetGameCoins(), coins + 200);
    s = Later(1);
    EXPECT_TRUE(s->CanClaimAdBonus());
    EXPECT_EQ(s->GetTodayReward()->day, 2);
}

TEST_F(SignInTest, TheStreakResumesAfterGapsAndWrapsAfterDaySeven) {
    DailyRewardSystem* s = Make();
    ASSERT_TRUE(s->ClaimTodayReward());  // Monday
    s = Later(3);                        // Thursday: a missed day is reported, not reset
    // The gap makes the start-up check report the stored count, still 1 from Monday. The calendar
    // therefore goes on with day 2.
    EXPECT_EQ(streaks_, (std::vector<int>{1}));
    EXPECT_EQ(s->GetTodayReward()->day, 2);
    ASSERT_TRUE(s->ClaimTodayReward());
    s = Later(4);  // the next day: nothing to report
    EXPECT_TRUE(streaks_.empty());
    // Six days done makes the next claim day seven. That claim stores 0 instead of 7, which is why
    // the following day offers day 1 again.
    Prefs::SetInt("DailyReward_ConsecutiveDays", 6);
    ASSERT_TRUE(s->ClaimTodayReward());
    EXPECT_EQ(Int("DailyReward_ConsecutiveDays"), 0);
    EXPECT_EQ(Later(5)->GetTodayReward()->day, 1);
    // A negative stored count reads 0; an unreadable date reads as never claimed.
    Prefs::SetInt("DailyReward_ConsecutiveDays", -4);
    // The system writes dates as month/day/year, so this order cannot be read. It names the very
    // day Later(5) starts on: if it were understood, the claim would count as made and
    // CanClaimTodayReward would be false.
    Prefs::SetString("DailyReward_LastClaimDate", "2026/06/06");
    s = Later(5);
    EXPECT_EQ(s->ConsecutiveDays(), 0);
    EXPECT_TRUE(s->CanClaimTodayReward());
}

TEST_F(SignInTest, TheClockMayGoBackADayAtMost) {
    DailyRewardSystem* s = Make();
    // Kept so that the later 25 h step can be measured from this first check.
    const float first = Prefs::GetFloat("DailyReward_LastValidTime");
    EXPECT_NE(first, 0.0f);
    AdvanceClock(-23 * 3600.0);
    EXPECT_TRUE(s->ValidateTime());
    AdvanceClock(23 * 3600.0 - 25 * 3600.0);  // now 25 h behind the first check
    // Puts the first check's time back, so the result does not depend on what the accepted check
    // at 23 h behind may have stored.
    Prefs::SetFloat("DailyReward_LastValidTime", first);
    EXPECT_FALSE(s->ValidateTime());
    const int coins = SaveStore::GetGameCoins();
    EXPECT_FALSE(s->ClaimTodayReward());
    // The direct ValidateTime call and the refused claim raise the event once between them, not
    // twice.
    EXPECT_EQ(failures_, 1);
    EXPECT_EQ(SaveStore::GetGameCoins(), coins);
    // A refused claim must not use up the day: with no date written, the claim below can succeed
    // once the clock is 23 h behind again.
    EXPECT_FALSE(Prefs::HasKey("DailyReward_LastClaimDate"));
    AdvanceClock(2 * 3600.0);  // within a day again
    EXPECT_TRUE(s->ClaimTodayReward());
    Prefs::SetFloat("DailyReward_LastValidTime", 0.0f);
    AdvanceClock(-1e6);
    EXPECT_TRUE(s->ValidateTime()) << "a stored 0 never fails";
}

TEST_F(SignInTest, PaymentsByIdAndThePreviewText) {
    DailyRewardSystem* s = Make();
    const int coins = SaveStore::GetGameCoins(), gems = SaveStore::GetGameGems();
    // Of the four entries just the id -2 one pays, as 3 gems. Id 0 and the unknown -7 are skipped,
    // and item 1021 has no inventory to go to; none of them stops the rest of the list.
    s->GiveRewardItems({{0, 5, {}, nullptr, {}},
                        {1021, 2, {}, nullptr, {}},
                        {-2, 3, {}, nullptr, {}},
                        {-7, 9, {}, nullptr, {}}},
                       "Test");  // no inventory
    EXPECT_EQ(SaveStore::GetGameCoins(), coins);
    EXPECT_EQ(SaveStore::GetGameGems(), gems + 3);
    // The list returned here is a temporary, but the day itself is shared with the system, so the
    // reference stays good while the system lives. It must not be used after the Reset below.
    const DailyReward& day4 = *s->GetWeeklyRewards()[3];
    EXPECT_EQ(day4.GetCoins(), 200);
    EXPECT_EQ(day4.GetGems(), 2);
    EXPECT_EQ(day4.GetNormalItems().size(), 1u);
    // An item without a configured name is shown by its id and without a count. With a name, the
    // same entry reads "Health Potion x3" further down.
    EXPECT_EQ(s->GetRewardPreviewText(&day4), "金币 x200, 钻石 x2, 道具1021");
    EXPECT_EQ(s->GetRewardPreviewText(nullptr), "");
    // Icon data fills names by id, the first entry of an id winning.
    Reset();
    // The lambda ends the build scope as soon as the icon data is assigned, before any expectation
    // reads the names and qualities taken from it.
    auto* cfg = [&] {
        engine::BuildScope scope;
        auto* c = engine::GameObject::Create("Daily")->AddComponent<DailyRewardSystem>();
        c->itemIconConfigs = {{1021, "Health Potion", nullptr, ItemQuality::Rare},
                              {1021, "Other", nullptr, ItemQuality::Common}};
        return c;
    }();
    EXPECT_EQ(cfg->GetRewardPreviewText(cfg->GetWeeklyRewards()[3].get()),
              "金币 x200, 钻石 x2, Health Potion x3");
    EXPECT_EQ(cfg->GetWeeklyRewards()[0]->adBonusItems[1].quality, ItemQuality::Rare);
    // GetWeeklyRewards is a new list of the same days.
    auto list = cfg->GetWeeklyRewards();
    list.clear();
    EXPECT_EQ(cfg->GetWeeklyRewards().size(), 7u);
}

// Fixture for the timed gift. The zone offset is 0, so local and universal time agree and stored
// times can be compared directly with the noon start.
class TimedGiftTest : public testing_support::ProgressionTest {
  protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        SetLocalTime("2026-06-01T12:00:00", 0);
        TimedGiftSystem::AutoCreate();
        gift_ = TimedGiftSystem::Instance.get();
    }
    TimedGiftSystem* gift_ = nullptr;
};

TEST_F(TimedGiftTest, TheWaitGrowsAndTheGiftWithIt) {
    EXPECT_TRUE(gift_->CanClaim());
    EXPECT_EQ(gift_->PreviewGems(), 5);
    EXPECT_EQ(TimedGiftUI::FormatRemaining(gift_), "Ready!");
    const int gems = SaveStore::GetGameGems();
    ASSERT_TRUE(gift_->Claim(false));
    EXPECT_FALSE(gift_->Claim(false));
    // The claim time is stored as a count of 100 ns ticks since year 1, here 2026-06-01 12:00 UTC.
    EXPECT_EQ(Prefs::GetString("TimedGift_LastClaimUtc"), "639159120000000000");
    EXPECT_FLOAT_EQ(Prefs::GetFloat("TimedGift_NextDelayHours"), 2.0f);
    EXPECT_DOUBLE_EQ(gift_->RemainingSeconds(), 7200.0);
    // The sequence for a player who claims as soon as possible.
    std::vector<int> paid;
    int before = SaveStore::GetGameGems();
    // Each claim lengthens the next wait by half an hour up to 4 h. The gems fit 2.5 per hour
    // waited, rounded: 2.5 h is 6.25 and pays 6, 3 h is 7.5 and pays 8. These six claims pay 48,
    // and the first gift's 5 makes 53.
    for (double wait : {2.0, 2.5, 3.0, 3.5, 4.0, 4.0}) {
        AdvanceClock(wait * 3600.0);
        ASSERT_TRUE(gift_->Claim(false)) << wait;
        paid.push_back(SaveStore::GetGameGems() - before);
        before = SaveStore::GetGameGems();
    }
    EXPECT_EQ(paid, (std::vector<int>{5, 6, 8, 9, 10, 10}));
    EXPECT_EQ(SaveStore::GetGameGems(), gems + 53);

    // A video doubles it: at 3 h, 16 gems reported as the ad gift.
    Prefs::SetFloat("TimedGift_NextDelayHours", 3.0f);
    AdvanceClock(3 * 3600.0);
    before = SaveStore::GetGameGems();
    ASSERT_TRUE(gift_->Claim(true));
    // Doubling comes after rounding: 3 h pays 8, so the video gift is 16, not the 15 that doubling
    // 7.5 would give.
    EXPECT_EQ(SaveStore::GetGameGems() - before, 16);
    EXPECT_EQ(Resources().back(), "Gem 16 TimedGiftAd");
    EXPECT_TRUE(HasDesign("TimedGift:Claim:Ad"));
    EXPECT_TRUE(HasDesign("TimedGift:Claim:Base"));
}

TEST_F(TimedGiftTest, StoredValuesAreReadSafely) {
    struct Case {
        const char* stored;
        bool claimable;
        double remaining;  // seconds, with a delay of 2 h
    };
    // The clock stays at 12:00 UTC throughout, so a claim at 11:30 with a 2 h delay leaves 5400 s.
    // Text that cannot be read, or a time to which the delay cannot be added, makes the gift ready
    // instead of locking it.
    const Case cases[] = {
        {"", true, 0},
        {"639159120000000000", false, 7200},         // just now, as ticks
        {" +639159084000000000 ", false, 3600},      // an hour ago, white space and sign
        {"2026-06-01T11:00:00Z", false, 3600},       // a universal date text
        {"2026-06-01T13:00:00+02:00", false, 3600},  // the same instant with an offset
        {"2026-06-01T11:30:00", false, 5400},        // no zone: local time (UTC here)
        {"3155378975999999999", true, 0},            // the last tick: too late for the delay
        {"3155378976000000000", true, 0},            // past the calendar's end
        {"-5", true, 0},
        {"soon", true, 0},
    };
    for (const Case& c : cases) {
        // The same gift object sees each new value, so the stored strings are read on every query
        // and not kept from start-up.
        Prefs::SetString("TimedGift_LastClaimUtc", c.stored);
        Prefs::SetFloat("TimedGift_NextDelayHours", 2.0f);
        EXPECT_EQ(gift_->CanClaim(), c.claimable) << c.stored;
        EXPECT_NEAR(gift_->RemainingSeconds(), c.remaining, 1e-3) << c.stored;
    }
    // Values that are not finite fall back to the shortest wait. Infinity therefore reads as 2 h,
    // while a finite value that is too long, such as 9, is cut to 4 h.
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.0f}) {
        Prefs::SetFloat("TimedGift_NextDelayHours", bad);
        EXPECT_FLOAT_EQ(gift_->NextDelayHours(), 2.0f) << bad;
    }
    Prefs::SetFloat("TimedGift_NextDelayHours", 9.0f);
    EXPECT_FLOAT_EQ(gift_->NextDelayHours(), 4.0f);
    // An unreadable last claim counts as never: the next claim sets the delay to 2 h.
    Prefs::SetString("TimedGift_LastClaimUtc", "soon");
    // The stored delay is still 9 here. Ending at 2 h shows that the claim starts the sequence
    // afresh rather than growing from the stored value.
    ASSERT_TRUE(gift_->Claim(false));
    EXPECT_FLOAT_EQ(Prefs::GetFloat("TimedGift_NextDelayHours"), 2.0f);
}

TEST_F(TimedGiftTest, ThePanelAndTheMenuCountDown) {
    TimedGiftUI* ui = nullptr;
    {
        // The panel's fields are all wired before this scope closes, so the component is complete
        // when the checks begin.
        engine::BuildScope scope;
        engine::GameObject* root = engine::CreateUIObject("TimedGiftUI");
        ui = root->AddComponent<TimedGiftUI>();
        engine::GameObject* panel = engine::CreateUIObject("Panel", root->transform());
        ui->panel = panel;
        auto text = [&](const char* n) {
            return engine::CreateUIObject(n, panel->transform())->AddComponent<engine::Text>();
        };
        auto button = [&](const char* n) {
            return engine::CreateUIObject(n, panel->transform())->AddComponent<engine::Button>();
        };
        ui->titleText = text("Title");
        ui->coinsText = text("Gems");
        ui->countdownText = text("Countdown");
        ui->claimButton = button("Claim");
        ui->adBonusButton = button("Video");
        ui->closeButton = button("Close");
    }
    EXPECT_FALSE(ui->IsShown());
    ui->Show();
    EXPECT_EQ(ui->titleText->text, "Gift");
    EXPECT_EQ(ui->countdownText->text, "Ready!");
    EXPECT_EQ(ui->coinsText->text, "+5");
    EXPECT_TRUE(ui->claimButton->interactable());
    EXPECT_FALSE(ui->adBonusButton->gameObject()->activeSelf()) << "no ads yet";
    ASSERT_TRUE(ui->claimButton->Click());
    EXPECT_FALSE(ui->claimButton->interactable());
    EXPECT_EQ(ui->countdownText->text, "02:00:00");
    // Leaves 7170.5 s, shown as 7170 whole seconds, or 01:59:30. The half second keeps the
    // expected text away from the edge of a second.
    AdvanceClock(29.5);
    Frames(1);  // refreshed every frame while open
    EXPECT_EQ(ui->countdownText->text, "01:59:30");
    ui->OnAdBonusClicked();  // waiting: nothing
    EXPECT_FALSE(gift_->CanClaim());

    struct Case {
        double remaining;
        const char* menu;
        const char* panel;
    };
    // The menu text drops the hours below one hour, while the panel keeps them. Hours do not wrap
    // at a day: 93661 s is 26 h, 1 min and 1 s.
    for (const Case& c : {Case{3599, "59:59", "00:59:59"}, Case{3600, "01:00:00", "01:00:00"},
                          Case{26 * 3600 + 61, "26:01:01", "26:01:01"}}) {
        Prefs::SetFloat("TimedGift_NextDelayHours", 4.0f);
        // Past the longest delay the claim lies in the future (a clock set back).
        const auto last = engine::DateTimeNow::Utc().AddSeconds(c.remaining - 4 * 3600.0);
        Prefs::SetString("TimedGift_LastClaimUtc", std::to_string(*last.Ticks()));
        // Refreshed directly, with no frame between storing the claim time and reading the texts.
        ui->Refresh();
        EXPECT_EQ(TimedGiftUI::FormatRemaining(gift_), c.menu);
        EXPECT_EQ(ui->countdownText->text, c.panel);
    }
    EXPECT_EQ(TimedGiftUI::FormatRemaining(nullptr), "");
    // The ad button with no video ready gives a plain claim at once.
    Prefs::SetString("TimedGift_LastClaimUtc", "");
    const int gems = SaveStore::GetGameGems();
    ui->OnAdBonusClicked();
    // The 4 h delay left by the last case sets the amount at 10. A doubled video gift would have
    // been 20.
    EXPECT_EQ(SaveStore::GetGameGems(), gems + 10);
    ui->closeButton->Click();
    EXPECT_FALSE(ui->IsShown());
}

TEST_F(TimedGiftTest, TheButtonPulsesWhileAGiftWaitsAndNoticesResume) {
    int changes = 0;
    auto sub = TimedGiftSystem::OnGiftChanged.Subscribe([&] { ++changes; });
    engine::GameObject* button = engine::CreateUIObject("GiftButton");
    auto* anim = button->AddComponent<TimedGiftReadyAnim>();
    engine::Time::SetTimeScale(0.0f);  // real time drives it
    // Long enough to move the button off its rest pose but still inside the wiggle, which is over
    // after the further second below.
    Run(0.2);
    EXPECT_TRUE(anim->_ready);
    EXPECT_NE(button->transform()->localScale(), engine::Vector3::one);
    EXPECT_NE(button->transform()->localRotation(), engine::Quaternion::identity) << "wiggles";
    Run(1.0);
    EXPECT_EQ(button->transform()->localRotation(), engine::Quaternion::identity) << "wiggle over";
    gift_->Claim(false);
    Frames(1);
    EXPECT_FALSE(anim->_ready);
    EXPECT_EQ(button->transform()->localScale(), engine::Vector3::one) << "back at rest";
    // Resuming after the wait has passed tells the listeners; the button pulses again.
    changes = 0;
    // One second past the 2 h wait. No frame runs before the pause, so the single change counted
    // below comes from the pause and resume themselves.
    AdvanceClock(2 * 3600.0 + 1);
    engine().Pause(true);
    engine().Pause(false);
    EXPECT_EQ(changes, 1);
    // The button updates its state in its own frame, so one has to run before _ready is checked.
    Frames(1);
    EXPECT_TRUE(anim->_ready);
}

}  // namespace
}  // namespace game
