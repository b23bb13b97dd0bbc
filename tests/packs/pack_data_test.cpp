/*
 * Tests the rules of a pack: the config's thresholds, name matching and mending of bad values,
 * then the behaviour of PackData and its member records. The config tests build plain PackConfig
 * objects; most of the others make creatures and let the registry found the pack, so CreatePack
 * sets leader, members and territory. They then change fields by hand, destroy creatures or run
 * frames, and check that counts, averages and targets follow.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "packs_fixture.h"
#include "platform/ai_brain.h"
#include "platform/animal/animal_controller.h"
#include "platform/log.h"

using engine::Vector3;
using game::AgeStage;
using game::PackConfig;
using game::PackData;
using game::PackMember;

namespace {

class PackDataTest : public testing_support::PackTest {
  protected:
    // The first creature becomes the leader, so the list must not be empty. The territory is
    // centred on the origin wherever the members stand.
    std::shared_ptr<PackData> PackOf(const std::vector<game::AnimalStats*>& members) {
        return registry_->CreatePack(members.front(), members, Vector3(0, 0, 0));
    }
};

TEST(PackConfigTest, AgeStagesFollowTheThresholdsEachBelongingToTheHigherStage) {
    const PackConfig c;
    // Pairs on either side of the thresholds 7, 30 and 180: 6.99 is still Newborn, 7.0 already
    // Juvenile. An age past the last threshold stays Elder.
    const std::vector<std::pair<float, AgeStage>> cases = {
        {0.0f, AgeStage::Newborn},    {6.99f, AgeStage::Newborn}, {7.0f, AgeStage::Juvenile},
        {29.99f, AgeStage::Juvenile}, {30.0f, AgeStage::Adult},   {179.9f, AgeStage::Adult},
        {180.0f, AgeStage::Elder},    {1000.0f, AgeStage::Elder},
    };
    for (const auto& [age, stage] : cases)
        EXPECT_EQ(c.GetAgeStage(age), stage) << age;
    EXPECT_FLOAT_EQ(c.GetSizeRatio(AgeStage::Newborn), 0.4f);
    EXPECT_FLOAT_EQ(c.GetSizeRatio(AgeStage::Juvenile), 0.75f);
    EXPECT_FLOAT_EQ(c.GetSizeRatio(AgeStage::Elder), 1.0f);
}

TEST(PackConfigTest, SocialSpeciesIgnoresCaseAndBlanksButNotPrefixes) {
    const PackConfig c;
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Wolf", true}, {" wolf ", true}, {"WOLF", true},    {"\tlion", true}, {"Elephant", true},
        {"", false},    {"   ", false},   {"Wolves", false}, {"Wol", false},   {"Deer", false},
    };
    for (const auto& [name, social] : cases)
        EXPECT_EQ(c.IsSocialSpecies(name), social) << "'" << name << "'";
    // Blanks and case are ignored on the config's side too. Deer is not social by default, so only
    // the padded entry can make this match.
    PackConfig padded;
    padded.socialSpecies = {"  Deer "};
    EXPECT_TRUE(padded.IsSocialSpecies("deer"));
}

TEST(PackConfigTest, ReadingMendsValuesThatWouldBreakTheJobsAndKeepsDefaultsForWrongTypes) {
    engine::LogCapture log;
    PackConfig c;
    // Two kinds of bad value are mixed here: numbers out of range (0, -5, 0) and values of the
    // wrong type ("many", and a list holding a 3). Both must leave a warning that names the field,
    // while the good fields beside them are still read.
    PackConfig::ReadJson(nlohmann::json::parse(R"({
        "type": "PackConfig", "minPackSize": 4, "updateInterval": 0,
        "autoDetectionInterval": -5, "maxOffspringPerBreeding": 0, "maxActivePacks": "many",
        "socialSpecies": ["Wolf", 3], "territoryRadiusPerMember": 20.5 })"),
                         c);
    EXPECT_EQ(c.minPackSize, 4);
    EXPECT_FLOAT_EQ(c.territoryRadiusPerMember, 20.5f);
    EXPECT_FLOAT_EQ(c.updateInterval, 1.0f);
    EXPECT_FLOAT_EQ(c.autoDetectionInterval, 15.0f);
    // This one is raised to the lowest usable value, 1.
    EXPECT_EQ(c.maxOffspringPerBreeding, 1);
    EXPECT_EQ(c.maxActivePacks, 5);
    // One entry that is not a string rejects the whole list; the result is the default three
    // species, not just "Wolf".
    EXPECT_EQ(c.socialSpecies, (std::vector<std::string>{"Wolf", "Lion", "Elephant"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "updateInterval"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "autoDetectionInterval"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "maxOffspringPerBreeding"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "maxActivePacks"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "socialSpecies"));

    PackConfig nan;
    // Each ordered comparison with NaN is false, so a test like "interval <= 0" alone would let it
    // through.
    nan.updateInterval = std::numeric_limits<float>::quiet_NaN();
    // Sanitize reports its mending: 1 for the single bad field here, 0 for untouched defaults.
    EXPECT_EQ(nan.Sanitize(), 1);
    EXPECT_FLOAT_EQ(nan.updateInterval, 1.0f);
    EXPECT_EQ(PackConfig().Sanitize(), 0);
}

TEST_F(PackDataTest, CohesionIsAverageLoyaltyScaledByLivingMembers) {
    // The values fit average loyalty x (0.5 + 0.05 x living members), with the factor capped at 1.
    // New members have loyalty 100, so 3 give 100 x 0.65 = 65, while 10 and 12 both give 100.
    const std::vector<std::pair<int, float>> cases = {
        {1, 55.0f}, {3, 65.0f}, {5, 75.0f}, {10, 100.0f}, {12, 100.0f}};
    for (const auto& [n, cohesion] : cases) {
        auto pack = PackOf(Creatures(n, Vector3(0, 0, 100.0f * static_cast<float>(n))));
        pack->UpdateCohesion();
        EXPECT_FLOAT_EQ(pack->cohesion, cohesion) << n;
        // Disbanding leaves no pack from one case standing while the next is built.
        registry_->DisbandPack(pack);
    }
    auto wolves = Creatures(4, Vector3(0, 0, 0));
    auto pack = PackOf(wolves);
    pack->members[3]->loyalty = 0.0f;
    pack->UpdateCohesion();
    // Loyalties 100, 100, 100 and 0 average 75; the factor for four is 0.7, and 75 x 0.7 = 52.5.
    EXPECT_FLOAT_EQ(pack->cohesion, 52.5f);
    EXPECT_FLOAT_EQ(pack->GetAverageLoyalty(), 75.0f);

    // Dead records leave the averages; none alive gives 0.
    engine::DestroyImmediate(wolves[3]->gameObject());
    pack->UpdateCohesion();
    // The creature with loyalty 0 is gone, so the average is back at 100 and the factor falls to
    // 0.65 for three.
    EXPECT_FLOAT_EQ(pack->cohesion, 65.0f);
    for (int i = 0; i < 3; ++i)
        engine::DestroyImmediate(wolves[static_cast<std::size_t>(i)]->gameObject());
    pack->UpdateCohesion();
    // With nobody alive the average has no divisor, so 0 is the agreed answer instead of NaN.
    EXPECT_FLOAT_EQ(pack->cohesion, 0.0f);
    EXPECT_FLOAT_EQ(pack->GetAverageLoyalty(), 0.0f);
}

TEST_F(PackDataTest, SharedTargetExpiresAfterThirtySecondsOrWhenItsObjectGoesAway) {
    auto pack = PackOf(Creatures(3, Vector3(0, 0, 0)));
    engine::GameObject* prey = engine::GameObject::Create("Prey");
    const std::int64_t step = 250000;  // quarter seconds keep every time exact
    // One second passes first, so the time stored with the target is not 0 and its reset to 0
    // further down can be seen.
    Frames(4, step);
    pack->SetSharedTarget(prey->transform(), pack->members[1]);
    EXPECT_EQ(pack->targetDiscoverer, pack->members[1]);
    Frames(120, step);  // exactly 30 s later
    // 120 x 0.25 s is 30 s, and the limit itself still counts as valid; the next frame, at 30.25
    // s, is too late.
    EXPECT_EQ(pack->GetSharedTarget(), prey->transform());
    Frames(1, step);
    // Reading an expired target also clears it: target, discoverer and time are all back at their
    // empty values after this call.
    EXPECT_EQ(pack->GetSharedTarget(), nullptr);
    EXPECT_FALSE(pack->sharedTarget);
    EXPECT_EQ(pack->targetDiscoverer, nullptr);
    EXPECT_FLOAT_EQ(pack->sharedTargetSetTime, 0.0f);

    pack->SetSharedTarget(prey->transform(), nullptr);
    prey->SetActive(false);  // despawned into a pool
    // This query clears as well, so an object that is pooled and later reused does not come back
    // as the old target.
    EXPECT_FALSE(pack->HasValidSharedTarget(30.0f));
    EXPECT_FALSE(pack->sharedTarget);
    prey->SetActive(true);
    pack->SetSharedTarget(prey->transform(), nullptr);
    engine::DestroyImmediate(prey);
    EXPECT_EQ(pack->GetSharedTarget(), nullptr);
    pack->SetSharedTarget(nullptr, nullptr);
    EXPECT_FALSE(pack->sharedTarget);
}

TEST_F(PackDataTest, FamilyNeverTargetsThePlayerOrACompanionButAWildPackDoes) {
    auto family = PackOf(Creatures(2, Vector3(0, 0, 0)));
    family->isPlayerFamily = true;
    game::AnimalStats* player = Creature(Vector3(5, 0, 0), "Hero");
    player->isPlayer = true;
    game::AnimalStats* companion = Creature(Vector3(6, 0, 0), "Pup");
    companion->AnimalStateType = game::AnimalStateType::Companion;
    game::AnimalStats* stranger = Creature(Vector3(7, 0, 0), "Bear");
    // The child has no stats of its own, so refusing it means looking up through its parents to
    // the player.
    engine::GameObject* child = engine::GameObject::Create("Head");
    child->transform()->SetParent(player->transform());

    for (engine::Transform* t : {player->transform(), child->transform(), companion->transform()}) {
        family->SetSharedTarget(t, nullptr);
        EXPECT_FALSE(family->sharedTarget) << t->gameObject()->name();
    }
    family->SetSharedTarget(stranger->transform(), nullptr);
    EXPECT_EQ(family->sharedTarget.get(), stranger->transform());

    // The same player transform that the family refused is accepted here; the pack's
    // isPlayerFamily flag makes the difference.
    auto wild = PackOf(Creatures(3, Vector3(50, 0, 0)));
    wild->SetSharedTarget(player->transform(), nullptr);
    EXPECT_EQ(wild->sharedTarget.get(), player->transform());
}

TEST_F(PackDataTest, AlertingSetsTheBrainTargetOfEveryLivingMemberOnly) {
    auto wolves = Creatures(3, Vector3(0, 0, 0));
    // Only the first and third wolf get a brain; the second must be passed over without stopping
    // the loop.
    auto* brain0 = wolves[0]->gameObject()->AddComponent<engine::AIBrain>();
    auto* brain2 = wolves[2]->gameObject()->AddComponent<engine::AIBrain>();
    auto pack = PackOf(wolves);
    engine::GameObject* prey = engine::GameObject::Create("Prey");
    pack->AlertAllMembers(prey->transform());
    EXPECT_EQ(brain0->target.get(), prey->transform());
    EXPECT_EQ(brain2->target.get(), prey->transform());
    // Alerting writes to the brains only and does not set the pack's shared target.
    EXPECT_FALSE(pack->sharedTarget);
}

TEST_F(PackDataTest, DeadLeaderStaysUntilRemoveDeadMembersClearsIt) {
    auto wolves = Creatures(3, Vector3(0, 0, 0));
    auto pack = PackOf(wolves);
    const auto leader = pack->leader;
    engine::DestroyImmediate(wolves[0]->gameObject());
    // Destroying the creature does not touch the pack: the record stays in place as leader and
    // merely reports itself dead.
    EXPECT_EQ(pack->leader, leader);
    EXPECT_FALSE(leader->IsAlive());
    EXPECT_EQ(pack->GetAliveCount(), 2);
    pack->RemoveDeadMembers();
    // Nobody is promoted here. The pack is left without a leader, and the others keep their order,
    // so wolves[1] moves up to index 0.
    EXPECT_EQ(pack->leader, nullptr);
    ASSERT_EQ(pack->members.size(), 2u);
    EXPECT_EQ(pack->members[0]->animalStats.get(), wolves[1]);
}

TEST_F(PackDataTest, CountsRolesAndBreedingFollowLivingMembersAndStages) {
    auto wolves = Creatures(4, Vector3(0, 0, 0));
    auto pack = PackOf(wolves);
    pack->members[1]->role = game::PackRole::Guardian;
    pack->members[2]->role = game::PackRole::Guardian;
    pack->members[3]->role = game::PackRole::Scout;
    pack->members[3]->ageStage = AgeStage::Elder;
    // Elders are not counted as adults, so one of the four drops out.
    EXPECT_EQ(pack->GetAdultCount(), 3);
    engine::DestroyImmediate(wolves[2]->gameObject());
    const auto guards = pack->GetMembersByRole(game::PackRole::Guardian);
    ASSERT_EQ(guards.size(), 1u);
    EXPECT_EQ(guards[0], pack->members[1]);
    // The radius still counts four members although one has just been destroyed; three would give
    // 45. The edge itself belongs to the territory.
    EXPECT_TRUE(pack->IsInTerritory(Vector3(0, 0, 60)));  // radius 15 x 4
    EXPECT_FALSE(pack->IsInTerritory(Vector3(0, 0, 60.1f)));

    // A bare record has no creature, so it is not alive, yet CanBreed can be true: it looks at
    // stage and time, and callers must check for life themselves.
    PackMember m;
    EXPECT_FALSE(m.CanBreed(179.0f, 180.0f));  // lastBreedingTime 0: not in the first 180 s
    EXPECT_TRUE(m.CanBreed(180.0f, 180.0f));
    m.ageStage = AgeStage::Elder;
    EXPECT_FALSE(m.CanBreed(1000.0f, 180.0f));
    EXPECT_FALSE(m.IsAlive());
    EXPECT_EQ(m.memberID.size(), 36u);
    EXPECT_NE(m.memberID, PackMember().memberID);
    EXPECT_EQ(PackData().packID.size(), 36u);
}

}  // namespace
