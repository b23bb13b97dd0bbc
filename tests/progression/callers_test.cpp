// The calls from the game into progression: deaths, revives, level-ups, food, the inventory,
// skills, packs, the kill banner and the player's diet.
#include <gtest/gtest.h>

#include "core/load_player.h"
#include "core/skills/skills.h"
#include "items/enhanced_inventory.h"
#include "items/game_item.h"
#include "items/item_manager.h"
#include "packs/pack_data.h"
#include "packs/pack_manager.h"
#include "platform/animal/stats.h"
#include "platform/quests/quest.h"
#include "progression/achievement_tracker.h"
#include "progression/daily_quest_system.h"
#include "progression/save_quest.h"
#include "progression_fixture.h"

namespace game {
namespace {

using engine::Prefs;
using testing_support::Def;
using testing_support::Species;
using C = AchievementCategory;

// These tests run the game's own calls (damage, death, a level gain, food, a skill upgrade, a new
// pack, the kill banner, a skill cast) and check what reaches the achievements, daily quests,
// codex and quest slots. SetUp fixes the clock, builds the services from a small configuration,
// creates the daily quests, spawns the player and only then subscribes to completions. A
// completion announced before that last step is therefore not in completed_. Results are read from
// stored counters, from popups and through Completed and DailyProgress.
class ProgressionCallersTest : public testing_support::ProgressionTest {
  protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        SetLocalTime("2026-06-01T12:00:00");
        // The last number of each Def matches what a test produces: H001 needs one kill, H010 a
        // streak of 2. With targets this low, one call is usually enough to show that the
        // achievement was re-checked.
        achievements_ = MakeServices(MakeConfig(
            {Def("H001", C::Hunting, 1), Def("G002", C::Growth, 2), Def("C005", C::Collection, 1),
             Def("G005", C::Growth, 1), Def("F005", C::Social, 1), Def("S007", C::Survival, 1),
             Def("H010", C::Hunting, 2)},
            {Species("Wolf", AnimalType::Land, "Carnivore"),
             Species("Deer", AnimalType::Land, "Herbivore")}));
        DailyQuestSystem::EnsureExists();
        player_ = SpawnPlayer();
        sub_ = AchievementSystem::OnAchievementCompleted.Subscribe(
            [this](const std::shared_ptr<AchievementData>& d) {
                completed_.push_back(d->achievementId);
            });
    }
    bool Completed(const std::string& id) const {
        return std::find(completed_.begin(), completed_.end(), id) != completed_.end();
    }
    // Progress is kept by slot, and the order of the slots changes with the day, so the type is
    // first turned into today's slot.
    int DailyProgress(DailyQuestType t) {
        DailyQuestSystem* q = DailyQuestSystem::Instance.get();
        return q->GetProgress(q->IndexOf(t));
    }
    AchievementSystem* achievements_ = nullptr;
    Player* player_ = nullptr;
    std::vector<std::string> completed_;
    // Declared last, so it is destroyed before completed_, which the subscribed lambda writes to
    // through the captured fixture.
    engine::Subscription sub_;
};

TEST_F(ProgressionCallersTest, APlayersKillCreditsEveryServiceAndOtherDeathsNothing) {
    // The creature's quest messages reach the quest slots.
    engine::GameObject* slotsObj = engine::GameObject::Create("SaveQuest");
    auto db = std::make_shared<engine::QuestDatabase>();
    // A wolf sends "Any" and "Wolf" below, so of these three quests only the "Any" one can
    // advance. The other two show that a kill of the wrong species is not counted.
    for (const char* parameter : {"Any", "Bear", "Fox"}) {
        auto quest = std::make_shared<engine::Quest>();
        quest->id = quest->title = std::string("Kill 2 ") + parameter;
        quest->counters.resize(1);
        // With a maximum of 2, a single kill advances the quest without filling its counter.
        quest->counters[0].maxValue = 2;
        quest->counterMessages = {{"Kill", parameter}};
        db->questAssets.push_back(quest);
    }
    auto* slots = slotsObj->AddComponent<SaveQuest>();
    slots->database = db;
    slots->GiverSet = slotsObj->AddComponent<engine::QuestGiver>();
    player_->gameObject()->AddComponent<engine::QuestJournal>();
    // The database, the giver and the journal are all in place before these frames run.
    Frames(2);

    auto* tracker = player_->GetComponent<AchievementTracker>();
    AnimalStats* unseen = MakeCreature("Deer", engine::Vector3(0, 0, -40));
    // The second argument is what separates this death from the wolf's: false here, true there.
    // The checks that follow expect no service to have moved.
    unseen->Damage(1000.0f, false);  // a death the player did not cause
    EXPECT_EQ(Int("Game_Kill_Deer"), 0);
    EXPECT_EQ(CreatureCodex::Instance->GetStatus("Deer"), 0);
    EXPECT_EQ(DailyProgress(DailyQuestType::Kill), 0);
    EXPECT_EQ(tracker->sessionKills, 0);

    AnimalStats* wolf = MakeCreature("Wolf", engine::Vector3(0, 0, -40));
    wolf->gameObject()->AddComponent<engine::QuestMessageList>()->messages = {{"Kill", "Any", {}},
                                                                              {"Kill", "Wolf", {}}};
    // The level is set before the damage, because the kill is also counted under its level, in
    // Kill_Elite.
    wolf->AnimalLevel = AnimalLevel::Elite;
    wolf->Damage(1000.0f, true);
    EXPECT_EQ(Int("Game_Kill_Wolf"), 1);
    EXPECT_EQ(Int("Game_Kill_All"), 1);
    EXPECT_EQ(Int("Kill_Elite"), 1);
    EXPECT_TRUE(Completed("H001"));
    EXPECT_EQ(DailyProgress(DailyQuestType::Kill), 1);
    // The status goes straight from 0 to 2: a kill needs no earlier sighting, and it records the
    // discovery date itself.
    EXPECT_EQ(CreatureCodex::Instance->GetStatus("Wolf"), 2);
    EXPECT_EQ(CreatureCodex::Instance->GetDiscoveryDate("Wolf"), "2026-06-01");
    EXPECT_EQ(tracker->sessionKills, 1);
    EXPECT_EQ(Int("Game_Quest_Progress_0"), 1) << "the quest heard the kill";
    // One popup for three quests: only the quest that advanced shows a tip.
    EXPECT_EQ(Popups("MissionTips").size(), 1u);
}

TEST_F(ProgressionCallersTest, DeathsRevivesAndLevelUps) {
    auto* tracker = player_->GetComponent<AchievementTracker>();
    player_->GetComponentInChildren<AnimalStats>()->OnAnimalDeath();
    EXPECT_EQ(tracker->sessionDeaths, 1);
    // Slightly more than the 2 s delay, so the offer has been made by the time the count is read.
    Run(2.1);
    EXPECT_EQ(Int("Revive_Count"), 1) << "the revive offer 2 s later counts";
    EXPECT_TRUE(Completed("S007"));
    // A single level gained is enough to reach G002's target of 2.
    player_->AddLevel();
    EXPECT_TRUE(Completed("G002"));
}

TEST_F(ProgressionCallersTest, FoodItemsSkillsAndPacks) {
    // Food counts for the daily quest, drink does not.
    for (ItemEffectType e : {ItemEffectType::AddHunger, ItemEffectType::AddThirst,
                             ItemEffectType::AddHungerAndThirst}) {
        GameItem item;
        item.id = 1;
        item.effectType = e;
        item.effectValue = 5;
        // The effect is applied on the item itself, not through the inventory's UseItem, so
        // neither stock nor a diet check plays a part.
        item.ApplyEffect();
    }
    // Hunger alone and hunger with thirst count, thirst alone does not: 1 + 0 + 1 = 2.
    EXPECT_EQ(DailyProgress(DailyQuestType::Eat), 2);

    // An item addition re-checks: the distinct-items counter completes C005.
    engine::GameObject::Create("ItemManager")->AddComponent<ItemManager>();
    engine::GameObject::Create("EnhancedInventory")->AddComponent<EnhancedInventory>();
    EnhancedInventory::Instance->AddItem(1001, 1);
    EXPECT_TRUE(Completed("C005"));

    // A skill upgrade re-checks G005.
    PlayerSkills* skills = player_->mSkill.get();
    ASSERT_NE(skills, nullptr);
    bool upgraded = false;
    // Skills are tried in order until one accepts the upgrade, so the test does not depend on
    // which skill is available at the start. The assertion after the loop keeps a failed upgrade
    // apart from a missed achievement.
    for (int i = 0; i < static_cast<int>(skills->skills.size()) && !upgraded; ++i)
        upgraded = skills->Upgrade(i);
    ASSERT_TRUE(upgraded);
    EXPECT_TRUE(Completed("G005"));

    // A pack led by the player re-checks F005.
    auto* packs = engine::GameObject::Create("PackManager")->AddComponent<PackManager>();
    packs->config = std::make_shared<PackConfig>();
    AnimalStats* lead = player_->GetComponentInChildren<AnimalStats>();
    AnimalStats* member = MakeCreature("Wolf", engine::Vector3(0, 0, -40));
    // The leader is passed twice, as the lead and as one of the members.
    ASSERT_TRUE(packs->CreatePack(lead, {lead, member}, engine::Vector3::zero));
    EXPECT_TRUE(Completed("F005"));

    // The kill banner's streak feeds the best streak.
    spawner_->SpawnUI("Kill", "", "", "", nullptr);
    // No frame runs between the two banners, so they belong to one streak of 2, which is also
    // H010's target.
    spawner_->SpawnUI("Kill", "", "", "", nullptr);
    EXPECT_EQ(Int("Max_Kill_Streak"), 2);
    EXPECT_TRUE(Completed("H010"));
}

TEST_F(ProgressionCallersTest, TheDoubleClawReportsItsUseToTheQuests) {
    // The message list is put on the loaded effect itself, and this has to happen before the cast
    // that uses the effect.
    engine::Resources::Load<engine::GameObject>("SkillEffects/DoubleClaw")
        ->AddComponent<engine::QuestMessageList>()
        ->messages = {{"Skill", "DoubleClaw", {}}};
    auto db = std::make_shared<engine::QuestDatabase>();
    auto quest = std::make_shared<engine::Quest>();
    quest->id = quest->title = "Use Double Claw";
    quest->counters.resize(1);
    quest->counters[0].maxValue = 3;
    quest->counterMessages = {{"Skill", "DoubleClaw"}};
    // The database holds a single quest, so all three slots take it and one cast gives three
    // popups.
    db->questAssets = {quest};
    engine::GameObject* slotsObj = engine::GameObject::Create("SaveQuest");
    auto* slots = slotsObj->AddComponent<SaveQuest>();
    slots->database = db;
    slots->GiverSet = slotsObj->AddComponent<engine::QuestGiver>();
    player_->gameObject()->AddComponent<engine::QuestJournal>();
    Frames(2);
    PlayerSkills* skills = player_->mSkill.get();
    const int i = skills->GetSkillIndexByName("DoubleClaw");
    // Stops the test on a negative index, which the cast to size_t below would turn into a huge
    // one.
    ASSERT_GE(i, 0);
    // The level is written directly, so the cast does not depend on the conditions of an upgrade.
    skills->skills[static_cast<std::size_t>(i)].level = 1;
    skills->StartCast(i);
    Run(0.2);
    EXPECT_EQ(Int("Game_Quest_Progress_0"), 1);
    EXPECT_EQ(Popups("MissionTips").size(), 3u) << "one quest in each of the three slots";
}

TEST_F(ProgressionCallersTest, ThePlayersDietComesFromItsCodexEntry) {
    // Only className changes between the checks: the diet is looked up again on each call, not
    // remembered from the first.
    player_->className = "Wolf";
    EXPECT_EQ(GameItem::GetPlayerDietType(), DietType::Carnivore);
    player_->className = "Deer";
    EXPECT_EQ(GameItem::GetPlayerDietType(), DietType::Herbivore);
    player_->className = "Lynx";  // no entry
    EXPECT_EQ(GameItem::GetPlayerDietType(), DietType::All);

    // The inventory refuses food outside the player's diet, as the codex gives it.
    engine::GameObject::Create("ItemManager")->AddComponent<ItemManager>();
    auto* inventory =
        engine::GameObject::Create("EnhancedInventory")->AddComponent<EnhancedInventory>();
    inventory->AddItem(1001, 2);
    auto stack = inventory->GetItem(1001);
    ASSERT_TRUE(stack);
    // One item restricted to herbivores tells the two species apart: the wolf is refused, the deer
    // may use it.
    stack->allowedDiets = DietType::Herbivore;
    player_->className = "Wolf";
    EXPECT_FALSE(inventory->UseItem(1001, 1));
    player_->className = "Deer";
    EXPECT_TRUE(inventory->UseItem(1001, 1));
}

TEST_F(ProgressionCallersTest, ARebuiltPlayerKeepsItsQuests) {
    // The characters carry a journal; the scene's loader builds the player from them.
    engine::DestroyImmediate(player_->gameObject());
    engine::GameObject::Create("LoadPlayer")->AddComponent<LoadPlayer>();
    ASSERT_NE(Player::Instance.get(), nullptr);
    auto* journal = Player::Instance->GetComponentInChildren<engine::QuestJournal>(true);
    ASSERT_NE(journal, nullptr);
    auto quest = std::make_shared<engine::Quest>();
    quest->id = "Kill 2 Animal";
    journal->AddQuest(quest->CreateInstance());
    Player::Instance->ReloadPlayer();
    Frames(1);
    ASSERT_NE(Player::Instance.get(), nullptr);
    // The journal is looked up again, because the pointer taken before the reload belongs to the
    // old character.
    auto* rebuilt = Player::Instance->GetComponentInChildren<engine::QuestJournal>(true);
    ASSERT_NE(rebuilt, nullptr);
    // Exactly 1 means that the quest was neither lost nor added twice by the rebuild.
    EXPECT_EQ(rebuilt->Count(), 1);
    EXPECT_TRUE(engine::QuestRegistry::GetQuestInstance("Kill 2 Animal"));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "==========quests = 1        quests1 = 1"));
}

}  // namespace
}  // namespace game
