/*
 * Exercises the pack registry from creation to disbanding by calling its methods and reading back
 * the public records. The base class supplies the registry and plain creatures; CreatePack then
 * ties together the registry's list of packs, the member records in each pack, and the links that
 * a creature holds to its own pack and record. The tests check that these agree after joining,
 * relinking, clean-up and disbanding. Scheduled work is reached with Run, which lets the
 * registry's own jobs fire, while lookups and grouping are called by hand. The last test covers
 * the initializer that puts the registry and its sister services on one lasting object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "packs/ageing_system.h"
#include "packs/breeding_system.h"
#include "packs/hierarchy_system.h"
#include "packs/pack_system_initializer.h"
#include "packs/territory_system.h"
#include "packs_fixture.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"

using engine::Vector3;
using game::AnimalStats;
using game::PackData;
using game::PackRole;

namespace {

using PackManagerTest = testing_support::PackTest;

TEST_F(PackManagerTest, CreationLinksEveryListedAnimalWithDrawnRolesAndSizesTheTerritory) {
    auto wolves = Creatures(7, Vector3(10, 0, 10));
    // v < 0.4 Hunter, v >= 0.7 Scout, otherwise Guardian.
    engine::Random::Source().Script({0.0f, 0.39f, 0.4f, 0.69f, 0.7f, 1.0f});
    // The leader takes Alpha without a draw, so seven wolves use up exactly the six scripted
    // numbers. They must be scripted before this call, because the roles are drawn inside it.
    auto pack = registry_->CreatePack(wolves[0], wolves, Vector3(1, 2, 3));
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->packName, "Wolf Pack 1");
    EXPECT_EQ(pack->species, "Wolf");
    EXPECT_EQ(pack->territoryCenter, Vector3(1, 2, 3));
    EXPECT_EQ(pack->nestPosition, Vector3(1, 2, 3));
    // The radius is 15 m for each listed animal: 7 * 15 = 105.
    EXPECT_FLOAT_EQ(pack->territoryRadius, 105.0f);
    EXPECT_FLOAT_EQ(pack->cohesion, 100.0f);
    EXPECT_FLOAT_EQ(pack->creationTime, engine::Time::time());
    const std::vector<PackRole> roles = {PackRole::Alpha,    PackRole::Hunter,   PackRole::Hunter,
                                         PackRole::Guardian, PackRole::Guardian, PackRole::Scout,
                                         PackRole::Scout};
    // This has to be an ASSERT: the loop below indexes the members by the size of the roles list
    // and would read past the end of a shorter one.
    ASSERT_EQ(pack->members.size(), roles.size());
    for (std::size_t i = 0; i < roles.size(); ++i) {
        EXPECT_EQ(pack->members[i]->role, roles[i]) << i;
        EXPECT_EQ(pack->members[i]->animalStats.get(), wolves[i]);
        // The links run both ways: the record points at the animal, and the animal holds the same
        // pack and the same record object, not an equal copy.
        EXPECT_EQ(wolves[i]->myPack, pack);
        EXPECT_EQ(wolves[i]->packMember, pack->members[i]);
        EXPECT_FLOAT_EQ(pack->members[i]->age, 30.0f);
        EXPECT_EQ(pack->members[i]->ageStage, game::AgeStage::Adult);
    }
    EXPECT_EQ(pack->leader, pack->members[0]);
    EXPECT_TRUE(wolves[0]->IsAlpha());
    EXPECT_FALSE(wolves[1]->IsAlpha());
    EXPECT_EQ(wolves[3]->GetAlphaTransform(), wolves[0]->transform());
    EXPECT_EQ(wolves[3]->GetPackMembers().size(), 7u);

    // The leader outside the list: one more record, the radius still counts the list.
    auto more = Creatures(4, Vector3(300, 0, 0));
    AnimalStats* lead = Creature(Vector3(300, 0, 10));
    auto second = registry_->CreatePack(lead, more, Vector3(300, 0, 0));
    EXPECT_EQ(second->packName, "Wolf Pack 2");
    EXPECT_EQ(second->members.size(), 5u);
    // Four animals were listed, so the radius is 4 * 15 = 60 although five records exist.
    EXPECT_FLOAT_EQ(second->territoryRadius, 60.0f);
}

// Each refusal must leave the animals untouched, so the test looks at the return value, the log
// and the links. The limit of five comes from the default config.
TEST_F(PackManagerTest, CreationRefusesWithoutConfigOrLeaderAndOnceMaxActivePacksAreHeld) {
    engine::LogCapture log;
    auto wolves = Creatures(3, Vector3(0, 0, 0));
    EXPECT_FALSE(registry_->CreatePack(nullptr, wolves, Vector3()));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[PackManager] 首领不能为空!"));
    registry_->config = nullptr;
    EXPECT_FALSE(registry_->CreatePack(wolves[0], wolves, Vector3()));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "[PackManager] 配置文件未设置,无法创建族群!"));
    EXPECT_FALSE(wolves[0]->IsInPack());
    registry_->config = config_;

    // The player's family takes a place in the registry like any other pack: this one and the four
    // below make five, and the sixth is refused.
    auto family = registry_->CreatePack(wolves[0], {wolves[0]}, Vector3());
    family->isPlayerFamily = true;
    for (int i = 0; i < 4; ++i) {
        auto group = Creatures(2, Vector3(100.0f * static_cast<float>(i + 1), 0, 0));
        EXPECT_TRUE(registry_->CreatePack(group[0], group, Vector3()));
    }
    auto deer = Creatures(2, Vector3(0, 0, 500));
    EXPECT_FALSE(registry_->CreatePack(deer[0], deer, Vector3()));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "已达到最大族群数量 5"));
    EXPECT_EQ(registry_->activePacks.size(), 5u);
    EXPECT_FALSE(deer[0]->IsInPack());

    // Names count the active packs, so a number can come back after a disband.
    registry_->DisbandPack(registry_->activePacks[1]);
    // Four packs remain after the disband, so the new name is built from 4 + 1 = 5. The pack that
    // was created fifth already carries that name, so pack names are not unique keys.
    auto again = registry_->CreatePack(deer[0], deer, Vector3());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->packName, "Wolf Pack 5");
}

// The limit of 12 is checked only when a single animal joins. CreatePack takes a longer list
// whole, which is why the first pack can hold 14.
TEST_F(PackManagerTest, CreationDoesNotCapAtMaxPackSizeButJoiningCountsEveryRecord) {
    auto many = Creatures(14, Vector3(0, 0, 0));
    auto big = registry_->CreatePack(many[0], many, Vector3());
    EXPECT_EQ(big->members.size(), 14u);

    auto wolves = Creatures(12, Vector3(0, 0, 100));
    auto pack = registry_->CreatePack(wolves[0], wolves, Vector3(0, 0, 100));
    // Destroying the objects does not take their records out of the pack; that is left to
    // CleanupDeadMembers. Until it runs, the dead still use up places.
    engine::DestroyImmediate(wolves[5]->gameObject());
    engine::DestroyImmediate(wolves[6]->gameObject());
    AnimalStats* newcomer = Creature(Vector3(0, 0, 110));
    EXPECT_FALSE(registry_->AddMemberToPack(pack, newcomer));  // 12 records, two of them dead
    registry_->CleanupDeadMembers();
    EXPECT_EQ(pack->members.size(), 10u);
    // The new member's role is drawn with the same thresholds as at creation, so 0.75 gives Scout.
    engine::Random::Source().Script({0.75f});
    EXPECT_TRUE(registry_->AddMemberToPack(pack, newcomer));
    EXPECT_EQ(pack->members.back()->role, PackRole::Scout);
    // Joining sizes the territory anew from the records: ten left after the clean-up plus the
    // newcomer make 11 * 15 = 165.
    EXPECT_FLOAT_EQ(pack->territoryRadius, 165.0f);
    EXPECT_EQ(newcomer->myPack, pack);
    EXPECT_TRUE(newcomer->IsInPack());

    EXPECT_FALSE(registry_->AddMemberToPack(big, newcomer));  // already in a pack
    // The refused join must not have left a second record behind in the big pack.
    EXPECT_EQ(RecordsOf(newcomer), 1);
    engine::LogCapture log;
    EXPECT_FALSE(registry_->AddMemberToPack(nullptr, newcomer));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "AddMemberToPack: pack或animal为null"));

    registry_->config = nullptr;  // no config: no limit
    for (AnimalStats* s : Creatures(5, Vector3(0, 0, 300)))
        EXPECT_TRUE(registry_->AddMemberToPack(pack, s));
}

// Two living members are too few for a wild pack, but it is disbanded only once it is about 30
// seconds old. The family is exempt at any size, even with one member alive.
TEST_F(PackManagerTest, CleanupDisbandsSmallWildPacksAfterTheirGraceAndNeverTheFamily) {
    auto wolves = Creatures(3, Vector3(0, 0, 0));
    auto pack = registry_->CreatePack(wolves[0], wolves, Vector3());
    auto kin = Creatures(2, Vector3(0, 0, 200));
    auto family = registry_->CreatePack(kin[0], kin, Vector3(0, 0, 200));
    family->isPlayerFamily = true;
    engine::DestroyImmediate(kin[1]->gameObject());
    engine::DestroyImmediate(wolves[2]->gameObject());

    // At 29 seconds the grace still holds, so the clean-up may drop the dead record but must keep
    // the pack.
    Run(29.0, 250000);
    registry_->CleanupDeadMembers();
    EXPECT_EQ(registry_->activePacks.size(), 2u);
    EXPECT_EQ(pack->members.size(), 2u);  // the dead record went at once
    Run(1.5, 250000);                     // the job's clean-up after the 30th second
    ASSERT_EQ(registry_->activePacks.size(), 1u);
    EXPECT_EQ(registry_->activePacks[0], family);
    // Disbanding has to clear both links on each former member; a link left behind would make the
    // wolf look as if it were still in a pack and keep it from joining another.
    EXPECT_EQ(wolves[0]->myPack, nullptr);
    EXPECT_EQ(wolves[1]->packMember, nullptr);
    EXPECT_FALSE(wolves[0]->IsInPack());
    Run(60.0, 250000);
    EXPECT_EQ(registry_->activePacks.size(), 1u);
    EXPECT_EQ(family->GetAliveCount(), 1);
}

// The expected values are the members' mean loyalty times 0.65. With three members at 100 that is
// 65; with one lowered to 40 the mean is (100 + 40 + 100) / 3 = 80, giving 52.
TEST_F(PackManagerTest, CohesionJobRunsEveryUpdateInterval) {
    auto wolves = Creatures(3, Vector3(0, 0, 0));
    auto pack = registry_->CreatePack(wolves[0], wolves, Vector3());
    Run(1.5, 250000);
    EXPECT_FLOAT_EQ(pack->cohesion, 65.0f);
    pack->members[1]->loyalty = 40.0f;
    // One more second is enough for another pass, which works the value out from loyalty again and
    // does not build on the earlier 65.
    Run(1.0, 250000);
    EXPECT_FLOAT_EQ(pack->cohesion, 80.0f * 0.65f);
}

// The packs stand 50 m apart, so each query point has known distances. GetNearestPack and
// GetNearestEnemyPack compare with a strict "less than", so a pack exactly at the limit is not
// found.
TEST_F(PackManagerTest, LookupsMatchSpeciesIgnoringCaseAndStrictDistance) {
    auto a = Creatures(3, Vector3(0, 0, 0));
    auto pa = registry_->CreatePack(a[0], a, Vector3(0, 0, 0));
    auto b = Creatures(3, Vector3(0, 0, 50));
    auto pb = registry_->CreatePack(b[0], b, Vector3(0, 0, 50));
    // This point is 20 m from the first pack and 30 m from the second.
    EXPECT_EQ(registry_->GetNearestPack(Vector3(0, 0, 20), "wolf", 80.0f), pa);
    EXPECT_EQ(registry_->GetNearestPack(Vector3(0, 0, 25), "WOLF", 80.0f), pa);  // tie: first
    EXPECT_EQ(registry_->GetNearestPack(Vector3(0, 0, 30), "Wolf", 80.0f), pb);
    EXPECT_EQ(registry_->GetNearestPack(Vector3(0, 0, 130), "Wolf", 80.0f), nullptr);  // == 80
    EXPECT_EQ(registry_->GetNearestPack(Vector3(0, 0, 0), "Deer", 80.0f), nullptr);
    EXPECT_EQ(registry_->GetNearestEnemyPack(pa, 51.0f), pb);
    // The centres are exactly 50 m apart, so a limit of 50 finds nothing while 51 finds the other
    // pack.
    EXPECT_EQ(registry_->GetNearestEnemyPack(pa, 50.0f), nullptr);
    EXPECT_EQ(registry_->GetPacksBySpecies("wOLF").size(), 2u);
    // An area query adds the pack's own radius of 3 * 15 = 45 to the search radius. The first
    // pack, 180 m away, is still outside 145.
    EXPECT_EQ(registry_->GetPacksInArea(Vector3(0, 0, 180), 100.0f).size(), 1u);  // 130 < 100+45
    EXPECT_EQ(registry_->GetPackByMember(nullptr), nullptr);
    EXPECT_EQ(registry_->GetPackByMember(b[2]), pb);
}

// GetPack remembers that a creature has no pack and repeats the scan only when the membership
// version has moved. Code that edits a member list directly must therefore call MembershipChanged,
// or the creature goes on reporting no pack.
TEST_F(PackManagerTest, ALooseCreatureCachesItsMissUntilAMemberListChanges) {
    AnimalStats* wolf = Creature(Vector3(0, 0, 0));
    auto others = Creatures(3, Vector3(100, 0, 0));
    auto pack = registry_->CreatePack(others[0], others, Vector3(100, 0, 0));
    EXPECT_EQ(wolf->GetPack(), nullptr);

    // A record that names the creature without setting its links is found by the scan, but
    // only once a member list is reported changed.
    pack->members.push_back(registry_->CreatePackMember(wolf, PackRole::Hunter));
    // The push above went straight into the list and moved no version, so the remembered miss is
    // still the answer.
    EXPECT_EQ(wolf->GetPack(), nullptr);
    game::PackManager::MembershipChanged();
    EXPECT_EQ(wolf->GetPack(), pack);
    // A successful scan also writes the link, so later calls need not search again.
    EXPECT_EQ(wolf->myPack, pack);

    // Every writer reports its change: joining, disbanding, the clean-up.
    AnimalStats* loner = Creature(Vector3(0, 0, 400));
    // Asking first makes the creature remember a miss, which the join below has to overcome.
    EXPECT_FALSE(loner->IsInPack());
    const std::uint64_t before = game::PackManager::MembershipVersion();
    EXPECT_TRUE(registry_->AddMemberToPack(pack, loner));
    EXPECT_GT(game::PackManager::MembershipVersion(), before);
    const std::uint64_t joined = game::PackManager::MembershipVersion();
    engine::DestroyImmediate(others[2]->gameObject());
    registry_->CleanupDeadMembers();
    EXPECT_GT(game::PackManager::MembershipVersion(), joined);
}

// A creature may have one record over all packs. Linking it somewhere takes away its earlier
// record, whether that sat in another pack, in the same pack or twice in the list being linked.
TEST_F(PackManagerTest, LinkingDropsEveryEarlierRecordOfTheCreature) {
    auto first = Creatures(3, Vector3(0, 0, 0));
    auto a = registry_->CreatePack(first[0], first, Vector3());
    auto second = Creatures(2, Vector3(0, 0, 100));
    // The leader of A and a duplicate entry: one record each, A loses its leader.
    std::vector<AnimalStats*> list = {second[0], first[0], second[1], first[0], second[1]};
    auto b = registry_->CreatePack(second[0], list, Vector3(0, 0, 100));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->members.size(), 3u);
    // The radius counts the entries of the list as passed, duplicates included: 5 * 15 = 75,
    // although only three records remain.
    EXPECT_FLOAT_EQ(b->territoryRadius, 75.0f);
    for (AnimalStats* s : {first[0], second[0], second[1]})
        EXPECT_EQ(RecordsOf(s), 1) << s->gameObject()->name();
    EXPECT_EQ(a->members.size(), 2u);
    // Losing its leader leaves a pack without one; nobody is promoted at this point, so code that
    // reads the leader must allow for null.
    EXPECT_EQ(a->leader, nullptr);
    EXPECT_EQ(first[0]->myPack, b);
    EXPECT_EQ(first[0]->packMember, b->members[1]);

    // Disbanding A leaves the creature's newer links alone.
    registry_->DisbandPack(a);
    // Disbanding may clear a creature's links only where they still point at the pack being
    // disbanded. This wolf has moved on, while first[1] still belonged to it and is cleared.
    EXPECT_EQ(first[0]->myPack, b);
    EXPECT_EQ(first[1]->myPack, nullptr);

    // A pooled (inactive) creature is linked the same way.
    second[1]->gameObject()->SetActive(false);
    auto c = Creatures(2, Vector3(0, 0, 300));
    c.push_back(second[1]);
    auto pc = registry_->CreatePack(c[0], c, Vector3(0, 0, 300));
    // An inactive object must still be found when its old record is dropped. If the search passed
    // over it, the wolf would be listed in both packs.
    EXPECT_EQ(RecordsOf(second[1]), 1);
    EXPECT_EQ(b->members.size(), 2u);
    EXPECT_EQ(second[1]->myPack, pc);

    // Linking into the creature's own pack replaces its record there too.
    auto fresh = registry_->CreatePackMember(first[0], PackRole::Beta);
    registry_->LinkMember(b, fresh);
    EXPECT_EQ(RecordsOf(first[0]), 1);
    EXPECT_EQ(first[0]->packMember, fresh);
    // The new record goes to the end, so relinking changes a member's position in the list.
    EXPECT_EQ(b->members.back(), fresh);
}

// The registry's own entries passed back to it: each call works on its copy while it changes
// the list the entry lives in.
TEST_F(PackManagerTest, EntriesOfTheListsBeingChangedMayBePassedIn) {
    // A record relinked into its own pack: the drop shifts the list under the reference.
    auto wolves = Creatures(3, Vector3(0, 0, 0));
    auto pack = registry_->CreatePack(wolves[0], wolves, Vector3());
    // Taken as a copy, not a reference, because the call below moves the elements and members[0]
    // will then name another wolf.
    const auto first = pack->members[0];
    registry_->LinkMember(pack, pack->members[0]);
    for (AnimalStats* s : wolves)
        EXPECT_EQ(RecordsOf(s), 1) << s->gameObject()->name();
    EXPECT_EQ(pack->members.back(), first);
    EXPECT_EQ(wolves[0]->packMember, first);

    // Disbanding by the registry's entry (the list's last, which only the registry and the
    // members' links hold), by a middle entry, and by a member's own link.
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        auto group = Creatures(2, Vector3(100.0f * static_cast<float>(i + 1), 0, 0));
        ASSERT_TRUE(registry_->CreatePack(group[0], group, Vector3()));
    }
    // This copy keeps the disbanded pack alive, so its name can still be read and the list
    // searched for it afterwards.
    const auto middle = registry_->activePacks[1];
    // The name and the leader are taken beforehand because the last pack may be freed once the
    // registry drops it.
    const std::string lastName = registry_->activePacks.back()->packName;
    AnimalStats* lastLeader = registry_->activePacks.back()->leader->animalStats.get();
    registry_->DisbandPack(registry_->activePacks.back());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[PackManager] 解散族群: " + lastName));
    EXPECT_EQ(lastLeader->myPack, nullptr);
    registry_->DisbandPack(registry_->activePacks[1]);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Info, "[PackManager] 解散族群: " + middle->packName));
    EXPECT_EQ(registry_->activePacks.size(), 2u);
    EXPECT_EQ(std::find(registry_->activePacks.begin(), registry_->activePacks.end(), middle),
              registry_->activePacks.end());
    // The argument is the very link that disbanding clears, so the callee must hold its own copy
    // until it has finished with the pack.
    registry_->DisbandPack(wolves[1]->myPack);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[PackManager] 解散族群: " + pack->packName));
    EXPECT_EQ(registry_->activePacks.size(), 1u);
    EXPECT_EQ(wolves[0]->myPack, nullptr);
}

// A group takes in animals within the given distance of its first one and does not spread from
// member to member. The result therefore depends on the order of the list.
TEST_F(PackManagerTest, AutomaticGroupingMeasuresFromEachGroupsSeedOnly) {
    // Five wolves 50 m apart, listed from one end: {1,2}, {3,4}, {5}: no group reaches 3.
    std::vector<AnimalStats*> line;
    for (int i = 0; i < 5; ++i)
        line.push_back(Creature(Vector3(50.0f * static_cast<float>(i), 0, 0)));
    // The seed at 0 takes the wolf at 50 but not the one at 100; that one seeds the next group and
    // takes 150; 200 is left alone.
    const auto groups = registry_->GroupAnimalsByDistance(line, 80.0f);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], (std::vector<AnimalStats*>{line[0], line[1]}));
    EXPECT_EQ(groups[1], (std::vector<AnimalStats*>{line[2], line[3]}));
    EXPECT_EQ(groups[2], (std::vector<AnimalStats*>{line[4]}));
    registry_->CheckAndFormPacksForExistingAnimals();
    EXPECT_TRUE(registry_->activePacks.empty());
}

// The same five positions as in the test before, but now the seed stands at 100. The wolves at 50
// and 150 are within 80 m of it and those at 0 and 200 are not, so three come together.
TEST_F(PackManagerTest, AutomaticFormationWithTheMiddleWolfFirstFoundsAPackOfThree) {
    // Creation order is the scene's order: the middle wolf first.
    AnimalStats* middle = Creature(Vector3(100, 0, 0));
    AnimalStats* w0 = Creature(Vector3(0, 0, 0));
    AnimalStats* w1 = Creature(Vector3(50, 0, 0), "Wolf", 150.0f);
    AnimalStats* w3 = Creature(Vector3(150, 0, 0));
    AnimalStats* w4 = Creature(Vector3(200, 0, 0));
    Creature(Vector3(100, 0, 5), "wolf");  // case matters here
    AnimalStats* unspawned = Creature(Vector3(101, 0, 0));
    unspawned->IsSpawned = false;
    registry_->CheckAndFormPacksForExistingAnimals();
    ASSERT_EQ(registry_->activePacks.size(), 1u);
    auto pack = registry_->activePacks[0];
    EXPECT_EQ(pack->leader->animalStats.get(), w1);  // highest health
    ASSERT_EQ(pack->members.size(), 3u);
    EXPECT_EQ(pack->members[1]->animalStats.get(), middle);
    EXPECT_EQ(pack->members[2]->animalStats.get(), w3);
    // The centre is not the leader's place at x = 50. The seed and the mean of the three positions
    // both lie at 100.
    EXPECT_EQ(pack->territoryCenter, Vector3(100, 0, 0));
    EXPECT_FALSE(w0->IsInPack());
    EXPECT_FALSE(w4->IsInPack());
    EXPECT_FALSE(unspawned->IsInPack());
}

// Fourteen wolves are more than the 12 that joining allows, yet a formed group is kept whole, just
// as in a direct CreatePack.
TEST_F(PackManagerTest, AutomaticFormationKeepsWholeGroupsAndRunsOnItsSchedule) {
    auto many = Creatures(14, Vector3(0, 0, 0), 1.0f);
    Run(4.5, 250000);
    EXPECT_TRUE(registry_->activePacks.empty());
    Run(1.0, 250000);  // first pass after 5 s
    ASSERT_EQ(registry_->activePacks.size(), 1u);
    EXPECT_EQ(registry_->activePacks[0]->members.size(), 14u);
    for (AnimalStats* s : many)
        EXPECT_EQ(RecordsOf(s), 1);
}

// No clean-up has run, so the destroyed wolf still counts in the total: 3 alive of 4 records.
// Taking the juvenile off the three leaves 2 adults, and the radius stays at 4 * 15 = 60.
TEST_F(PackManagerTest, PackStatsReportsEveryPack) {
    EXPECT_EQ(registry_->GetPackStats(), "当前无活跃族群");
    auto wolves = Creatures(4, Vector3(0, 0, 0));
    auto pack = registry_->CreatePack(wolves[0], wolves, Vector3());
    pack->members[3]->ageStage = game::AgeStage::Juvenile;
    // 72.25 lies exactly halfway between two printed values, and the report is expected to show
    // 72.2, not 72.3.
    pack->cohesion = 72.25f;
    engine::DestroyImmediate(wolves[1]->gameObject());
    EXPECT_EQ(registry_->GetPackStats(),
              "=== 族群统计 ===\n总族群数: 1\n\n【Wolf Pack 1】\n  物种: Wolf\n  成员: 3/4\n"
              "  成年: 2\n  凝聚力: 72.2\n  领地半径: 60.0m\n\n");
}

// Creating a pack led by the player and adding to it both store the member count. The test does
// not set isPlayerFamily itself, so the counters are seen to follow from the leader being the
// player.
TEST_F(PackManagerTest, PlayerLedPackWritesTheSocialCounters) {
    AnimalStats* hero = Creature(Vector3(0, 0, 0), "Hero");
    hero->isPlayer = true;
    auto pack = registry_->CreatePack(hero, {hero}, Vector3());
    EXPECT_EQ(engine::Prefs::GetInt("Pack_IsAlpha", 0), 1);
    EXPECT_EQ(engine::Prefs::GetInt("Family_MemberCount", 0), 1);
    EXPECT_TRUE(registry_->AddMemberToPack(pack, Creature(Vector3(1, 0, 0), "Hero")));
    EXPECT_EQ(engine::Prefs::GetInt("Family_MemberCount", 0), 2);
}

// The flag on the pack protects its other members, while the player, though in the same pack,
// still takes damage in full.
TEST_F(PackManagerTest, FamilyMembershipShieldsCreaturesButNotThePlayer) {
    AnimalStats* hero = Creature(Vector3(0, 0, 0), "Hero");
    hero->isPlayer = true;
    AnimalStats* pup = Creature(Vector3(1, 0, 0), "Hero");
    auto family = registry_->CreatePack(hero, {hero, pup}, Vector3());
    family->isPlayerFamily = true;
    EXPECT_TRUE(pup->IsPlayerFamilyMember());
    EXPECT_FALSE(hero->IsPlayerFamilyMember());
    const float before = pup->currentHealth;
    pup->Damage(10.0f, true);
    EXPECT_FLOAT_EQ(pup->currentHealth, before);
    hero->Damage(10.0f, false);
    EXPECT_FLOAT_EQ(hero->currentHealth, hero->HealthMax - 10.0f);
}

class PackInitializerTest : public testing_support::EngineTest {};

TEST_F(PackInitializerTest, BuildsOnePersistentHolderAndASecondOneOnlyWarns) {
    auto config = std::make_shared<game::PackConfig>();
    engine::SceneManager::RegisterScene("Empty", [] {});
    {
        // Components added in this scope are set up when it closes, so packConfig can be assigned
        // after AddComponent and still be seen by the initializer. That is why the registry can be
        // checked right after the block, before a frame has run.
        engine::BuildScope scope;
        auto* init =
            engine::GameObject::Create("Init")->AddComponent<game::PackSystemInitializer>();
        init->packConfig = config;
    }
    game::PackManager* registry = game::PackManager::Instance.get();
    ASSERT_TRUE(registry);
    EXPECT_EQ(registry->config, config);
    engine::GameObject* holder = registry->gameObject();
    EXPECT_EQ(holder->name(), "PackSystemManagers");
    EXPECT_TRUE(game::BreedingSystem::Instance);
    EXPECT_TRUE(game::AgeingSystem::Instance);
    EXPECT_TRUE(game::TerritorySystem::Instance);
    EXPECT_TRUE(game::HierarchySystem::Instance);
    EXPECT_EQ(game::BreedingSystem::Instance->gameObject(), holder);
    EXPECT_FLOAT_EQ(game::BreedingSystem::Instance->breedingCheckInterval, 60.0f);
    EXPECT_FLOAT_EQ(game::AgeingSystem::Instance->ageUpdateInterval, 10.0f);
    EXPECT_FLOAT_EQ(game::TerritorySystem::Instance->territoryCheckInterval, 5.0f);
    EXPECT_FLOAT_EQ(game::HierarchySystem::Instance->challengeCheckInterval, 30.0f);
    Frames(1);
    // The initializer is gone after one frame; what it built stays on the separate holder object.
    EXPECT_EQ(engine::FindObjectsOfType<game::PackSystemInitializer>().size(), 0u);

    // Loading an empty scene shows that the holder outlives the scene it was built in.
    engine::SceneManager::LoadScene("Empty");
    Frames(1);
    ASSERT_EQ(game::PackManager::Instance.get(), registry);
    {
        engine::BuildScope scope;
        // No config is assigned here, so this one initializer causes both warnings and must leave
        // the first registry in place.
        engine::GameObject::Create("Init2")->AddComponent<game::PackSystemInitializer>();
    }
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "PackManager已存在"));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "未设置PackConfig"));
    EXPECT_EQ(game::PackManager::Instance.get(), registry);
    EXPECT_EQ(engine::FindObjectsOfType<game::PackManager>().size(), 1u);

    // A second registry on its own object destroys that object.
    engine::GameObject* stray = engine::GameObject::Create("Stray");
    stray->AddComponent<game::PackManager>();
    // The frame is needed because the stray object is removed by the end of it, not within
    // AddComponent.
    Frames(1);
    EXPECT_EQ(engine::GameObject::Find("Stray"), nullptr);
    EXPECT_EQ(game::PackManager::Instance.get(), registry);
}

}  // namespace
