/*
 * Checks how wolves in a pack grow up and how packs produce young, by calling the ageing and
 * breeding services directly instead of waiting for their timers. The fixtures build packs through
 * the registry, and both services then work on the shared member records, which hold age, stage,
 * role and last breeding time. Growth in size and births take game time, so those tests advance
 * the clock after starting them. Births also draw from one global random source, so tests that
 * need exact results script the draws in the order they are used. A last group enables four
 * services at once and checks how their timers start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/animal_stats.h"
#include "creatures/enemy_state.h"
#include "packs/ageing_system.h"
#include "packs/breeding_system.h"
#include "packs/hierarchy_system.h"
#include "packs/pack_life_fixture.h"
#include "packs/territory_system.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "progression/achievement_system.h"

using engine::Vector3;
using game::AgeStage;
using game::PackMember;
using game::PackRole;

namespace {

// The service is added in its disabled state, which the report shows as 禁用, so ages change only
// when Passes or ForceGrowth is called.
class AgeingTest : public testing_support::PackLifeTest {
  protected:
    void SetUp() override {
        PackLifeTest::SetUp();
        ageing_ = AddService<game::AgeingSystem>();
    }

    // A young record in `pack` for a fresh wolf with the given adult scale, as birth leaves it.
    std::shared_ptr<PackMember> Young(const std::shared_ptr<game::PackData>& pack,
                                      const Vector3& base, bool cub = false) {
        // The body gets health 100 and attack 10, which later decide its adult role. An ordinary
        // young starts at 0.4 of its adult scale, so a base of 2 gives 0.8, while a cub stands at
        // its full base from the start.
        game::AnimalStats* s = Wolf(Vector3(0, 0, -30), 100.0f, 10.0f, false);
        auto m = registry_->CreatePackMember(s, PackRole::Juvenile);
        m->age = 0.0f;
        m->ageStage = AgeStage::Newborn;
        m->adultBaseScale = base;
        m->keepCubForm = cub;
        s->transform()->SetLocalScale(cub ? base : base * 0.4f);
        registry_->LinkMember(pack, m);
        return m;
    }
    // One pass adds one day to each age, so the day counts in the tests are the sums of their
    // passes.
    void Passes(int n) {
        for (int i = 0; i < n; ++i)
            ageing_->UpdateAllAges();
    }
    static float Scale(const std::shared_ptr<PackMember>& m) {
        return m->transform->localScale().x;
    }

    game::AgeingSystem* ageing_ = nullptr;
};

TEST_F(AgeingTest, YoungGrowThroughTheStagesAndCubsKeepTheirForm) {
    auto pack = Pack(3, Vector3(0, 0, -40));
    auto young = Young(pack, Vector3(2, 2, 2));
    auto cub = Young(pack, Vector3(1.5f, 1.5f, 1.5f), true);

    Passes(6);
    EXPECT_EQ(young->ageStage, AgeStage::Newborn);
    EXPECT_FLOAT_EQ(young->age, 6.0f);
    Passes(1);  // day 7, 70 s of ageing
    EXPECT_EQ(young->ageStage, AgeStage::Juvenile);
    EXPECT_EQ(ageing_->totalGrowthEvents, 2) << "young and cub";
    // Growth is gradual: the young goes from 0.8 towards 2 * 0.75 = 1.5, so halfway through the 3
    // s it has to lie strictly between the two.
    Run(1.5);
    EXPECT_GT(Scale(young), 0.8f);
    EXPECT_LT(Scale(young), 1.5f);
    Run(2.0);
    EXPECT_FLOAT_EQ(Scale(young), 1.5f) << "0.75 of the adult scale after 3 s";
    EXPECT_FLOAT_EQ(Scale(cub), 1.5f);

    // With the 7 days before, this makes 29, one short of adulthood.
    Passes(22);
    EXPECT_EQ(young->ageStage, AgeStage::Juvenile);
    Passes(1);  // day 30
    EXPECT_EQ(young->ageStage, AgeStage::Adult);
    EXPECT_EQ(young->role, PackRole::Scout) << "attack 10, health 100";
    Run(5.2);
    EXPECT_FLOAT_EQ(Scale(young), 2.0f);
    EXPECT_FLOAT_EQ(Scale(cub), 1.5f);
    EXPECT_EQ(cub->ageStage, AgeStage::Adult);

    // The founders joined at 30 and turn elder at 180, leadership kept, breeding over.
    Passes(149);
    EXPECT_EQ(pack->leader->ageStage, AgeStage::Elder);
    EXPECT_EQ(pack->leader->role, PackRole::Elder);
    // The time passed in lies far in the future, so no cooldown can be the reason for the refusal;
    // the stage alone is.
    EXPECT_FALSE(pack->leader->CanBreed(engine::Time::time() + 1e6f, 180.0f));
    // Young and cub each changed stage twice, which makes 4, and each of the three founders once.
    EXPECT_EQ(ageing_->totalGrowthEvents, 4 + 3);
    EXPECT_EQ(pack->GetAdultCount(), 2);
}

TEST_F(AgeingTest, AdultRoleComparisonsAreStrict) {
    struct Case {
        float loyalty, attack, health;
        PackRole role;
    };
    // Each row sits on or next to a limit. Hunter needs loyalty above 80 and attack above 20;
    // failing that, health above 150 gives Guardian; the rest become Scout. In the last row attack
    // 40 does not help, because loyalty 50 is too low, and health 200 decides.
    const Case cases[] = {{81, 21, 100, PackRole::Hunter},
                          {80, 21, 100, PackRole::Scout},
                          {81, 20, 151, PackRole::Guardian},
                          {100, 20, 150, PackRole::Scout},
                          {50, 40, 200, PackRole::Guardian}};
    auto pack = Pack(1, Vector3(0, 0, -40));
    for (const Case& c : cases) {
        auto m = pack->leader;
        m->loyalty = c.loyalty;
        m->animalStats->DefaultAttack = c.attack;
        m->animalStats->HealthMax = c.health;
        ageing_->AssignAdultRole(m);
        EXPECT_EQ(m->role, c.role) << c.loyalty << " " << c.attack << " " << c.health;
    }
}

TEST_F(AgeingTest, ForcedGrowthMovesOneStageAndCountsNoEvent) {
    auto pack = Pack(2, Vector3(0, 0, -40));
    auto young = Young(pack, Vector3::one);
    ageing_->ForceGrowth(young);
    EXPECT_EQ(young->ageStage, AgeStage::Juvenile);
    // The age is moved to the first day of the new stage, 7, 30 or 180, so a normal pass
    // afterwards does not contradict the forced stage. An elder has no further stage and stays at
    // 180.
    EXPECT_FLOAT_EQ(young->age, 7.0f);
    ageing_->ForceGrowth(young);
    EXPECT_EQ(young->ageStage, AgeStage::Adult);
    EXPECT_FLOAT_EQ(young->age, 30.0f);
    EXPECT_NE(young->role, PackRole::Juvenile);
    ageing_->ForceGrowth(young);
    EXPECT_EQ(young->ageStage, AgeStage::Elder);
    EXPECT_EQ(young->role, PackRole::Elder);
    ageing_->ForceGrowth(young);
    EXPECT_EQ(young->ageStage, AgeStage::Elder);
    EXPECT_FLOAT_EQ(young->age, 180.0f);
    EXPECT_EQ(ageing_->totalGrowthEvents, 0);
}

TEST_F(AgeingTest, MaturingInThePlayersPackIsCountedAndTheReportCountsStages) {
    auto* achievements =
        engine::GameObject::Create("Achievements")->AddComponent<game::AchievementSystem>();
    achievements->config = std::make_shared<game::AchievementConfig>();
    auto f006 = std::make_shared<game::AchievementData>();
    f006->achievementId = "F006";
    f006->category = game::AchievementCategory::Social;
    f006->targetValue = 1;
    achievements->config->allAchievements = {f006};
    // The achievement is placed in the pending list by hand as well as in the configuration, so
    // that it is open for checking as soon as an offspring matures.
    achievements->_pending = {f006};
    game::Player* player = SpawnPlayer();
    ASSERT_NE(player, nullptr);
    auto* playerStats = player->GetComponent<game::AnimalStats>();
    ASSERT_NE(playerStats, nullptr);
    auto pack = Pack(2, Vector3(0, 0, -40));
    auto young = Young(pack, Vector3::one);
    young->ageStage = AgeStage::Juvenile;
    // At 29.5 a single pass gives 30.5 and crosses the limit of 30.
    young->age = 29.5f;
    Passes(1);
    EXPECT_EQ(engine::Prefs::GetInt("Offspring_Matured", 0), 0) << "not the player's pack";

    // Whose pack it is depends on the player's own myPack. The first young is already adult by
    // now, so it is not counted afterwards and only the second one adds to the total.
    playerStats->myPack = pack;
    auto other = Young(pack, Vector3::one);
    other->ageStage = AgeStage::Juvenile;
    other->age = 29.5f;
    Passes(1);
    EXPECT_EQ(engine::Prefs::GetInt("Offspring_Matured", 0), 1);
    EXPECT_EQ(engine::Prefs::GetInt("Achievement_F006_Status", 0), 2) << "checked at once";

    auto baby = Young(pack, Vector3::one);
    // The five are two founders, the two matured young and the baby. The player is not among them,
    // since setting myPack created no member record.
    EXPECT_EQ(ageing_->GetAgeingStats(),
              "=== 年龄统计 ===\n总动物数: 5\n新生: 1\n幼年: 0\n成年: 4\n老年: 0\n成长事件: 2\n"
              "系统状态: 禁用\n");
}

// ---------------------------------------------------------------- breeding

class BreedingTest : public testing_support::PackLifeTest {
  protected:
    void SetUp() override {
        PackLifeTest::SetUp();
        breeding_ = AddService<game::BreedingSystem>();
        // Young come out of a plain test template; a few are made and put back first so that
        // later spawns reuse them without drawing from the random source.
        engine::Resources::RegisterTemplate("Enemy/Wolf", [](engine::GameObject* root) {
            BuildCreature(root, "Wolf", testing_support::CreatureOptions{});
        });
        auto wolf = std::make_shared<game::EnemyState>();
        wolf->EnemyName = "Wolf";
        spawner_->Enemys.push_back(wolf);
        std::vector<engine::GameObject*> warm;
        // The four bodies are first spawned together and only then returned. Returning each at
        // once could hand the same body out again and leave fewer than four in the pool.
        for (int i = 0; i < 4; ++i)
            warm.push_back(spawner_->SpawnAnimalAtPosition("Wolf", Vector3(0, 0, -60)));
        for (auto* g : warm)
            spawner_->DespawnCall(g->transform());
        Frames(1);
    }
    // Cooldowns behind every pack: the pack last bred long ago.
    std::shared_ptr<game::PackData> ReadyPack(int n) {
        auto pack = Pack(n, Vector3(0, 0, -40));
        // The member records have a breeding time of their own, which is separate from this one
        // and is not touched here.
        pack->lastBreedingTime = engine::Time::time() - 1000.0f;
        return pack;
    }

    game::BreedingSystem* breeding_ = nullptr;
};

TEST_F(BreedingTest, PackBreedsOnlyWhenEveryConditionHolds) {
    auto pack = ReadyPack(5);
    EXPECT_TRUE(breeding_->CanPackBreed(pack));

    pack->lastBreedingTime = 0.0f;  // every pack starts so: nothing in the game's first 180 s
    EXPECT_FALSE(breeding_->CanPackBreed(pack));
    // Exactly 180 s is enough, and so is a cohesion of exactly 50 below: both limits include their
    // own value.
    pack->lastBreedingTime = engine::Time::time() - 180.0f;
    EXPECT_TRUE(breeding_->CanPackBreed(pack));

    pack->cohesion = 49.9f;
    EXPECT_FALSE(breeding_->CanPackBreed(pack));
    pack->cohesion = 50.0f;
    EXPECT_TRUE(breeding_->CanPackBreed(pack));

    // The loop starts at 1, so the leader remains the only adult and the pack is one short of the
    // two it needs.
    for (std::size_t i = 1; i < pack->members.size(); ++i)
        pack->members[i]->ageStage = AgeStage::Juvenile;
    EXPECT_FALSE(breeding_->CanPackBreed(pack)) << "one adult";
    pack->members[1]->ageStage = AgeStage::Adult;
    EXPECT_TRUE(breeding_->CanPackBreed(pack));

    config_->maxPackSize = 5;
    EXPECT_FALSE(breeding_->CanPackBreed(pack)) << "5 living of at most 5";
    pack->members[4]->animalStats->gameObject()->SetActive(false);
    EXPECT_FALSE(breeding_->CanPackBreed(pack)) << "an inactive body still lives";
    // Once the body is destroyed its record no longer counts as living, with no frame in between.
    // That leaves 4 of at most 5 and room for a birth.
    engine::Destroy(pack->members[4]->animalStats->gameObject());
    EXPECT_TRUE(breeding_->CanPackBreed(pack));
    EXPECT_FALSE(breeding_->CanPackBreed(nullptr));
}

TEST_F(BreedingTest, ParentsAreTheLeaderFirstThenARandomMemberThatMayBreed) {
    auto pack = ReadyPack(4);
    engine::Random::Source().Script({0.0f});
    auto first = breeding_->SelectParent(pack, nullptr);
    EXPECT_EQ(first, pack->leader);
    EXPECT_EQ(engine::Random::Source().scriptedLeft(), 1u) << "the leader takes no draw";
    engine::Random::Source().ClearScript();
    // The leader is excluded as the first parent, which leaves three candidates, and 0.99 picks
    // the last of them. Below, one is on cooldown and one is an elder, so the same draw lands on
    // the only one left.
    engine::Random::Source().Script({0.99f});
    EXPECT_EQ(breeding_->SelectParent(pack, first), pack->members[3]);
    pack->members[3]->lastBreedingTime = engine::Time::time();
    pack->members[2]->ageStage = AgeStage::Elder;
    engine::Random::Source().Script({0.99f});
    EXPECT_EQ(breeding_->SelectParent(pack, first), pack->members[1]);
    pack->members[1]->lastBreedingTime = engine::Time::time();
    // The leader is still able to breed but is passed as the one to exclude, so no second parent
    // remains and the result is null.
    EXPECT_EQ(breeding_->SelectParent(pack, first), nullptr);
    engine::Random::Source().ClearScript();
}

TEST_F(BreedingTest, LitterOfScriptedSizeIsBornAtTheNestWithInheritedStatistics) {
    auto pack = ReadyPack(3);
    auto p1 = pack->members[0];
    auto p2 = pack->members[1];
    p1->animalStats->HealthMax = 100.0f;
    p2->animalStats->HealthMax = 140.0f;
    p1->animalStats->DefaultAttack = 10.0f;
    p2->animalStats->DefaultAttack = 20.0f;
    p1->adultBaseScale = Vector3(1, 1, 1);
    p2->adultBaseScale = Vector3(2, 2, 2);
    pack->nestPosition = Vector3(5, 0, -40);

    engine::Random::Source().Script({0.0f});  // the second parent: the first of two able
    breeding_->TryBreed(pack);
    EXPECT_EQ(engine::Random::Source().scriptedLeft(), 0u);
    EXPECT_EQ(breeding_->totalBreedingCount, 1);
    // The pack's cooldown starts with the attempt, whereas the parents' own cooldown starts only
    // when the litter is complete.
    EXPECT_FLOAT_EQ(pack->lastBreedingTime, engine::Time::time());
    const float started = engine::Time::time();
    // Litter of 3 (0.99), young kept at 0.85 and 0.0 and lost at 0.86.
    engine::Random::Source().Script({0.99f, 0.85f, 0.86f, 0.0f});
    // Litter size and survival are drawn before the first birth, so the draws for the birth itself
    // can be scripted separately after this run.
    Run(5.1);
    EXPECT_EQ(pack->members.size(), 3u) << "nothing before 5.5 s";
    // The first young: nest offset (0.5 -> 0), then r1 = 0.9, r2 = 1.1, r3 = 1.0.
    engine::Random::Source().Script({0.5f, 0.5f, 0.5f, 0.0f, 1.0f, 0.5f});
    Run(0.5);
    ASSERT_EQ(pack->members.size(), 4u);
    auto young = pack->members[3];
    EXPECT_EQ(young->ageStage, AgeStage::Newborn);
    EXPECT_EQ(young->role, PackRole::Juvenile);
    EXPECT_FLOAT_EQ(young->age, 0.0f);
    EXPECT_EQ(young->parent1.lock(), p1);
    EXPECT_EQ(young->parent2.lock(), p2);
    EXPECT_EQ(p1->offspring.back(), young);
    EXPECT_EQ(p2->offspring.back(), young);
    game::AnimalStats* s = young->animalStats.get();
    // The parents' average is multiplied by its own factor for each value. Health is 120 * 0.9 =
    // 108, attack 15 * 1.1 = 16.5 and scale 1.5 * 1.0 = 1.5; the newborn is shown at 0.4 of that,
    // which is 0.6.
    EXPECT_FLOAT_EQ(s->HealthMax, 108.0f);
    EXPECT_FLOAT_EQ(s->DefaultAttack, 16.5f);
    EXPECT_FLOAT_EQ(s->HealthStat->Value, 108.0f) << "reset to full health";
    EXPECT_FLOAT_EQ(young->adultBaseScale.x, 1.5f);
    EXPECT_FLOAT_EQ(s->transform()->localScale().y, 0.6f);
    EXPECT_EQ(s->myPack, pack);
    EXPECT_EQ(s->packMember, young);
    EXPECT_NEAR(s->transform()->position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(s->transform()->position().z, -40.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p1->lastBreedingTime, -1000.0f) << "set once the last young is born";

    // The second birth follows 0.5 s after the first. Its draws are not scripted, so health is
    // only bounded by 120 * 0.9 = 108 and 120 * 1.1 = 132.
    Run(0.6);
    ASSERT_EQ(pack->members.size(), 5u);
    const float hm = pack->members[4]->animalStats->HealthMax;
    EXPECT_GE(hm, 108.0f);
    EXPECT_LE(hm, 132.0f);
    EXPECT_EQ(breeding_->totalOffspringCount, 2);
    // The first birth at 5.5 s plus 0.5 s for the second gives 6 s, and both parents receive that
    // same time.
    EXPECT_NEAR(p1->lastBreedingTime, started + 6.0f, 0.05f);
    EXPECT_FLOAT_EQ(p2->lastBreedingTime, p1->lastBreedingTime);
    EXPECT_FLOAT_EQ(pack->territoryRadius, 45.0f) << "births leave the territory";
    EXPECT_EQ(breeding_->GetBreedingStats(),
              "=== 繁殖统计 ===\n总繁殖次数: 1\n总后代数量: 2\n系统状态: 禁用\n");
}

TEST_F(BreedingTest, LitterStopsWhenThePackOrBothParentsAreGone) {
    struct Case {
        const char* what;
        int young;  // born of a scripted litter of three
    };
    for (const Case& c :
         {Case{"disband", 1}, Case{"one parent", 3}, Case{"both parents", 1}, Case{"early", 0}}) {
        auto pack = ReadyPack(3);
        auto p1 = pack->members[0];
        auto p2 = pack->members[1];
        p1->animalStats->HealthMax = 200.0f;
        // The routine is started directly, so parents and pack are fixed and no draw is spent on
        // choosing them.
        breeding_->StartRoutine(breeding_->BreedingProcess(p1, p2, pack));
        const std::string what = c.what;
        if (what == "early") {
            // Losing one parent during the initial wait cancels the whole litter, although losing
            // one between births does not.
            engine::Destroy(p2->animalStats->gameObject());
            Run(6.0);
        } else {
            engine::Random::Source().Script({0.99f, 0.0f, 0.0f, 0.0f});
            // At 5.6 s one young is born and the second is due at 6 s, so the losses below fall
            // between two births. The 1.2 s that follow would cover both remaining ones.
            Run(5.6);
            ASSERT_EQ(pack->members.size(), 4u) << what;
            if (what == "disband") registry_->DisbandPack(pack);
            if (what == "one parent") engine::Destroy(p2->animalStats->gameObject());
            if (what == "both parents") {
                engine::Destroy(p1->animalStats->gameObject());
                engine::Destroy(p2->animalStats->gameObject());
            }
            Run(1.2);
        }
        // A disbanded pack object keeps its list of records, so the young can still be counted
        // from it after the registry has let it go.
        EXPECT_EQ(static_cast<int>(pack->members.size()) - 3, c.young) << what;
        if (what == "one parent") {
            // The living parent stands in for the lost one: 200 x [0.9, 1.1].
            const float hm = pack->members.back()->animalStats->HealthMax;
            EXPECT_GE(hm, 180.0f) << what;
            EXPECT_LE(hm, 220.0f) << what;
        }
        if (what == "early") {
            EXPECT_FLOAT_EQ(p1->lastBreedingTime, -1000.0f);
        }
        // The pack is removed so that it does not remain in the registry during the next case.
        registry_->DisbandPack(pack);
    }
}

TEST_F(BreedingTest, PassSkipsTheFamilyAndAPooledYoungKeepsOneRecord) {
    auto family = ReadyPack(3);
    family->isPlayerFamily = true;
    // The family meets the conditions here, as the request below succeeds, so the pass leaves it
    // out because of its flag alone.
    breeding_->CheckAllPacksForBreeding();
    EXPECT_EQ(breeding_->totalBreedingCount, 0);
    EXPECT_TRUE(breeding_->TryBreedPlayerFamily(family)) << "the family breeds on request";
    EXPECT_FALSE(breeding_->TryBreedPlayerFamily(family)) << "cooldown";

    // Every body in the pool still has a record in the family when it goes back; the young
    // reborn from one of them into the wild pack keeps a single record, in the new pack.
    std::vector<engine::GameObject*> bodies;
    for (int i = 0; i < 4; ++i)
        bodies.push_back(spawner_->SpawnAnimalAtPosition("Wolf", Vector3(0, 0, -60)));
    for (auto* b : bodies) {
        auto* s = b->GetComponent<game::AnimalStats>();
        // Each body is linked to the family before it returns to the pool, so whichever one is
        // reused for the birth carries an old record.
        registry_->LinkMember(family, registry_->CreatePackMember(s, PackRole::Scout));
        spawner_->DespawnCall(b->transform());
    }
    auto wild = ReadyPack(3);
    const std::size_t familyRecords = family->members.size();
    // The pack's own records as parents, the list at capacity: linking the young moves them.
    wild->members.shrink_to_fit();
    // The parents are passed as elements of the very list that grows during the call. If the
    // parents were read from the old storage after that, the links would be lost, so the loop
    // below checks that both list the newborn.
    breeding_->CreateOffspring(wild->members[0], wild->members[1], wild);
    ASSERT_EQ(wild->members.size(), 4u);
    for (int i : {0, 1})
        EXPECT_EQ(wild->members[i]->Offspring(), std::vector{wild->members.back()}) << i;
    game::AnimalStats* young = wild->members.back()->animalStats.get();
    // This makes sure that a pooled body was really reused; with a new one the check on the
    // family's records would prove nothing.
    EXPECT_NE(std::find(bodies.begin(), bodies.end(), young->gameObject()), bodies.end());
    EXPECT_EQ(family->members.size(), familyRecords - 1) << "its family record is dropped";
    EXPECT_EQ(young->myPack, wild);
    EXPECT_EQ(young->packMember, wild->members.back());
}

// ---------------------------------------------------------------- service intervals

class ServiceIntervalTest : public testing_support::PackLifeTest {};

TEST_F(ServiceIntervalTest, AnIntervalThatCannotRunIsPutBackWithAWarning) {
    auto* ageing = AddService<game::AgeingSystem>(true);
    auto* breeding = AddService<game::BreedingSystem>(true);
    auto* hierarchy = AddService<game::HierarchySystem>(true);
    auto* territory = AddService<game::TerritorySystem>(true);
    // The values are set before the first frame, when the services start their timers. Zero, a
    // negative number and NaN are covered; NaN compares false with any number, so testing for
    // "zero or less" would not catch it.
    ageing->ageUpdateInterval = 0.0f;
    breeding->breedingCheckInterval = -5.0f;
    hierarchy->challengeCheckInterval = 0.0f;
    territory->territoryCheckInterval = std::nanf("");
    Frames(1);
    EXPECT_FLOAT_EQ(ageing->ageUpdateInterval, 10.0f);
    EXPECT_FLOAT_EQ(breeding->breedingCheckInterval, 60.0f);
    EXPECT_FLOAT_EQ(hierarchy->challengeCheckInterval, 30.0f);
    EXPECT_FLOAT_EQ(territory->territoryCheckInterval, 5.0f);
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "is not positive"), 4);
    // The timers have to be running after the correction, not just hold a usable interval.
    EXPECT_TRUE(ageing->IsInvoking(&game::AgeingSystem::UpdateAllAges));
    EXPECT_TRUE(territory->IsInvoking(&game::TerritorySystem::CheckAllTerritories));
}

TEST_F(BreedingTest, AYoungOfThePlayerCountsAndIsCheckedAtOnce) {
    auto* achievements =
        engine::GameObject::Create("Achievements")->AddComponent<game::AchievementSystem>();
    achievements->config = std::make_shared<game::AchievementConfig>();
    auto f002 = std::make_shared<game::AchievementData>();
    f002->achievementId = "F002";
    f002->category = game::AchievementCategory::Social;
    f002->targetValue = 1;
    achievements->config->allAchievements = {f002};
    achievements->_pending = {f002};
    game::Player* player = SpawnPlayer();
    auto pack = ReadyPack(2);
    // The player gets a member record of its own and is one of the two parents; the other is an
    // ordinary wolf. One parent being the player is enough for the birth to count.
    auto self =
        registry_->CreatePackMember(player->GetComponent<game::AnimalStats>(), PackRole::Alpha);
    registry_->LinkMember(pack, self);
    breeding_->CreateOffspring(self, pack->members.front(), pack);
    // Neither a frame nor a breeding pass runs in between, so both the count and the achievement
    // status are written during CreateOffspring.
    EXPECT_EQ(engine::Prefs::GetInt("Breeding_Count", 0), 1);
    EXPECT_EQ(engine::Prefs::GetInt("Achievement_F002_Status", 0), 2);
}

}  // namespace
