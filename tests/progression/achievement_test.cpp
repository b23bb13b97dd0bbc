// The achievement service: definitions, the check cycle, claims, the progress rules, the kill
// hooks and the per-scene tracker.
#include <gtest/gtest.h>

#include <functional>

#include "core/save_store.h"
#include "platform/animal/stats.h"
#include "platform/localization.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "progression/achievement_tracker.h"
#include "progression_fixture.h"

namespace game {
namespace {

using engine::Prefs;
using testing_support::Def;
using testing_support::Species;
using C = AchievementCategory;

// Records the id of each completed achievement in the order of the announcements. The store,
// reached through Prefs, is the other thing the tests read, as the service keeps its statuses and
// counters there.
class AchievementTest : public testing_support::ProgressionTest {
  protected:
    // The base class goes first, because the subscription must be made on the engine that the test
    // will use.
    void SetUp() override {
        ProgressionTest::SetUp();
        Listen();
    }
    // Static events lose their listeners with every new engine.
    void Listen() {
        sub_ = AchievementSystem::OnAchievementCompleted.Subscribe(
            [this](const std::shared_ptr<AchievementData>& d) {
                completed_.push_back(d->achievementId);
            });
    }
    // Lives in the fixture and not in the engine, so it keeps its entries over a Reset; a test
    // that wants a fresh list clears it.
    std::vector<std::string> completed_;
    // Holds the current subscription. Calling Listen again replaces it with one for the new
    // engine.
    engine::Subscription sub_;
};

TEST_F(AchievementTest, TheCheckCycleStoresProgressCompletesOnceAndClaimsOnce) {
    // A target of 0 is already met, so H001 completes in the first check.
    auto zero = Def("H001", C::Hunting, 0);
    // Target 2, then a reward of 50 coins and 3 gems. The claims further down rely on these
    // numbers.
    auto kills = Def("H002", C::Hunting, 2, 50, 3);
    kills->titleReward = "Hunter";
    kills->frameReward = "Gold";
    auto fly = Def("A011", C::FlyExclusive, 1);
    fly->hasRequiredAnimalType = true;
    fly->_requiredAnimalType = AnimalType::Fly;
    auto odd = Def("S005", C::Survival, 3);
    // The same id twice with rewards of 1 and 7 coins, so the amount paid shows which definition
    // was used. The target of 99 is out of reach, which keeps both unfinished during the checks.
    auto dupFirst = Def("DUP", C::Hunting, 99, 1);
    auto dupLater = Def("DUP", C::Hunting, 99, 7);
    Prefs::SetInt("Achievement_C004_Status", 2);  // finished in an earlier run
    Prefs::SetInt("Achievement_S005_Status", 7);  // outside 0..3: still unfinished
    auto done = Def("C004", C::Collection, 1);
    AchievementSystem* a =
        MakeServices(MakeConfig({zero, kills, fly, odd, dupFirst, nullptr, dupLater, done}));
    EXPECT_EQ(a->_pending.size(), 6u) << "the null entry and the finished C004 are left out";

    SpawnPlayer();  // a land animal: the fly achievement is out of its reach
    Prefs::SetInt("Game_Kill_All", 1);
    // An eagle counts for A011 and would meet its target of 1. The animal type of the player is
    // all that holds it back.
    Prefs::SetInt("Game_Kill_Eagle", 1);
    Prefs::SetInt("Survival_HungerZeroTime", 1);
    a->CheckAllAchievements();
    EXPECT_EQ(completed_, (std::vector<std::string>{"H001"}));
    // One kill of two: the status goes from 0 to 1 and the progress is stored.
    EXPECT_EQ(Int("Achievement_H002_Status"), 1);
    EXPECT_EQ(Int("Achievement_H002_Progress"), 1);
    // An achievement out of the player's reach is passed over before anything is written, so not
    // even a zero appears in the store.
    EXPECT_FALSE(Prefs::HasKey("Achievement_A011_Progress"));
    EXPECT_FALSE(Prefs::HasKey("Achievement_A011_Status"));
    EXPECT_EQ(Int("Achievement_S005_Status"), 7) << "an odd status is not raised to 1";

    // Both remaining targets are met in the same cycle, H002 with 2 kills and S005 with 3 seconds,
    // which makes the order of the announcements visible.
    Prefs::SetInt("Game_Kill_All", 2);
    Prefs::SetInt("Survival_HungerZeroTime", 3);
    a->CheckAllAchievements();
    // Several completions in one cycle come from the last definition to the first.
    EXPECT_EQ(completed_, (std::vector<std::string>{"H001", "S005", "H002"}));
    EXPECT_EQ(Int("Achievement_S005_Status"), 2);
    a->CheckAllAchievements();
    EXPECT_EQ(completed_.size(), 3u) << "announced once";

    // Without a player the type restriction does not apply.
    engine::DestroyImmediate(Player::Instance->gameObject());
    a->CheckAllAchievements();
    EXPECT_EQ(completed_.back(), "A011");

    // Claims: only a completed achievement, once; two definitions of one id share its keys and
    // the claim finds the later one.
    const int coins = SaveStore::GetGameCoins(), gems = SaveStore::GetGameGems();
    // Fails because DUP is unfinished. The claim of H002 moves its status from 2 to 3, which is
    // why a second claim is refused.
    EXPECT_FALSE(a->ClaimReward("DUP"));
    EXPECT_TRUE(a->ClaimReward("H002"));
    EXPECT_FALSE(a->ClaimReward("H002"));
    EXPECT_FALSE(a->ClaimReward("NOPE"));
    EXPECT_EQ(SaveStore::GetGameCoins(), coins + 50);
    EXPECT_EQ(SaveStore::GetGameGems(), gems + 3);
    EXPECT_EQ(Int("Achievement_H002_Status"), 3);
    // The title and the frame are granted by setting a key made of a prefix and the name in the
    // definition.
    EXPECT_EQ(Int("Title_Hunter"), 1);
    EXPECT_EQ(Int("Frame_Gold"), 1);
    Prefs::SetInt("Achievement_DUP_Status", 2);
    ASSERT_TRUE(a->ClaimReward("DUP"));
    // The 50 coins of H002 plus the 7 of the later DUP; the earlier one would have made it 51.
    EXPECT_EQ(SaveStore::GetGameCoins(), coins + 57);
}

TEST_F(AchievementTest, CountsIncludeHiddenFinishedButNotHiddenTotals) {
    std::vector<std::shared_ptr<AchievementData>> defs;
    // X10 and X11 are the hidden ones; the other ten are shown.
    for (int i = 0; i < 12; ++i) {
        auto d = Def("X" + std::to_string(i), C::Hunting, 1);
        d->isHidden = i >= 10;
        defs.push_back(d);
    }
    // Index 1 is stored as claimed and the rest as completed. Both count as finished.
    for (int i : {0, 1, 2, 10, 11})
        Prefs::SetInt("Achievement_X" + std::to_string(i) + "_Status", i == 1 ? 3 : 2);
    AchievementSystem* a = MakeServices(MakeConfig(defs));
    // Three shown and two hidden achievements are finished, which gives 5. The total of 10 leaves
    // the hidden ones out, so the completed count can exceed it once enough hidden ones are done.
    EXPECT_EQ(a->GetCompletedCount(), 5);
    EXPECT_EQ(a->GetTotalCount(), 10);
    // The list by category does not filter: it returns all twelve, the hidden ones included.
    EXPECT_EQ(a->GetAchievementsByCategory(C::Hunting).size(), 12u);
    EXPECT_TRUE(a->GetAchievementsByCategory(C::Social).empty());
}

// Each call below has to cope with a missing config and answer with zero, false or an empty list.
TEST_F(AchievementTest, WithoutDefinitionsTheServiceStaysIdle) {
    AchievementSystem* a = MakeServices(nullptr);
    a->config = nullptr;  // no "Configs/AchievementConfig" in a bare resource folder either
    a->CheckAllAchievements();
    EXPECT_EQ(a->GetCompletedCount(), 0);
    EXPECT_EQ(a->GetTotalCount(), 0);
    EXPECT_FALSE(a->ClaimReward("H001"));
    EXPECT_TRUE(a->GetAchievementsByCategory(C::Hunting).empty());
}

// Feeds EvaluateProgress one definition at a time and checks which stored keys it reads. Nothing
// is completed here; only the number it returns matters.
TEST_F(AchievementTest, ProgressRulesByCategoryAndId) {
    struct Case {
        C category;
        const char* id;
        // What the store holds for the case; everything else is absent.
        std::vector<std::pair<const char*, int>> keys;
        int expected;
    };
    // Some rules add up kills, others count species. K001 takes the stored 3 wolf kills as 3,
    // while for L010 three wolves and a lion make 2, and the deer is not on its list. An id
    // without a rule of its own falls back by category: H777 to all kills, S999 to 0, G777 to the
    // level. SP008 counts achievements with status 2 or 3, so O012 at status 1 is left out.
    const std::vector<Case> cases = {
        {C::Hunting, "H006", {{"Kill_Elite", 4}, {"Game_Kill_All", 9}}, 4},
        {C::Hunting, "H009", {{"Kill_Boss", 2}}, 2},
        {C::Hunting, "H010", {{"Max_Kill_Streak", 7}}, 7},
        {C::Hunting, "H777", {{"Game_Kill_All", 9}}, 9},
        {C::Survival, "S005", {{"Survival_HungerZeroTime", 5}}, 5},
        {C::Survival, "S006", {{"Survival_LowHPKill", 3}}, 3},
        {C::Survival, "S007", {{"Revive_Count", 2}}, 2},
        {C::Survival, "S999", {{"Revive_Count", 2}}, 0},
        {C::Growth, "G006", {{"Skills_Unlocked", 4}}, 4},
        {C::Growth, "G002", {{"PlayerLevel", 6}}, 6},
        {C::Growth, "G777", {}, 1},  // the default level
        {C::Collection, "C004", {{"Skins_Unlocked", 2}}, 2},
        {C::Collection, "C005", {{"ItemTypes_Collected", 5}}, 5},
        {C::Collection, "C006", {{"TotalCoinsEarned", 300}}, 300},
        {C::Collection, "C009", {{"TotalCoinsEarned", 300}}, 0},
        {C::Social, "F001", {{"Courtship_Success", 1}}, 1},
        {C::Social, "F003", {{"Breeding_Count", 3}}, 3},
        {C::Social, "F004", {{"Family_MemberCount", 4}}, 4},
        {C::Social, "F005", {{"Pack_IsAlpha", 1}}, 1},
        {C::Social, "F006", {{"Offspring_Matured", 2}}, 2},
        {C::Social, "F009", {{"Pack_IsAlpha", 1}}, 0},
        {C::LandExclusive,
         "L010",
         {{"Game_Kill_Lion", 1}, {"Game_Kill_Wolf", 3}, {"Game_Kill_Deer", 1}},
         2},
        {C::LandExclusive, "L011", {{"Game_Kill_Deer", 1}, {"Game_Kill_Rabbit", 1}}, 2},
        {C::OceanExclusive, "O011", {{"Game_Kill_Shark", 1}, {"Game_Kill_Whale Shark", 1}}, 1},
        {C::FlyExclusive, "A011", {{"Game_Kill_Owl", 1}}, 1},
        {C::LandExclusive, "L099", {{"TypeExclusive_L099", 6}}, 6},
        {C::AnimalKill, "K001", {{"Game_Kill_Wolf", 3}}, 3},
        {C::Hidden,
         "SP001",
         {{"Game_Kill_Lion", 1}, {"Game_Kill_Shark", 1}, {"Game_Kill_Tiger", 1}},
         2},
        // "Manta rays" and "MantaRay" are apart; either counts as a filter feeder.
        {C::Hidden, "SP002", {{"Game_Kill_MantaRay", 1}, {"Game_Kill_Hummingbird", 1}}, 2},
        {C::Hidden, "SP003", {{"Game_Kill_Hippo", 1}, {"Game_Kill_Blue Whale", 1}}, 2},
        {C::Hidden, "SP004", {{"Game_Kill_Rat", 1}}, 1},
        {C::Hidden,
         "SP005",
         {{"Game_Kill_Wolf", 1}, {"Game_Kill_Elephant", 1}, {"Game_Kill_Deer", 1}},
         2},
        {C::Hidden, "SP006", {{"Hidden_SP006", 1}}, 1},
        {C::Hidden,
         "SP008",
         {{"Achievement_L012_Status", 2},
          {"Achievement_AM012_Status", 3},
          {"Achievement_O012_Status", 1}},
         2},
        {C::Hidden, "SP011", {{"Hidden_SP011", 4}}, 4},
    };
    AchievementSystem* a = MakeServices(MakeConfig({}));
    for (const Case& c : cases) {
        // One service serves the whole table, so the store is emptied to keep keys of an earlier
        // case from adding to this one.
        Prefs::DeleteAll();
        for (const auto& [key, value] : c.keys)
            Prefs::SetInt(key, value);
        // The target plays no part in the result: C006 returns 300 although the target is 100, so
        // progress is not capped.
        auto d = Def(c.id, c.category, 100);
        // This category takes the species from the definition instead of from the id.
        if (c.category == C::AnimalKill) d->targetCreatureName = "Wolf";
        EXPECT_EQ(a->EvaluateProgress(*d), c.expected) << c.id;
    }
    // Survival time: the better of the running stay and the stored record, whole seconds.
    Prefs::DeleteAll();
    Prefs::SetFloat("Survival_MaxTime", 12.7f);
    // There is no player here and so no running stay; the stored 12.7 is cut down to 12, not
    // rounded.
    EXPECT_EQ(a->EvaluateProgress(*Def("S002", C::Survival, 1)), 12);
    // An AnimalKill definition without a species stays at 0.
    Prefs::SetInt("Game_Kill_", 5);
    // The 5 stored under the bare prefix must not be mistaken for a count of this definition.
    EXPECT_EQ(a->EvaluateProgress(*Def("K002", C::AnimalKill, 1)), 0);
}

TEST_F(AchievementTest, CodexRulesCountDiscoveredSpeciesByType) {
    AchievementSystem* a = MakeServices(MakeConfig(
        {}, {Species("Wolf", AnimalType::Land), Species("Deer", AnimalType::Land),
             Species("Dolphin", AnimalType::Aquatic), Species("Frog", AnimalType::Amphibians)}));
    CreatureCodex::Instance->DiscoverCreature("Wolf");
    // Unlocking the detail of a species counts as discovering it, which is why Deer and Frog are
    // included below.
    CreatureCodex::Instance->UnlockDetail("Deer");
    CreatureCodex::Instance->UnlockDetail("Frog");
    CreatureCodex::Instance->DiscoverCreature("Lynx");  // no entry: never counted
    // Wolf, Deer and Frog make 3 in all, of which two are land animals and one an amphibian.
    // Dolphin has an entry but was not discovered, so the ocean count is 0.
    EXPECT_EQ(a->EvaluateProgress(*Def("C001", C::Collection, 1)), 3);
    EXPECT_EQ(a->EvaluateProgress(*Def("L012", C::LandExclusive, 1)), 2);
    EXPECT_EQ(a->EvaluateProgress(*Def("O012", C::OceanExclusive, 1)), 0);
    EXPECT_EQ(a->EvaluateProgress(*Def("AM012", C::AmphibianExclusive, 1)), 1);
}

TEST_F(AchievementTest, SpeedKillsCountThreeSpeciesWithinTenSeconds) {
    struct Kill {
        const char* species;
        double at;  // seconds of game time
    };
    struct Case {
        std::vector<Kill> kills;
        int expected;
    };
    // In the first case three species fall within 9 seconds. In the third the shark comes 11
    // seconds after the lion, so the first window has run out. The last case goes on from there:
    // shark, deer and bear at 11, 13 and 15 make a full set of their own.
    const Case cases[] = {
        {{{"Lion", 0}, {"Wolf", 4}, {"Shark", 9}}, 1},
        {{{"Lion", 0}, {"Lion", 2}, {"Lion", 4}}, 0},    // species count once
        {{{"Lion", 0}, {"Wolf", 5}, {"Shark", 11}}, 0},  // the window reopens
        {{{"Lion", 0}, {"Wolf", 5}, {"Shark", 11}, {"Deer", 13}, {"Bear", 15}}, 1},
    };
    for (const Case& c : cases) {
        // Gives each case a new engine. The count must not carry over: the second case expects 0
        // right after the first ended with 1.
        Reset();
        AchievementSystem* a = MakeServices(MakeConfig({}));
        double now = 0;
        for (const Kill& k : c.kills) {
            // Kill times are absolute while Run takes a duration, so only the gap since the last
            // kill is played: 5, 6, 2 and 2 seconds in the last case.
            Run(k.at - now);
            now = k.at;
            a->OnEnemyKilled(k.species, AnimalLevel::Normal);
        }
        EXPECT_EQ(Int("Hidden_SP006"), c.expected) << c.kills.size();
    }
}

TEST_F(AchievementTest, RanksAndBossSpeciesAcrossRuns) {
    // Starts another run on the saved data and returns its service. The pointer from the run
    // before belongs to the old engine, so callers have to replace it with the result.
    auto run = [&] {
        // Has to come before Reset, as the later runs depend on the counters being in the store.
        Prefs::Save();
        Reset();  // a new run over the same store
        Listen();
        return MakeServices(
            MakeConfig({Def("SP009", C::Hidden, 3)},
                       {Species("Wolf", AnimalType::Land), Species("Shark", AnimalType::Aquatic)}));
    };
    AchievementSystem* a = run();
    // One elite and one normal kill, so the elite counter has to stop at 1.
    a->OnEnemyKilled("Deer", AnimalLevel::Elite);
    a->OnEnemyKilled("Deer", AnimalLevel::Normal);
    EXPECT_EQ(Int("Kill_Elite"), 1);
    a->OnEnemyKilled("Wolf", AnimalLevel::Boss);
    EXPECT_EQ(Int("Hidden_SP009"), 1) << "the run's first boss species counts";
    // Set back by hand so that a second count for the same species would show up as 1.
    Prefs::SetInt("Hidden_SP009", 0);
    a->OnEnemyKilled("Wolf", AnimalLevel::Boss);
    EXPECT_EQ(Int("Hidden_SP009"), 0) << "only the first kill of a species sets it";
    EXPECT_EQ(Int("Kill_Boss"), 2);
    EXPECT_EQ(Int("Kill_Boss_Wolf"), 2);
    EXPECT_EQ(Int("Kill_Elite"), 1) << "a boss is no elite";
    // Restores the true count, as the next run continues from the stored value.
    Prefs::SetInt("Hidden_SP009", 1);

    // Run 2: a boss species without a codex entry is new; the wolf is not.
    a = run();
    // The bear takes the count from 1 to 2. The wolf adds nothing, so the species met must be
    // remembered in the store and not just by the service of one run.
    a->OnEnemyKilled("Bear", AnimalLevel::Boss);
    a->OnEnemyKilled("Wolf", AnimalLevel::Boss);
    EXPECT_EQ(Int("Hidden_SP009"), 2);
    // Run 3: the first boss of the run, of a species with an entry, still counts.
    a = run();
    completed_.clear();
    // The third species reaches the target of 3. The completion is announced by the hook itself,
    // without a call to CheckAllAchievements.
    a->OnEnemyKilled("Shark", AnimalLevel::Boss);
    EXPECT_EQ(Int("Hidden_SP009"), 3);
    EXPECT_EQ(completed_, (std::vector<std::string>{"SP009"}));
}

TEST_F(AchievementTest, HooksCountRevivesStreaksAndRecords) {
    AchievementSystem* a = MakeServices(MakeConfig({Def("S007", C::Survival, 2)}));
    // The second revive meets the target of 2, and the event comes straight from the hook.
    a->OnRevive();
    a->OnRevive();
    EXPECT_EQ(Int("Revive_Count"), 2);
    EXPECT_EQ(completed_, (std::vector<std::string>{"S007"}));
    // A record only grows: the later streak of 3 leaves the 5 in place, and the shorter survival
    // time below leaves 30.5.
    a->OnKillStreak(5);
    a->OnKillStreak(3);
    EXPECT_EQ(Int("Max_Kill_Streak"), 5);
    a->OnSurvivalTimeUpdate(30.5f);
    a->OnSurvivalTimeUpdate(10.0f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Survival_MaxTime"), 30.5f);
    // These two store the given number under a prefix plus the id. They set the value outright;
    // the caller does the counting.
    a->UpdateHiddenProgress("SP012", 4);
    a->UpdateTypeExclusiveProgress("L013", 2);
    EXPECT_EQ(Int("Hidden_SP012"), 4);
    EXPECT_EQ(Int("TypeExclusive_L013"), 2);
    // Counters saturate instead of wrapping.
    Prefs::SetInt("Revive_Count", 2147483647);
    // The counter is already at the largest int, and one more would overflow, which is undefined
    // for signed values.
    a->OnRevive();
    EXPECT_EQ(Int("Revive_Count"), 2147483647);
}

TEST_F(AchievementTest, TheTrackerMeasuresTheStay) {
    // The target of 1000 is far above what this test plays, so S001 keeps reporting progress and
    // does not complete.
    AchievementSystem* a = MakeServices(MakeConfig({Def("S001", C::Survival, 1000)}));
    Prefs::SetFloat("Survival_MaxTime", 100.0f);
    Player* player = SpawnPlayer();
    auto* tracker = player->GetComponent<AchievementTracker>();
    ASSERT_NE(tracker, nullptr) << "the player brings its tracker";
    EXPECT_EQ(AchievementTracker::Active.get(), tracker);
    Run(2.0);
    EXPECT_NEAR(tracker->SurvivalTimer(), 2.0f, 0.05f);
    // The running stay is about 2 seconds and the record 100, so the larger one is used.
    EXPECT_EQ(a->EvaluateProgress(*Def("S001", C::Survival, 1)), 100) << "the stored best";
    EXPECT_EQ(Int("Achievement_S001_Progress"), 100) << "reported in the first frame";

    // Zero hunger for 12.5 s, then fed: 12 whole seconds; a shorter stretch later writes nothing.
    engine::Stat* hunger = player->mStats->Stat_Get("Hunger");
    ASSERT_NE(hunger, nullptr);
    // An older best of 3 seconds, which the coming stretch has to beat before anything is written.
    Prefs::SetInt("Survival_HungerZeroTime", 3);
    hunger->SetValue(0.0f);
    // Half a second more than needed, so small differences in the frame steps cannot push the
    // result below 12.
    Run(12.5);
    hunger->SetValue(50.0f);
    // The tracker needs a frame to notice that hunger has risen again; the stretch is measured and
    // stored when it ends.
    Frames(1);
    EXPECT_EQ(Int("Survival_HungerZeroTime"), 12);
    hunger->SetValue(0.0f);
    Run(7.0);
    hunger->SetValue(50.0f);
    Frames(1);
    EXPECT_EQ(Int("Survival_HungerZeroTime"), 12);

    // Kills: low health counts, 50 without a death set SP010, the record follows the timer.
    tracker->OnPlayerKilledEnemy(0.05f);
    // Health of 0.05 counts as low. The kills at 1.0 below leave this counter alone.
    EXPECT_EQ(Int("Survival_LowHPKill"), 1);
    // With the kill above these make 49, one short of the 50 that set the flag.
    for (int i = 0; i < 48; ++i)
        tracker->OnPlayerKilledEnemy(1.0f);
    EXPECT_EQ(Int("Hidden_SP010"), 0);
    tracker->OnPlayerKilledEnemy(1.0f);
    EXPECT_EQ(Int("Hidden_SP010"), 1);
    // Cleared by hand, so that the check after the death shows whether the flag is set anew.
    Prefs::SetInt("Hidden_SP010", 0);
    tracker->OnPlayerDied();
    // More than fifty kills, so a counter that merely started over at the death would set the flag
    // again.
    for (int i = 0; i < 60; ++i)
        tracker->OnPlayerKilledEnemy(1.0f);
    EXPECT_EQ(Int("Hidden_SP010"), 0) << "not after a death in the stay";

    // Ten minutes without a kill set SP007.
    Run(601.0, 100000);
    // The stay ran one second past the 600 needed, with no kill reported in that time.
    EXPECT_EQ(Int("Hidden_SP007"), 1);
    EXPECT_GT(Prefs::GetFloat("Survival_MaxTime"), 600.0f);
}

TEST_F(AchievementTest, LocalisedTextsFallBackToEnglish) {
    auto source = std::make_shared<engine::LanguageSource>();
    source->AddLanguage("English", "en");
    source->SetTranslation("Achievement_H001_Name", "English", "First Blood");
    // A term that exists but has no text. It has to give the fallback just as a missing term does,
    // so that a label is not left blank.
    source->SetTranslation("Empty", "English", "");
    engine::LocalizationManager::AddSource(source);
    EXPECT_EQ(AchievementLocalization::TermOrFallback("Achievement_H001_Name", "x"), "First Blood");
    EXPECT_EQ(AchievementLocalization::TermOrFallback("Empty", "fallback"), "fallback");
    EXPECT_EQ(AchievementLocalization::TermOrFallback("Missing", "fallback"), "fallback");
    EXPECT_EQ(AchievementLocalization::TermOrFallback("", "fallback"), "fallback");
}

// Kept apart from the fixture above because it loads its definitions from a JSON file in a
// resource folder instead of building them in code.
class AchievementConfigFileTest : public testing_support::ResourceFolderTest {};

TEST_F(AchievementConfigFileTest, BadEntriesAreSkippedNullsKeptAndLaterIdsWin) {
    // Must happen before Load, which needs to know the type named in the file.
    AchievementConfig::RegisterAssetType();
    // Holds one of each kind: a category given by name and one by number, a target of the wrong
    // type, an unknown category, a null and a repeated id. Enum fields accept both forms, while a
    // bad value drops its whole entry and not just the field.
    Write("Configs/AchievementConfig.json", R"({"type": "AchievementConfig",
      "allAchievements": [
        {"achievementId": "H001", "category": "Hunting", "targetValue": 1, "coinReward": 100},
        {"achievementId": "L010", "category": 5, "targetValue": 6, "hasRequiredAnimalType": true,
         "requiredAnimalType": "Land"},
        {"achievementId": "BAD", "targetValue": "one"},
        {"achievementId": "BAD2", "category": "Magic"},
        null,
        {"achievementId": "H001", "category": "Hunting", "targetValue": 2}],
      "allAnimals": [
        {"creatureName": "Wolf", "animalType": "Land", "dietType": "Carnivore", "experience": 800},
        {"creatureName": "Dolphin", "animalType": "Aquatic", "experience": 800.5},
        {"creatureName": 7}]})");
    auto c = engine::Resources::Load<AchievementConfig>("Configs/AchievementConfig");
    ASSERT_TRUE(c);
    // Six entries less the two bad ones. The null is kept and moves from position 4 in the file to
    // position 2 here, so code that walks the list has to expect nulls.
    EXPECT_EQ(c->allAchievements.size(), 4u);
    EXPECT_EQ(c->allAchievements[2], nullptr);
    // The second H001 has target 2 and replaces the first in lookups, though both stay in the
    // list.
    EXPECT_EQ(c->GetAchievement("H001")->targetValue, 2);
    EXPECT_EQ(c->GetAchievement("L010")->GetRequiredAnimalType(), AnimalType::Land);
    EXPECT_EQ(c->GetAchievement("BAD"), nullptr);
    ASSERT_EQ(c->allAnimals.size(), 2u);
    // Wolf has 800 and Dolphin 800.5, so the border between the classes lies right after 800, and
    // the fraction must survive loading for the two to differ.
    EXPECT_EQ(c->GetAnimal("Wolf")->Rarity(), CodexRarity::Epic)
        << "800 belongs to the lower class";
    EXPECT_EQ(c->GetAnimal("Dolphin")->Rarity(), CodexRarity::Legendary);
    EXPECT_EQ(c->GetAnimalsByType(AnimalType::Aquatic).size(), 1u);
    // The warnings give the position in the file, not the one in the loaded list, so that an
    // author can find the entry.
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "allAchievements[2] is skipped"));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "allAchievements[3] is skipped"));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "allAnimals[2] is skipped"));
}

}  // namespace
}  // namespace game
