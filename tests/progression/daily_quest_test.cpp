// Daily quests: the day roll, progress, claims, the survival sync, the rows and the texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/save_store.h"
#include "platform/localization.h"
#include "platform/scene_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_helpers.h"
#include "progression/achievement_tracker.h"
#include "progression/daily_quest_system.h"
#include "progression/daily_quest_ui.h"
#include "progression_fixture.h"

namespace game {
namespace {

using engine::Prefs;
using T = DailyQuestType;

// These tests follow the daily quests from storage to the screen: rolling or loading a day,
// gaining progress, claiming rewards, and showing it all in rows and a panel. The stored date
// decides between loading and rolling, so a test sets the clock and any stored values before its
// first call to Quests, which creates the service. Progress and claims belong to slots whose order
// varies by day, hence SlotOf. A restart is played by saving the preferences, resetting the
// fixture and setting the clock again.
class DailyQuestTest : public testing_support::ProgressionTest {
  protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        SetLocalTime("2026-06-01T23:00:00", 480);
    }
    // Asks for the service on each call, so it also works after Reset, when an older pointer must
    // not be used.
    DailyQuestSystem* Quests() { return DailyQuestSystem::EnsureExists(); }
    int SlotOf(T type) { return Quests()->IndexOf(type); }
};

TEST_F(DailyQuestTest, TheDayRollsStoresAndComesBack) {
    DailyQuestSystem* q = Quests();
    EXPECT_EQ(Prefs::GetString("DailyQuest_Date"), "20260601") << "the local date";
    // A set drops duplicates, so it equals {0, 1, 2} only if the three slots hold three different
    // types.
    std::set<int> types;
    for (int i = 0; i < 3; ++i)
        types.insert(static_cast<int>(q->GetQuest(i)->type));
    EXPECT_EQ(types, (std::set<int>{0, 1, 2})) << "every day has all three";
    const std::string ids = Prefs::GetString("DailyQuest_Ids");
    EXPECT_EQ(ids, q->SerializeIds());
    EXPECT_EQ(Int("DailyQuest_Progress_2"), 0);
    EXPECT_TRUE(Prefs::HasKey("DailyQuest_Claimed_0"));

    // The roll depends on the day alone.
    DailyQuestSystem other;
    other.RollQuests("20260601");
    EXPECT_EQ(other.SerializeIds(), ids);

    q->AddProgress(T::Kill, 3);
    // Zero and negative amounts are ignored, not subtracted: 3, then 0, then -3 leaves 3.
    q->AddProgress(T::Kill, 0);
    q->AddProgress(T::Kill, -3);
    // A negative value is not stored: the progress reads 0 afterwards.
    q->SetProgress(T::Survive, -5);
    EXPECT_EQ(q->GetProgress(SlotOf(T::Kill)), 3);
    EXPECT_EQ(q->GetProgress(SlotOf(T::Survive)), 0);

    // A restart on the same day brings the order and progress back.
    Prefs::Save();
    Reset();
    SetLocalTime("2026-06-01T23:30:00", 480);
    // The pointer is fetched again, since Reset took down the service it pointed to. The clock
    // still says the same day, so the stored order is loaded.
    q = Quests();
    EXPECT_EQ(q->SerializeIds(), ids);
    EXPECT_EQ(q->GetProgress(SlotOf(T::Kill)), 3);

    // Midnight while playing: the next query rolls a new day.
    AdvanceClock(3600);
    EXPECT_EQ(q->GetProgress(SlotOf(T::Kill)), 0);
    EXPECT_EQ(Prefs::GetString("DailyQuest_Date"), "20260602");
    // The slot is looked up again because the new day may have another order. The zero must also
    // be in the store, not just in memory.
    EXPECT_EQ(Int("DailyQuest_Progress_" + std::to_string(SlotOf(T::Kill))), 0);
}

TEST_F(DailyQuestTest, StoredOrdersAreReadLeniently) {
    struct Case {
        const char* ids;
        std::array<T, 3> slots;
    };
    // The numbers are indices into the pool, which starts as Kill, Survive, Eat. A part that is
    // unreadable, out of range or missing falls back to the slot's own index: in "x,7" slot 0
    // takes 0, slot 1 takes 1 and slot 2 takes 2. Spaces around a number are skipped and a fourth
    // number is ignored.
    const Case cases[] = {
        {"x,7", {T::Kill, T::Survive, T::Eat}},  // not a number; no such type; missing
        {"2,1,0", {T::Eat, T::Survive, T::Kill}},
        {" 1 ,2,0,5", {T::Survive, T::Eat, T::Kill}},
        {"", {T::Kill, T::Survive, T::Eat}},
    };
    for (const Case& c : cases) {
        DailyQuestSystem q;
        q.LoadIds(c.ids);
        // Two steps lead to a type: today gives the pool index for a slot, and the pool gives the
        // quest.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(q.pool[static_cast<std::size_t>(q.today[static_cast<std::size_t>(i)])].type,
                      c.slots[static_cast<std::size_t>(i)])
                << c.ids << " slot " << i;
    }
    // Three zeros: every slot holds the kill quest and only the first gains progress.
    Prefs::SetString("DailyQuest_Date", "20260601");
    Prefs::SetString("DailyQuest_Ids", "0,0,0");
    DailyQuestSystem* q = Quests();
    q->AddProgress(T::Kill, 2);
    q->AddProgress(T::Eat, 1);  // no slot holds it: dropped
    // The type lookup stops at the first slot that matches, so the 2 goes to slot 0 alone.
    EXPECT_EQ(q->GetProgress(0), 2);
    EXPECT_EQ(q->GetProgress(1), 0);
    EXPECT_EQ(q->GetProgress(2), 0);
}

TEST_F(DailyQuestTest, ClaimsPayOnceAndFreezeProgress) {
    DailyQuestSystem* q = Quests();
    int changes = 0;
    auto sub = DailyQuestSystem::OnQuestsChanged.Subscribe([&] { ++changes; });
    const int kill = SlotOf(T::Kill), eat = SlotOf(T::Eat);
    EXPECT_FALSE(q->Claim(kill)) << "not complete";
    // The slots are 0 to 2; an index outside them is refused.
    EXPECT_FALSE(q->Claim(7));
    // 12 is past the target of 8: progress is not capped when it is stored.
    q->AddProgress(T::Kill, 12);
    q->AddProgress(T::Eat, 1);
    // One notice for each gain; the two refused claims before them raised none.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(q->ClaimableCount(), 2);
    EXPECT_TRUE(q->HasRedDot());
    // The balances are read just before the claim, so the checks compare differences and not
    // absolute amounts.
    const int coins = SaveStore::GetGameCoins(), gems = SaveStore::GetGameGems();
    ASSERT_TRUE(q->Claim(kill));
    EXPECT_FALSE(q->Claim(kill));
    EXPECT_EQ(SaveStore::GetGameCoins(), coins + 100);
    EXPECT_EQ(SaveStore::GetGameGems(), gems) << "the kill quest pays no gems";
    // A claimed quest no longer counts as claimable, which leaves only the food quest.
    EXPECT_EQ(q->ClaimableCount(), 1);
    q->AddProgress(T::Kill, 5);
    EXPECT_EQ(q->GetProgress(kill), 12) << "frozen once claimed";
    ASSERT_TRUE(q->Claim(eat));
    EXPECT_EQ(Int("DailyQuest_Claimed_" + std::to_string(eat)), 1);
    // The order is that of the claims: 100 gold for the kills, then 80 gold and 1 gem for the
    // food. A reward of zero gems leaves no entry.
    EXPECT_EQ(Resources(), (std::vector<std::string>{"Gold 100 DailyQuest", "Gold 80 DailyQuest",
                                                     "Gem 1 DailyQuest"}));
    EXPECT_TRUE(HasDesign("DailyQuest:Claim:Kill"));
    EXPECT_TRUE(HasDesign("DailyQuest:Claim:Eat"));
    // The survival quest has gained nothing, so something is still open after both claims.
    EXPECT_TRUE(q->HasIncomplete());
    // Any stored value but 1 reads as not claimed.
    Prefs::SetInt("DailyQuest_Claimed_" + std::to_string(eat), 2);
    Prefs::Save();
    Reset();
    // Still 1 June, so the claims are loaded; a later day would roll new quests.
    SetLocalTime("2026-06-01T23:10:00", 480);
    EXPECT_FALSE(Quests()->IsClaimed(eat));
    EXPECT_TRUE(Quests()->IsClaimed(kill));
}

TEST_F(DailyQuestTest, TheSurvivalQuestFollowsTheTrackerOnRealTime) {
    DailyQuestSystem* q = Quests();
    DailyQuestTracker::AutoCreate();
    // The second call must find the first tracker and add no other.
    DailyQuestTracker::AutoCreate();
    EXPECT_EQ(engine::FindObjectsOfType<DailyQuestTracker>().size(), 1u);
    SpawnPlayer();
    engine::Time::SetTimeScale(0.5f);
    // At half speed 10.2 s of real time give 5.1 s of game time, counted as 5 whole seconds.
    Run(10.2);
    // The stay's timer runs on game time (5 s); the sync itself on real time.
    EXPECT_EQ(q->GetProgress(SlotOf(T::Survive)), 5);
    // Acts as a new, shorter stay: 3 s plus 0.55 s of game time stays below the 5 already reached,
    // and a sync may raise the progress but not lower it.
    AchievementTracker::Active->survivalTimer = 3.0f;
    Run(1.1);
    EXPECT_EQ(q->GetProgress(SlotOf(T::Survive)), 5) << "the day's best stay counts";
}

TEST_F(DailyQuestTest, RowsShowProgressRewardsAndClaims) {
    DailyQuestSystem* q = Quests();
    DailyQuestItemUI* row = nullptr;
    {
        // All fields are assigned while the scope is open, and Setup is first called after it has
        // closed.
        engine::BuildScope scope;
        engine::GameObject* r = engine::CreateUIObject("Row");
        row = r->AddComponent<DailyQuestItemUI>();
        auto text = [&](const char* name) {
            return engine::CreateUIObject(name, r->transform())->AddComponent<engine::Text>();
        };
        row->nameText = text("Name");
        row->descriptionText = text("Desc");
        row->progressText = text("Progress");
        row->coinRewardText = text("Coins");
        row->diamondRewardText = text("Gems");
        row->coinRewardGroup = engine::CreateUIObject("CoinGroup", r->transform());
        row->diamondRewardGroup = engine::CreateUIObject("GemGroup", r->transform());
        row->completeIcon = engine::CreateUIObject("Done", r->transform());
        row->progressBar =
            engine::CreateUIObject("Bar", r->transform())->AddComponent<engine::Slider>();
        row->claimButton =
            engine::CreateUIObject("Claim", r->transform())->AddComponent<engine::Button>();
        row->backgroundImage = r->AddComponent<engine::Image>();
    }
    const int kill = SlotOf(T::Kill);
    row->Setup(kill);
    // Setting up the same row again must not add a second click handler, or one click would run
    // the claim twice.
    row->Setup(kill);  // bound once
    EXPECT_EQ(row->nameText->text, "Hunt");
    EXPECT_EQ(row->descriptionText->text, "Defeat 8 animals");
    EXPECT_EQ(row->progressText->text, "0 / 8");
    EXPECT_TRUE(row->coinRewardGroup->activeSelf());
    // The kill quest pays no gems, so the gem group is hidden and its text left empty.
    EXPECT_FALSE(row->diamondRewardGroup->activeSelf());
    EXPECT_EQ(row->diamondRewardText->text, "");
    EXPECT_FALSE(row->claimButton->gameObject()->activeSelf());

    q->AddProgress(T::Kill, 12);
    row->Refresh();
    // Only the display is capped: 12 of 8 is shown as 8 / 8, while the service keeps 12.
    EXPECT_EQ(row->progressText->text, "8 / 8");
    EXPECT_FLOAT_EQ(row->progressBar->value(), 8.0f);
    EXPECT_FLOAT_EQ(row->progressBar->maxValue(), 8.0f);
    EXPECT_TRUE(row->claimButton->gameObject()->activeSelf());
    // The colour of a quest that can be claimed; after the claim it changes to the green checked
    // below.
    EXPECT_EQ(row->backgroundImage->color, engine::Color(0.7f, 0.8f, 1.0f, 0.9f));

    const int coins = SaveStore::GetGameCoins();
    ASSERT_TRUE(row->claimButton->Click());
    EXPECT_EQ(SaveStore::GetGameCoins(), coins + 100) << "paid once though bound twice";
    EXPECT_TRUE(row->completeIcon->activeSelf());
    EXPECT_FALSE(row->claimButton->gameObject()->activeSelf());
    EXPECT_EQ(row->backgroundImage->color, engine::Color(0.6f, 0.9f, 0.6f, 0.8f));
    EXPECT_EQ(q->GetProgress(kill), 12) << "the stored count stays";

    // Descriptions by type, and a target of 0 gives a bar of maximum 1.
    EXPECT_EQ(DailyQuestItemUI::DescriptionFor({T::Survive, 480, 0, 0}),
              "Stay alive for 8 minutes");
    EXPECT_EQ(DailyQuestItemUI::DescriptionFor({T::Survive, 539, 0, 0}),
              "Stay alive for 8 minutes");
    EXPECT_EQ(DailyQuestItemUI::DescriptionFor({T::Eat, 1, 0, 0}), "Use food 1 time(s)");
    // The target is changed in the pool, reached through today's index for the slot. A maximum of
    // at least 1 keeps the bar's range from being empty.
    q->pool[static_cast<std::size_t>(q->today[static_cast<std::size_t>(kill)])].target = 0;
    row->Refresh();
    EXPECT_FLOAT_EQ(row->progressBar->maxValue(), 1.0f);
}

TEST_F(DailyQuestTest, ThePanelBuildsThreeRowsAndFollowsChanges) {
    Quests();
    engine::GameObject* prefab = nullptr;
    DailyQuestUI* ui = nullptr;
    {
        engine::BuildScope scope;
        engine::GameObject* root = engine::CreateUIObject("DailyQuestUI");
        ui = root->AddComponent<DailyQuestUI>();
        engine::GameObject* panel = engine::CreateUIObject("Panel", root->transform());
        ui->panel = panel;
        ui->listContainer = engine::CreateUIObject("List", panel->transform())->transform();
        // Stands for content left in the list: Show must remove it, or the list would have four
        // children instead of three.
        engine::CreateUIObject("Placeholder", ui->listContainer.get());
        ui->titleText =
            engine::CreateUIObject("Title", panel->transform())->AddComponent<engine::Text>();
        ui->closeButton =
            engine::CreateUIObject("Close", panel->transform())->AddComponent<engine::Button>();
        // The template hangs under the root, not in the list, so clearing the list does not touch
        // it and it is not counted among the rows.
        prefab = engine::CreateUIObject("RowPrefab", root->transform());
        auto* rowUi = prefab->AddComponent<DailyQuestItemUI>();
        rowUi->progressText =
            engine::CreateUIObject("Progress", prefab->transform())->AddComponent<engine::Text>();
        prefab->SetActive(false);
        ui->itemPrefab = prefab;
    }
    EXPECT_FALSE(ui->IsShown()) << "hidden when created";
    // The instance is set although the panel is hidden, so other code can find it and call Show.
    EXPECT_EQ(DailyQuestUI::Instance.get(), ui);
    ui->Show();
    EXPECT_TRUE(ui->IsShown());
    ASSERT_EQ(ui->items.size(), 3u);
    EXPECT_EQ(ui->listContainer->childCount(), 3) << "the placeholder went";
    EXPECT_EQ(ui->titleText->text, "Daily Quests");
    // Nothing refreshes the rows here by hand: the change in the service must reach the open
    // panel.
    DailyQuestSystem::Instance->AddProgress(T::Eat, 1);
    const int eat = SlotOf(T::Eat);
    // Rows stand in slot order, so a slot number is also an index into items.
    EXPECT_EQ(ui->items[static_cast<std::size_t>(eat)]->progressText->text, "1 / 1");
    ui->closeButton->Click();
    EXPECT_FALSE(ui->IsShown());
}

TEST_F(DailyQuestTest, RetentionTextsFallBackAndSurviveBadTranslations) {
    auto source = std::make_shared<engine::LanguageSource>();
    source->AddLanguage("English", "en");
    // The brace is left open on purpose: a text that cannot be parsed must come back as it is and
    // not break the caller.
    source->SetTranslation("Test_Kill_Desc", "English", "Defeat {0 animals");
    source->SetTranslation("Test_Eat_Desc", "English", "Eat {0:00} times");
    engine::LocalizationManager::AddSource(source);
    EXPECT_EQ(DauRetentionLoc::Format("Test_Kill_Desc", "Defeat {0} animals", {8}),
              "Defeat {0 animals")
        << "a malformed translation is shown unformatted";
    // The format 00 pads to two digits, so 3 becomes 03.
    EXPECT_EQ(DauRetentionLoc::Format("Test_Eat_Desc", "x", {3}), "Eat 03 times");
    // The fallback "x" would appear if the key were not found.
    EXPECT_EQ(DauRetentionLoc::Format("DailyQuest_Kill_Desc", "x", {8}), "Defeat 8 animals")
        << "the shipped text";
    // Without arguments the placeholder stays in the text.
    EXPECT_EQ(DauRetentionLoc::Format("Missing", "Defeat {0} animals", {}), "Defeat {0} animals");
    EXPECT_EQ(DauRetentionLoc::Get("", "Hunt"), "Hunt");
}

TEST_F(DailyQuestTest, TheServiceCreatesItselfBeforeTheFirstScene) {
    // The check sits inside the scene's builder, so it runs during LoadScene, at the moment the
    // scene is being built.
    engine::SceneManager::RegisterScene("First", [] {
        EXPECT_NE(DailyQuestSystem::Instance.get(), nullptr) << "there before the scene builds";
    });
    // The hook has to be installed before the first scene is loaded, as that load is what sets it
    // off.
    DailyQuestSystem::InstallStartupHook();
    engine::SceneManager::LoadScene("First");
    engine::GameObject* copy = engine::GameObject::Create("Second");
    copy->AddComponent<DailyQuestSystem>();
    Frames(1);
    EXPECT_EQ(engine::FindObjectsOfType<DailyQuestSystem>().size(), 1u) << "a copy removes itself";
    // The object's name shows which of the two is left: the first service, not the copy on
    // "Second".
    EXPECT_EQ(DailyQuestSystem::Instance->gameObject()->name(), "[DailyQuestSystem]");
}

}  // namespace
}  // namespace game
