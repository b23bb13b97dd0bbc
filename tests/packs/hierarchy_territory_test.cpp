/*
 * Checks how a pack changes leader by duel and how it defends, patrols and places its territory.
 * The tests build packs through the shared fixture, force chance outcomes by scripting the global
 * random source, let simulated time pass and then read loyalty, roles, cohesion, movement targets
 * and log lines. Scripted draws queue up and are used in order, so a draw left unread would feed
 * the next call that asks for one. Limits are probed from both sides, with one value on or just
 * before the limit and one just past it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/animal_stats.h"
#include "packs/hierarchy_system.h"
#include "packs/pack_life_fixture.h"
#include "packs/territory_system.h"
#include "platform/animal/ai_movement.h"
#include "platform/animal/stats.h"
#include "platform/collider.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/terrain.h"

using engine::Vector3;
using game::AgeStage;
using game::PackRole;

namespace {

// Gives each test a pack of four whose leader is members[0], so tests pick challengers from index
// 1 upward.
class HierarchyTest : public testing_support::PackLifeTest {
  protected:
    // The base set-up runs first because the service, the config and the pack are all built on
    // what it prepares. The pack limit is raised because the duel table builds one more pack per
    // row beside this one. The single frame lets the new creatures start before a test touches
    // them.
    void SetUp() override {
        PackLifeTest::SetUp();
        hierarchy_ = AddService<game::HierarchySystem>();
        config_->maxActivePacks = 20;
        pack_ = Pack(4, Vector3(0, 0, -40));
        Frames(1);
    }
    static void SetHealth(const std::shared_ptr<game::PackMember>& m, float value) {
        m->animalStats->Stats->Stat_Get("Health")->SetValue(value);
    }
    // Reads the target off the movement component, the place where a duel shows that its two
    // animals were sent at each other or released.
    static engine::Transform* TargetOf(const std::shared_ptr<game::PackMember>& m) {
        return MovementOf(m)->target.get();
    }

    game::HierarchySystem* hierarchy_ = nullptr;
    std::shared_ptr<game::PackData> pack_;
};

TEST_F(HierarchyTest, ChallengerIsTheLeastLoyalHealthyAdultOnAThirtyPercentDraw) {
    auto& m = pack_->members;
    struct Case {
        float loyalty, health;
        AgeStage stage;
        bool qualifies;
    };
    // The rows fix both limits: loyalty must be below 30 (29 passes, 30 does not) and health at
    // least 80 (80 passes, 79.9 does not). The last two rows have perfect values and fail on age
    // alone.
    const Case cases[] = {{29, 80, AgeStage::Adult, true},
                          {30, 100, AgeStage::Adult, false},
                          {29, 79.9f, AgeStage::Adult, false},
                          {0, 100, AgeStage::Elder, false},
                          {0, 100, AgeStage::Juvenile, false}};
    for (const Case& c : cases) {
        m[1]->loyalty = c.loyalty;
        m[1]->ageStage = c.stage;
        SetHealth(m[1], c.health);
        // A draw of 0 passes the chance test, so a null result can only come from the member's own
        // values.
        engine::Random::Source().Script({0.0f});
        EXPECT_EQ(hierarchy_->FindChallenger(pack_), c.qualifies ? m[1] : nullptr)
            << c.loyalty << " " << c.health;
        // A row without a candidate may leave its draw unread, and it must not decide the next
        // row.
        engine::Random::Source().ClearScript();
    }
    // Lowest loyalty first, equal loyalties in member order; the leader never challenges.
    pack_->leader->loyalty = 0.0f;
    // The table left m[1] a juvenile, so all three followers are made eligible again before
    // loyalty is compared.
    for (std::size_t i = 1; i < 4; ++i) {
        m[i]->ageStage = AgeStage::Adult;
        SetHealth(m[i], 100.0f);
    }
    // m[2] and m[3] tie at 10, so the earlier one is expected. The leader's 0 would beat both if
    // it were not excluded.
    m[1]->loyalty = 20.0f;
    m[2]->loyalty = 10.0f;
    m[3]->loyalty = 10.0f;
    // The chance is a strict "below 0.3": 0.29 yields the challenger and 0.3 yields nobody.
    engine::Random::Source().Script({0.29f});
    EXPECT_EQ(hierarchy_->FindChallenger(pack_), m[2]);
    engine::Random::Source().Script({0.3f});
    EXPECT_EQ(hierarchy_->FindChallenger(pack_), nullptr);
    // Both draws were used, which shows that the second null came from the draw and not from a
    // lack of candidates.
    EXPECT_EQ(engine::Random::Source().scriptedLeft(), 0u);
    // A creature without a stat set is not held to the health limit.
    m[2]->animalStats->Stats = nullptr;
    // Health 0 rules m[3] out. If a missing stat set counted as unhealthy, the answer would be
    // m[1], with loyalty 20, instead of m[2].
    SetHealth(m[3], 0.0f);
    engine::Random::Source().Script({0.0f});
    EXPECT_EQ(hierarchy_->FindChallenger(pack_), m[2]);
}

// Runs each possible outcome through a full duel: start, optional deaths, the moment just before
// the end, then the result.
TEST_F(HierarchyTest, DuelsResolveAfterTheirTimeAndMoveLoyaltyRolesAndCohesion) {
    struct Case {
        const char* what;
        float challengerHealth, alphaHealth;
        bool killAlpha, killChallenger, challengerWins;
    };
    // Equal health keeps the alpha, so a challenger has to be strictly healthier. In the third and
    // fourth rows the health values favour the animal that dies, which proves that survival is
    // judged before health.
    const Case cases[] = {{"equal health", 90, 90, false, false, false},
                          {"healthier challenger", 95, 90, false, false, true},
                          {"alpha destroyed", 10, 90, true, false, true},
                          {"challenger destroyed", 95, 90, false, true, false},
                          {"both destroyed", 95, 90, true, true, false}};
    for (const Case& c : cases) {
        const std::string what = c.what;
        // Each row needs its own pack, because the row before has changed roles and loyalty and
        // may have destroyed animals.
        pack_ = Pack(4, Vector3(0, 0, -40));
        auto alpha = pack_->leader;
        auto challenger = pack_->members[1];
        alpha->loyalty = 95.0f;
        challenger->loyalty = 50.0f;
        pack_->cohesion = 40.0f;
        SetHealth(challenger, c.challengerHealth);
        SetHealth(alpha, c.alphaHealth);
        // The counter belongs to the service and runs on across rows, so a win is measured as a
        // difference.
        const int won = hierarchy_->successfulChallenges;

        hierarchy_->InitiateChallenge(challenger, pack_);
        ASSERT_NE(hierarchy_->GetDuel(pack_), nullptr) << what;
        EXPECT_EQ(TargetOf(challenger), alpha->transform.get()) << what;
        EXPECT_EQ(TargetOf(alpha), challenger->transform.get()) << what;
        // The deaths come after the start, so the duel already holds its pair and has to cope with
        // losing one or both.
        if (c.killAlpha) engine::Destroy(alpha->animalStats->gameObject());
        if (c.killChallenger) engine::Destroy(challenger->animalStats->gameObject());
        // 9.9 s and then 0.2 s more bracket the duel's length of 10 s.
        Run(9.9);
        ASSERT_NE(hierarchy_->GetDuel(pack_), nullptr) << what << ": not yet due";
        Run(0.2);
        EXPECT_EQ(hierarchy_->GetDuel(pack_), nullptr) << what;

        // With both gone there is no winner: loyalty, leadership and cohesion all stay as they
        // were set above.
        if (what == "both destroyed") {
            EXPECT_FLOAT_EQ(challenger->loyalty, 50.0f);
            EXPECT_FLOAT_EQ(alpha->loyalty, 95.0f);
            EXPECT_EQ(pack_->leader, alpha);
            EXPECT_FLOAT_EQ(pack_->cohesion, 40.0f);
        } else if (c.challengerWins) {
            EXPECT_EQ(pack_->leader, challenger) << what;
            EXPECT_EQ(challenger->role, PackRole::Alpha) << what;
            EXPECT_FLOAT_EQ(challenger->loyalty, 100.0f) << what;
            EXPECT_EQ(alpha->role, PackRole::Beta) << what;
            // The beaten alpha pays 30: 95 - 30 = 65.
            EXPECT_FLOAT_EQ(alpha->loyalty, 65.0f) << what;
            EXPECT_FLOAT_EQ(pack_->members[2]->loyalty, 90.0f) << what;
            EXPECT_FLOAT_EQ(pack_->cohesion, 30.0f) << what << ": 40 - 20, at least 30";
            EXPECT_EQ(hierarchy_->successfulChallenges, won + 1) << what;
        } else {
            EXPECT_EQ(pack_->leader, alpha) << what;
            // The failed challenger pays 20: 50 - 20 = 30.
            EXPECT_FLOAT_EQ(challenger->loyalty, 30.0f) << what;
            EXPECT_FLOAT_EQ(alpha->loyalty, 100.0f) << what << ": 95 + 10, at most 100";
            EXPECT_FLOAT_EQ(pack_->members[2]->loyalty, 100.0f) << what;
            EXPECT_FLOAT_EQ(pack_->cohesion, 40.0f) << what;
        }
        // Only survivors are looked at, because TargetOf goes through the animal's movement
        // component, which a destroyed animal no longer offers.
        for (const auto& m : {alpha, challenger}) {
            if (m->IsAlive()) {
                EXPECT_EQ(TargetOf(m), nullptr) << what << ": targets cleared";
            }
        }
    }
    // One per row: a challenge counts when it starts, even if it ends without a winner.
    EXPECT_EQ(hierarchy_->totalChallenges, 5);
}

// Covers a leader that dies and is swept from the pack while its duel is still running, so that at
// the end there is a winner but no leader to replace.
TEST_F(HierarchyTest, LeaderlessPackStillCrownsTheWinnerWithoutDemotingAnyone) {
    // This reference keeps the old leader's record readable after the pack has dropped it.
    auto old = pack_->leader;
    auto challenger = pack_->members[1];
    hierarchy_->InitiateChallenge(challenger, pack_);
    engine::Destroy(old->animalStats->gameObject());
    // A frame passes so that the destruction has taken effect before the sweep looks for dead
    // members.
    Frames(1);
    pack_->RemoveDeadMembers();
    EXPECT_EQ(pack_->leader, nullptr);
    Run(10.1);
    EXPECT_EQ(pack_->leader, challenger);
    EXPECT_EQ(old->role, PackRole::Alpha) << "nobody is demoted";
    // The old leader has left the list, so index 1 now holds a bystander and no longer the
    // challenger. It ends at 90 like the bystander of a won duel in the table above.
    EXPECT_FLOAT_EQ(pack_->members[1]->loyalty, 90.0f);
}

// Follows two overlapping duels on one clock. The first starts at 0 s and would end at 10 s; its
// replacement starts at 4 s and ends at 14 s.
TEST_F(HierarchyTest, ForcedChallengeReplacesTheRunningDuelAndFreesItsPair) {
    auto alpha = pack_->leader;
    auto& m = pack_->members;
    // Takes m[1] out of the choice, so the forced challenge has to pass over it and picks m[2].
    m[1]->ageStage = AgeStage::Juvenile;
    hierarchy_->InitiateChallenge(m[3], pack_);
    EXPECT_EQ(TargetOf(m[3]), alpha->transform.get());
    Run(4.0);
    hierarchy_->ForceChallenge(pack_);  // the first adult that is not the leader: m[2]
    auto duel = hierarchy_->GetDuel(pack_);
    ASSERT_NE(duel, nullptr);
    EXPECT_EQ(duel->challenger, m[2]);
    EXPECT_EQ(hierarchy_->activeDuels.size(), 1u);
    EXPECT_EQ(TargetOf(m[3]), nullptr) << "the replaced challenger stops chasing";
    EXPECT_EQ(TargetOf(m[2]), alpha->transform.get());
    EXPECT_EQ(TargetOf(alpha), m[2]->transform.get());
    // The clock is at 10.2 s, past the end of the first duel but before that of the second.
    Run(6.2);  // the first duel's own resolution finds the new one not yet due
    EXPECT_EQ(hierarchy_->GetDuel(pack_), duel);
    Run(4.0);
    EXPECT_EQ(hierarchy_->GetDuel(pack_), nullptr);
    // The replaced duel still counts, although it never reached a result.
    EXPECT_EQ(hierarchy_->totalChallenges, 2);

    // A running duel keeps its pack out of the periodic check.
    for (const auto& x : m)
        x->loyalty = 0.0f;
    hierarchy_->ForceChallenge(pack_);
    // With all loyalty at 0 the check would have used this draw. Finding it still queued shows
    // that the pack was skipped before any candidate was drawn.
    engine::Random::Source().Script({0.0f});
    hierarchy_->CheckForChallenges();
    EXPECT_EQ(engine::Random::Source().scriptedLeft(), 1u);
    engine::Random::Source().ClearScript();

    // The running duel's own pointers name the next challenge, which frees that duel.
    hierarchy_->ForceChallenge(hierarchy_->activeDuels[0]->pack);
    ASSERT_EQ(hierarchy_->activeDuels.size(), 1u);
    EXPECT_EQ(hierarchy_->activeDuels[0]->pack, pack_);
    EXPECT_EQ(hierarchy_->activeDuels[0]->challenger, m[2]);
    // Both arguments live inside the duel that this call replaces, so the callee has to keep them
    // alive past its removal.
    hierarchy_->InitiateChallenge(hierarchy_->activeDuels[0]->challenger,
                                  hierarchy_->activeDuels[0]->pack);
    ASSERT_EQ(hierarchy_->activeDuels.size(), 1u);
    EXPECT_EQ(hierarchy_->activeDuels[0]->pack, pack_);
    EXPECT_EQ(hierarchy_->activeDuels[0]->challenger, m[2]);
    // Two from before, two more forced and one started directly.
    EXPECT_EQ(hierarchy_->totalChallenges, 5);

    hierarchy_->ForceChallenge(nullptr);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "[HierarchySystem] 无效的族群或首领"));
    // A pack of one has only its leader, so there is nobody to force into a challenge.
    auto lone = Pack(1, Vector3(50, 0, -40));
    hierarchy_->ForceChallenge(lone);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "[HierarchySystem] 找不到合适的挑战者"));
}

// ---------------------------------------------------------------- territory

class TerritoryTest : public testing_support::PackLifeTest {
  protected:
    // One member becomes a guardian because only guardians are sent after intruders; the others
    // show who stays behind.
    void SetUp() override {
        PackLifeTest::SetUp();
        territory_ = AddService<game::TerritorySystem>();
        pack_ = Pack(3, Vector3(0, 0, -40));  // radius 45
        pack_->members[1]->role = PackRole::Guardian;
    }
    game::TerritorySystem* territory_ = nullptr;
    std::shared_ptr<game::PackData> pack_;
};

// Events are counted per collider, so the bear alone makes two. At 5 cohesion each, 100 falls to
// 90.
TEST_F(TerritoryTest, HostileCreaturesInsideCostCohesionPerColliderAndDrawTheGuardians) {
    game::AnimalStats* bear = Wolf(Vector3(20, 0, -40), 100, 10, false);
    bear->CreatureName = "Bear";
    bear->gameObject()->AddComponent<engine::BoxCollider>();  // a second collider on its object
    game::AnimalStats* friendly = Wolf(Vector3(10, 0, -40), 100, 10, false);
    // Stands well inside the territory, yet adds no event because its state type is not hostile.
    friendly->AnimalStateType = game::AnimalStateType::Companion;
    Wolf(Vector3(0, 0, 10), 100, 10, false);  // outside: 50 m from the centre

    territory_->CheckAllTerritories();
    EXPECT_EQ(territory_->totalIntrusionEvents, 2);
    EXPECT_FLOAT_EQ(pack_->cohesion, 90.0f);
    EXPECT_EQ(MovementOf(pack_->members[1])->target.get(), bear->transform());
    EXPECT_EQ(MovementOf(pack_->members[2])->target.get(), nullptr) << "a hunter stays";

    // A member of another pack is an intruder; no guardian: still counted and paid for.
    bear->gameObject()->SetActive(false);
    // 40 m from the centre, so inside the radius of 45. The bear was switched off first to make
    // this the only new intruder.
    auto other = Pack(1, Vector3(40, 0, -40));
    pack_->members[1]->role = PackRole::Hunter;
    // The cost of 5 exceeds the 3 left, so cohesion stops at 0 instead of going negative.
    pack_->cohesion = 3.0f;
    // Checks this pack alone; the check over all territories would also visit the other pack's and
    // could add events of its own.
    territory_->CheckTerritoryIntrusions(pack_);
    EXPECT_EQ(territory_->totalIntrusionEvents, 3);
    EXPECT_FLOAT_EQ(pack_->cohesion, 0.0f);

    EXPECT_TRUE(territory_->IsHostile(game::AnimalStateType::Enemy));
    EXPECT_FALSE(territory_->IsHostile(game::AnimalStateType::Player));
    // The point is 44 m from this pack's centre but only 4 m from the other pack's, so ownership
    // does not go to the nearest centre.
    EXPECT_EQ(territory_->GetTerritoryOwner(Vector3(44, 0, -40)), pack_);
    EXPECT_EQ(territory_->GetTerritoryOwner(Vector3(0, 0, 100)), nullptr);
    (void)other;
}

TEST_F(TerritoryTest, EveryIntrusionCountsAndBothGuardiansEndOnTheLastIntruder) {
    // Ground under the whole territory: a collider, but no creature's.
    auto data = std::make_shared<engine::TerrainData>();
    data->SetHeightmapResolution(17);
    data->SetSize(Vector3(200.0f, 10.0f, 200.0f));
    data->SetHeights(std::vector<float>(17 * 17, 0.0f));
    engine::GameObject* ground = engine::GameObject::Create("Terrain");
    // The ground spans x from -100 to 100 and z from -140 to 60, which covers the whole circle of
    // 45 m around (0, 0, -40).
    ground->transform()->SetPosition(Vector3(-100, -1, -140));
    ground->AddComponent<engine::Terrain>()->terrainData = data;
    ground->AddComponent<engine::TerrainCollider>();
    pack_->members[2]->role = PackRole::Guardian;
    territory_->debugMode = true;
    game::AnimalStats* bear = Wolf(Vector3(20, 0, -40), 100, 10, false);
    bear->CreatureName = "Bear";
    game::AnimalStats* boar = Wolf(Vector3(-20, 0, -40), 100, 10, false);
    boar->CreatureName = "Boar";
    // The bear's second collider is the newest, so the bear is the last intruder met.
    bear->gameObject()->AddComponent<engine::BoxCollider>();
    const float cohesion = pack_->cohesion;

    territory_->CheckAllTerritories();
    // Two for the bear's colliders, one for the boar and none for the ground.
    EXPECT_EQ(territory_->totalIntrusionEvents, 3);
    EXPECT_FLOAT_EQ(pack_->cohesion, std::max(0.0f, cohesion - 15.0f));
    // Each intrusion sends both guardians again, so the last one handled decides where they go.
    EXPECT_EQ(MovementOf(pack_->members[1])->target.get(), bear->transform());
    EXPECT_EQ(MovementOf(pack_->members[2])->target.get(), bear->transform());
    EXPECT_EQ(MovementOf(pack_->members[0])->target.get(), nullptr) << "the alpha is no guardian";
    const std::string tail = " 的领地, 2 名守卫响应";
    EXPECT_EQ(log_.Count(engine::LogLevel::Info, "Bear 入侵 " + pack_->packName + tail), 2);
    EXPECT_EQ(log_.Count(engine::LogLevel::Info, "Boar 入侵 " + pack_->packName + tail), 1);
}

TEST_F(TerritoryTest, PatrolPointsAndPlacement) {
    pack_->territoryRadius = 60.0f;
    const auto points = territory_->GeneratePatrolPoints(pack_, 4);
    ASSERT_EQ(points.size(), 4u);
    // Points lie at 0.8 of the radius, 60 * 0.8 = 48 m, in steps of 90 degrees from +x towards +z.
    // The second is at z = -40 + 48 = 8.
    const Vector3 expected[] = {{48, 0, -40}, {0, 0, 8}, {-48, 0, -40}, {0, 0, -88}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(points[i].z, expected[i].z, 1e-3f) << i;
    }
    EXPECT_TRUE(territory_->GeneratePatrolPoints(pack_, 0).empty());
    EXPECT_TRUE(territory_->GeneratePatrolPoints(pack_, -3).empty());

    // (0, 0, 0) lies 40 m from the centre: too near for radius 10 beside a territory of 60.
    engine::Random::Source().Script({0.5f, 0.5f});
    // Queued behind the first pair. A draw of 0.5 maps to 0 and 1.0 to 500, so the first candidate
    // is refused (40 m is less than 60 + 10) and the second is taken.
    engine::Random::Source().Script({1.0f, 1.0f});
    EXPECT_EQ(territory_->FindSuitableTerritory("Wolf", 10.0f), Vector3(500, 0, 500));
    // Enough pairs to keep the search on the refused spot until it gives up. It then still returns
    // a position, and only the warning tells that nothing fitted.
    for (int i = 0; i < 21; ++i)
        engine::Random::Source().Script({0.5f, 0.5f});
    EXPECT_EQ(territory_->FindSuitableTerritory("Wolf", 10.0f), Vector3(0, 0, 0));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "[TerritorySystem] 未找到理想领地"));
    EXPECT_EQ(territory_->DrawCircle(Vector3::zero, 1.0f, 32).size(), 32u);
}

}  // namespace
