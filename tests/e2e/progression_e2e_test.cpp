// Progression in the real scenes: the start menu's claims, kills feeding every service, a death,
// a claim by tap, the reminders of the quit and the next day's boot.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/menus_content.h"
#include "core/animal_stats.h"
#include "core/player.h"
#include "core/save_store.h"
#include "creatures/spawn_manager.h"
#include "e2e/game_scene_fixture.h"
#include "platform/animal/stats.h"
#include "platform/notifications.h"
#include "platform/pool.h"
#include "platform/prefs.h"
#include "platform/quests/quest.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_helpers.h"
#include "progression/achievement_system.h"
#include "progression/achievement_ui.h"
#include "progression/codex_ui.h"
#include "progression/creature_codex.h"
#include "progression/daily_quest_system.h"
#include "progression/daily_quest_ui.h"
#include "progression/daily_reward_system.h"
#include "progression/daily_reward_ui.h"
#include "progression/quest_list_ui.h"
#include "progression/timed_gift.h"
#include "screens/character_select.h"
#include "screens/game_scene_ui.h"
#include "screens/skin_select_ui.h"
#include "screens/skin_shop.h"
#include "screens/start_scene_ui.h"
#include "tap.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Prefs;

// The LL suffix matters: the seconds fit in 32 bits, but their product with 1000000 does not.
constexpr std::int64_t kJune1Noon = 1780315200LL * 1000000;  // 2026-06-01T12:00:00Z

// Boots the game through its real scenes and works it mostly by taps. Each test begins at the same
// fixed noon, which is why the tests can expect literal dates. Start can be called again within a
// test to play a later day on the same saved values.
class ProgressionE2E : public testing_support::GameSceneTest {
  protected:
    void SetUp() override { Start(kJune1Noon); }
    // A run of the game on the test's store with the calendar at `utcMicros`.
    void Start(std::int64_t utcMicros) {
        // The clock is an engine option, so moving the calendar takes a full reset. Content is
        // then registered again before Boot loads, and Boot has 600 frames to hand over to
        // StartScene. A failed ASSERT leaves only this helper, not the calling test.
        engine::EngineOptions o;
        o.clockStartUtcMicros = utcMicros;
        Reset(std::move(o));
        content::RegisterAll();
        engine::SceneManager::LoadScene("Boot");
        for (int i = 0; i < 600 && engine::SceneManager::GetActiveSceneName() != "StartScene"; ++i)
            Frames(1);
        ASSERT_EQ(engine::SceneManager::GetActiveSceneName(), "StartScene");
        Frames(2);
    }
    void TapOn(GameObject* control) {
        // A missed tap is reported with the control's path and the test goes on. The extra frame
        // lets the game react before the caller checks the result.
        EXPECT_TRUE(host::Tap("test", control)) << host::PathOf(control);
        Frames(1);
    }
    // The starter dialog's answer, then the title's Play: the main menu.
    void OpenMainMenu() {
        StartSceneUI* menu = StartSceneUI::main.get();
        ASSERT_NE(menu, nullptr);
        // Each panel is tapped only while it is open, so the helper also works when the starter
        // dialog does not appear.
        if (menu->m_StarterItemsPanel && menu->m_StarterItemsPanel->activeInHierarchy())
            TapOn(menu->m_StarterItemsPanel->transform()->Find("OkBtn")->gameObject());
        if (menu->m_StartPanel && menu->m_StartPanel->activeInHierarchy())
            TapOn(menu->m_StartPanel->transform()->Find("PlayBtn")->gameObject());
        // A claimable day shows the sign-in calendar by itself a moment later: closed unclaimed.
        Frames(10);
        // Closing without claiming keeps today's reward available, which the first test relies on
        // when it claims through the system itself.
        if (DailyRewardUI* signIn = menu->dailyRewardUI.get(); signIn && signIn->IsShown())
            TapOn(signIn->closeButton->gameObject());
        ASSERT_TRUE(menu->m_MainPanel->activeInHierarchy());
    }
    // Every active control that takes taps (under `within`, when given) is hit by a tap at its
    // centre.
    void ExpectEveryControlReachable(GameObject* within = nullptr) {
        engine::EventSystem* events = engine::EventSystem::current();
        ASSERT_NE(events, nullptr);
        for (auto* control : engine::FindObjectsOfType<engine::Selectable>()) {
            GameObject* go = control->gameObject();
            if (!go->activeInHierarchy() || !control->IsInteractable()) continue;
            // Limits the check to one panel, because menu controls lying beneath an open panel may
            // rightly be covered.
            if (within && !go->transform()->IsChildOf(within->transform())) continue;
            auto* rt = go->GetComponent<engine::RectTransform>();
            if (!rt) continue;
            const engine::Rect r = rt->worldRect();
            // Aims at the middle: a rect at x 100 with width 40 is probed at x 120. Pointer 9 is
            // used for every probe and removed after the loop, so it leaves no pointer resting on
            // a control.
            events->SetPointerPosition(engine::Vector2(r.x + r.width / 2, r.y + r.height / 2), 9);
            GameObject* hit = events->GetPointerTarget(9);
            bool reached = false;
            // Climbs from the object hit towards the root. A label or image inside a button
            // therefore counts as the button, while meeting another Selectable first means that
            // one would take the tap.
            for (engine::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) {
                if (t->gameObject() == go) {
                    reached = true;
                    break;
                }
                if (t->gameObject()->GetComponent<engine::Selectable>()) break;
            }
            // An EXPECT rather than an ASSERT, so one run lists every covered control.
            EXPECT_TRUE(reached) << host::PathOf(go) << " is covered by "
                                 << (hit ? host::PathOf(hit) : "nothing");
        }
        events->RemovePointer(9);
    }
    // Wild creatures of the scene that are alive, nearest the player first.
    std::vector<AnimalStats*> Prey() {
        std::vector<AnimalStats*> out;
        for (auto* s : engine::FindObjectsOfType<AnimalStats>()) {
            if (!s->isPlayer && !s->IsDead && s->AnimalStateType == AnimalStateType::Enemy)
                out.push_back(s);
        }
        return out;
    }
    int Banners() const {
        auto* pool = engine::PoolManager::Get("EffectPool");
        // A pool that does not exist counts as zero banners, so a count taken before the first
        // banner can still be compared with a later one.
        return pool ? static_cast<int>(pool->Spawned("MissionTips").size()) : 0;
    }
};

// One continuous playthrough in which each stage builds on what the last one saved: menu claims,
// two kills, a death, a quest claim, the quit and the next day. Moving a stage changes the counts
// the later ones expect.
TEST_F(ProgressionE2E, ARunClaimsKillsDiesAndTheNextDayGoesOn) {
    OpenMainMenu();
    ExpectEveryControlReachable();
    // The start menu: the sign-in and the gift, both shown as claimable.
    StartSceneUI* menu = StartSceneUI::main.get();
    ASSERT_TRUE(menu->timedGiftRedDot->activeSelf());
    ASSERT_NE(DailyRewardSystem::Instance.get(), nullptr) << "a child of the item services";
    ASSERT_TRUE(DailyRewardSystem::Instance->ClaimTodayReward());
    // The claim happens at noon but is stored as that day's midnight, so only the date counts.
    EXPECT_EQ(Prefs::GetString("DailyReward_LastClaimDate"), "06/01/2026 00:00:00");
    EXPECT_EQ(DailyRewardSystem::Instance->GetWeeklyRewards()[0]->items[1].itemName, "治疗药水")
        << "icons are set before it wakes";
    // Read after the sign-in claim, so nothing that reward gave can be mistaken for the gift's 5
    // gems.
    const int gems = SaveStore::GetGameGems();
    TapOn(menu->timedGiftButton->gameObject());
    ASSERT_TRUE(menu->timedGiftUI->IsShown());
    TapOn(menu->timedGiftUI->claimButton->gameObject());
    TapOn(menu->timedGiftUI->closeButton->gameObject());
    EXPECT_EQ(SaveStore::GetGameGems(), gems + 5);
    EXPECT_FALSE(menu->timedGiftUI->IsShown());
    EXPECT_FALSE(menu->timedGiftRedDot->activeSelf());

    // The game: two kills move the daily kill quest, complete H001, unlock the species and book
    // story quest 0 with its banner.
    EnterMap(1);
    ASSERT_NE(Player::Instance.get(), nullptr);
    ExpectEveryControlReachable();
    EXPECT_EQ(Prefs::GetInt("Game_Quest_0", 0), 1) << "accepted by the slots' restore";
    DailyQuestSystem* daily = DailyQuestSystem::Instance.get();
    // The slot is looked up by type, so the checks do not depend on where the kill quest sits in
    // the day's list.
    const int killSlot = daily->IndexOf(DailyQuestType::Kill);
    std::vector<AnimalStats*> prey = Prey();
    // Waits up to 60 rounds of 0.5 s, 30 s in all. The list is read afresh each round, so it holds
    // no creature that died or went back in the meantime.
    for (int i = 0; i < 60 && prey.size() < 2; ++i, prey = Prey())
        Run(0.5);  // the spawner fills the map
    ASSERT_GE(prey.size(), 2u);
    // Taken before the kills, because other banners may already be on screen; only the increase
    // matters.
    const int banners = Banners();
    // The damage is far above a creature's health, so one hit is meant to kill.
    for (int i = 0; i < 2; ++i)
        prey[static_cast<std::size_t>(i)]->Damage(100000.0f, true);
    Frames(1);
    EXPECT_EQ(daily->GetProgress(killSlot), 2);
    // Status 2 is complete but not yet claimed; the next test sees it become 3 once the reward is
    // taken.
    EXPECT_EQ(AchievementSystem::Instance->GetStatus("H001"), 2);
    EXPECT_EQ(CreatureCodex::Instance->GetStatus(prey[0]->CreatureName), 2);
    EXPECT_EQ(CreatureCodex::Instance->GetDiscoveryDate(prey[0]->CreatureName), "2026-06-01");
    // The saved value goes from 1, accepted, to 2, successful, while the progress key beside it
    // counts the kills.
    EXPECT_EQ(Prefs::GetInt("Game_Quest_0", 0), 2) << "booked as successful";
    EXPECT_EQ(Prefs::GetInt("Game_Quest_Progress_0", 0), 2);
    EXPECT_EQ(SaveStore::QuestPoint(), 1);
    EXPECT_GT(Banners(), banners);

    // A death counts a revive when the offer opens.
    const int revives = Prefs::GetInt("Revive_Count", 0);
    Player::Instance->mStats->Stat_Get("Health")->SetValue(0);
    // The revive is counted when the offer opens, not at the moment of death, so the wait has to
    // outlast that delay.
    Run(2.2);
    EXPECT_EQ(Prefs::GetInt("Revive_Count", 0), revives + 1);

    // A claim by tap on the daily quest panel.
    daily->AddProgress(DailyQuestType::Kill, 6);
    DailyQuestUI* panel = DailyQuestUI::Instance.get();
    ASSERT_NE(panel, nullptr);
    panel->Show();
    Frames(1);
    // The 2 kills plus the 6 just added bring the quest to 8, enough to claim. Coins are read only
    // now, so the difference is the quest's 100 alone.
    const int coins = SaveStore::GetGameCoins();
    TapOn(panel->items[static_cast<std::size_t>(killSlot)]->claimButton->gameObject());
    EXPECT_TRUE(daily->IsClaimed(killSlot));
    EXPECT_EQ(SaveStore::GetGameCoins(), coins + 100);
    TapOn(panel->closeButton->gameObject());
    EXPECT_FALSE(panel->IsShown());

    // Quitting leaves the reminders: the sign-in claimed today rings tomorrow at 09:00.
    engine().Quit();
    // Notification 2000 is the sign-in reminder and 2001 the gift's. Both are looked up after the
    // quit, which is when they are scheduled.
    const auto* signIn = engine::NotificationCenter::Get().Find(2000);
    ASSERT_NE(signIn, nullptr);
    EXPECT_EQ(signIn->notification.fireTime.Format("yyyy-MM-ddTHH:mm"), "2026-06-02T09:00");
    EXPECT_NE(engine::NotificationCenter::Get().Find(2001), nullptr) << "the gift in 2 h";

    // A day later: day 2 of the calendar, quest 0 still booked and not booked again.
    Start(kJune1Noon + 86400LL * 1000000);
    // Pointers taken before the restart belong to the previous run, so everything from here on is
    // fetched again through Instance.
    ASSERT_TRUE(DailyRewardSystem::Instance->CanClaimTodayReward());
    EXPECT_EQ(DailyRewardSystem::Instance->GetTodayReward()->day, 2);
    EXPECT_EQ(Prefs::GetString("DailyQuest_Date"), "20260602") << "a new day rolled";
    // Yesterday's 8 kills are gone, because the daily quests start over with the new date.
    EXPECT_EQ(DailyQuestSystem::Instance->GetProgress(
                  DailyQuestSystem::Instance->IndexOf(DailyQuestType::Kill)),
              0);
    EnterMap(1);
    // Entering the map restores the story quest from the saved values. Unlike the daily one it
    // keeps its state, and the quest point stays at 1 instead of being given a second time.
    EXPECT_EQ(engine::QuestRegistry::GetQuestState("Kill 2 Animal"),
              engine::QuestState::Successful);
    EXPECT_EQ(Prefs::GetInt("Game_Quest_0", 0), 2);
    EXPECT_EQ(SaveStore::QuestPoint(), 1);
}

// Opens the menu by hand instead of through OpenMainMenu, which would close the calendar this test
// wants to use.
TEST_F(ProgressionE2E, TheSignInPopupQuestWindowAndCodexAreWorkedByTaps) {
    StartSceneUI* menu = StartSceneUI::main.get();
    ASSERT_NE(menu, nullptr);
    if (menu->m_StarterItemsPanel && menu->m_StarterItemsPanel->activeInHierarchy())
        TapOn(menu->m_StarterItemsPanel->transform()->Find("OkBtn")->gameObject());
    TapOn(menu->m_StartPanel->transform()->Find("PlayBtn")->gameObject());
    Frames(10);
    // The calendar opened by itself on a claimable day: the first tile, claim, OK, close.
    DailyRewardUI* signIn = menu->dailyRewardUI.get();
    ASSERT_TRUE(signIn && signIn->IsShown());
    // The character preview is hidden while the calendar is open and has to return once it closes.
    EXPECT_FALSE(menu->m_characterParent->activeSelf());
    TapOn(signIn->dayItems[0]->gameObject());
    ASSERT_TRUE(signIn->claimButton->gameObject()->activeInHierarchy());
    TapOn(signIn->claimButton->gameObject());
    EXPECT_EQ(Prefs::GetInt("DailyReward_ConsecutiveDays", 0), 1);
    EXPECT_EQ(signIn->claimedItemsContainer->childCount(), 4);
    // The list of claimed items is dismissed first, then the calendar behind it.
    TapOn(signIn->claimedOkButton->gameObject());
    TapOn(signIn->closeButton->gameObject());
    EXPECT_TRUE(menu->m_characterParent->activeSelf()) << "the preview is back";

    // In play: two kills complete H001 (claimed from its popup), book quest 0 (claimed in the
    // quest window) and unlock the species' page in the codex.
    EnterMap(1);
    GameSceneUI* hud = GameSceneUI::Instance.get();
    ASSERT_NE(hud, nullptr);
    std::vector<AnimalStats*> prey = Prey();
    for (int i = 0; i < 60 && prey.size() < 2; ++i, prey = Prey())
        Run(0.5);
    ASSERT_GE(prey.size(), 2u);
    // Copied as a string before the kill, because the creature's object may be reused by the time
    // the codex is searched.
    const std::string species = prey[0]->CreatureName;
    for (int i = 0; i < 2; ++i)
        prey[static_cast<std::size_t>(i)]->Damage(100000.0f, true);
    Frames(1);
    AchievementPopup* popup = hud->AchievementPopupRef.get();
    ASSERT_TRUE(popup && popup->popupPanel->activeInHierarchy());
    TapOn(popup->claimButton->gameObject());
    EXPECT_EQ(AchievementSystem::Instance->GetStatus("H001"), 3);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    // Another achievement may bring the popup back. Up to 15 s are allowed for it to go, so that
    // it does not lie over the buttons tapped next.
    for (int i = 0; i < 30 && popup->gameObject()->activeSelf(); ++i)
        Run(0.5);  // later completions hide by themselves

    auto hudButton = [hud](const char* name) {
        return hud->MainWindowsAnimation->transform()->Find(name)->gameObject();
    };
    TapOn(hudButton("MissionBtn"));
    UIQuestList* window = hud->UIQuestSet.get();
    ASSERT_TRUE(window && window->isActiveAndEnabled());
    // The window may open on either tab, and the story quest's claim button is on the main one.
    if (window->showingDaily) TapOn(window->mainTabButton->gameObject());
    ASSERT_TRUE(window->iconList[0]->CliamBtn()->activeInHierarchy());
    const int coins = SaveStore::GetGameCoins();
    TapOn(window->iconList[0]->CliamBtn());
    EXPECT_EQ(SaveStore::GetGameCoins(), coins + 75);
    // Quest 3 takes the slot quest 0 has left, while quests 1 and 2 keep their places; the new
    // mark therefore belongs to slot 0.
    EXPECT_EQ(Prefs::GetString("Game_Quest_Active"), "3;1;2");
    EXPECT_TRUE(window->NewIcon[0]->activeSelf());
    TapOn(hud->MissionPanel->transform()->Find("CloseBtn")->gameObject());
    EXPECT_FALSE(hud->MissionPanel->activeSelf());

    TapOn(hudButton("CodexBtn"));
    CodexUI* codex = hud->CodexPanel->GetComponent<CodexUI>();
    CodexCardUI* card = nullptr;
    for (const auto& c : codex->activeCards) {
        // Matched by species name, not position, since which creature was killed depends on what
        // the spawner placed. Cards without data are skipped.
        if (c->data && c->data->creatureName == species) card = c.get();
    }
    ASSERT_NE(card, nullptr);
    TapOn(card->gameObject());
    ASSERT_TRUE(codex->detailUI->IsShown());
    EXPECT_FALSE(codex->detailUI->lockedOverlay->activeSelf()) << "unlocked by the kill";
    TapOn(codex->detailUI->closeButton->gameObject());
    TapOn(codex->closeButton->gameObject());
    EXPECT_FALSE(hud->CodexPanel->activeSelf());
    // With the windows closed again, this shows that no leftover panel still covers the controls
    // of the play screen.
    ExpectEveryControlReachable();
}

// Visits the skin panel and then the shop from one menu session, so each must close fully and give
// back what it hid before the next step can work.
TEST_F(ProgressionE2E, TheSkinScreensOpenFromTheMenuAndTheirControlsTakeTaps) {
    OpenMainMenu();
    StartSceneUI* menu = StartSceneUI::main.get();
    CharacterSelectMgr* mgr = CharacterSelectMgr::m_Mgr.get();
    ASSERT_NE(mgr, nullptr);
    SkinSelectUI* panel = mgr->m_SkinSelectUI.get();
    ASSERT_NE(panel, nullptr);
    TapOn(mgr->m_SkinButton->gameObject());
    // The button's animation (and an interstitial when one is ready) come first.
    for (int i = 0; i < 900 && !panel->skinPanel->activeInHierarchy(); ++i)
        Frames(1);
    ASSERT_TRUE(panel->skinPanel->activeInHierarchy());
    // Gives the panel time to finish opening before its items and labels are read.
    Run(1.5);
    EXPECT_EQ(panel->skinItems.size(), 7u);
    ASSERT_TRUE(panel->selectedSkin);
    EXPECT_EQ(panel->selectedSkin->skinId, "Default");
    EXPECT_EQ(panel->skinNameText->text, "Grey Coat");
    EXPECT_EQ(panel->skinRarityText->text, "Common") << "the rarity term of the skin texts";
    ExpectEveryControlReachable(panel->skinPanel.get());
    TapOn(panel->backButton->gameObject());
    EXPECT_FALSE(panel->skinPanel->activeInHierarchy());
    EXPECT_TRUE(menu->m_AnimalInfoPanel->activeInHierarchy());
    Run(1.0);
    // Leaving the panel also sends the camera back, and the second of waiting covers that move.
    EXPECT_EQ(menu->CameraControl->State(), CameraBgStateTween::CurrentState::A);

    TapOn(menu->m_MainPanel->transform()->Find("SkinShopBtn")->gameObject());
    SkinShop* shop = engine::FindObjectOfType<SkinShop>(true);
    ASSERT_TRUE(shop->gameObject()->activeInHierarchy());
    EXPECT_FALSE(menu->m_characterParent->activeSelf());
    std::vector<std::string> listed;
    for (const auto& card : shop->shopItems)
        listed.push_back(card->skinInfo->skinId);
    // Comparing whole vectors checks the order and number of the cards as well as their ids.
    EXPECT_EQ(listed, (std::vector<std::string>{"Aurora", "Crystal", "Gold", "Ember", "Spring"}));
    ExpectEveryControlReachable(shop->gameObject());
    TapOn(shop->transform()->Find("CloseBtn")->gameObject());
    EXPECT_FALSE(shop->gameObject()->activeInHierarchy());
    EXPECT_TRUE(menu->m_characterParent->activeSelf());
}

}  // namespace
}  // namespace game
