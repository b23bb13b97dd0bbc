/*
 * Tests how loose creatures become packs by three routes: the spawner's check around a given
 * animal, SpawnPack, which spawns the members itself, and a trigger on a creature that reacts to
 * the player coming near. The routes share the registry, the wolf spawn record with its sizes of 3
 * to 5, and the pool that new wolves come from. Some trigger tests move a player and run frames so
 * that the entry is noticed; others call OnPlayerEnter directly. The pooling tests check that pack
 * links outlast deactivation and are replaced when the creature is spawned into another pack.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "packs/pack_formation_trigger.h"
#include "packs_fixture.h"
#include "platform/log.h"
#include "platform/resources.h"

using engine::Vector3;
using game::AnimalStats;
using game::PackFormationTrigger;

namespace {

// A registry, a spawner with a wolf record and the real wolf template in "EffectPool".
class PackFormationTest : public testing_support::PackTest {
  protected:
    void SetUp() override {
        content::RegisterAll();
        PackTest::SetUp();
        // The scope stays open to the end of SetUp, so the pool has its name and the spawner its
        // wolf record before it closes.
        engine::BuildScope scope;
        auto* pool = engine::GameObject::Create("EffectPool")->AddComponent<engine::SpawnPool>();
        pool->poolName = "EffectPool";
        spawner_ = engine::GameObject::Create("SpawnManager")->AddComponent<game::SpawnManager>();
        wolf_ = std::make_shared<game::EnemyState>();
        wolf_->EnemyName = "Wolf";
        wolf_->canFormPack = true;
        // These species sizes decide the numbers in the tests below: fewer than 3 found no pack,
        // and a pack takes no more than 5.
        wolf_->packMinSize = 3;
        wolf_->packMaxSize = 5;
        wolf_->MinNumber = 0;
        // The spawner and wolf_ share one record, so a change made through wolf_ reaches the
        // spawner too.
        spawner_->Enemys.push_back(wolf_);
    }

    AnimalStats* Player(const Vector3& at) {
        AnimalStats* s = Creature(at, "Hero");
        s->isPlayer = true;
        s->IsSpawned = false;
        return s;
    }

    game::SpawnManager* spawner_ = nullptr;
    std::shared_ptr<game::EnemyState> wolf_;
};

TEST_F(PackFormationTest, SevenLooseWolvesFoundAPackOfFiveCentredOnAllSeven) {
    auto wolves = Creatures(7, Vector3(100, 0, 100), 3.0f);
    // The check starts from the fourth wolf, but the leader is the first one found, not the one
    // passed in.
    spawner_->CheckAndFormPack(*wolf_, wolves[3]->gameObject());
    ASSERT_EQ(registry_->activePacks.size(), 1u);
    auto pack = registry_->activePacks[0];
    ASSERT_EQ(pack->members.size(), 5u);
    EXPECT_EQ(pack->leader->animalStats.get(), wolves[0]);  // the query's order: creation
    // The wolves stand at x = 100, 103 and so on to 118, with a mean of 109. The five admitted
    // ones alone would give 106.
    EXPECT_TRUE(engine::Vector3::Distance(pack->territoryCenter, Vector3(109, 0, 100)) < 1e-3f);
    EXPECT_FALSE(wolves[5]->IsInPack());
    EXPECT_FALSE(wolves[6]->IsInPack());
}

TEST_F(PackFormationTest, FreshSpawnsJoinTheNearestPackUpToTheSpeciesLargestSize) {
    auto members = Creatures(4, Vector3(0, 0, 0));
    // Four members leave one place under the species' limit of 5, so only the first of the three
    // loose wolves gets in.
    registry_->CreatePack(members[0], members, Vector3(0, 0, 0));
    auto loose = Creatures(3, Vector3(0, 0, 20));
    spawner_->CheckAndFormPack(*wolf_, loose[1]->gameObject());
    ASSERT_EQ(registry_->activePacks.size(), 1u);
    EXPECT_EQ(registry_->activePacks[0]->members.size(), 5u);
    EXPECT_TRUE(loose[0]->IsInPack());
    EXPECT_FALSE(loose[1]->IsInPack());
    EXPECT_FALSE(loose[2]->IsInPack());
    // Full at 5: the other two found nothing (2 < 3) and get their triggers.
    spawner_->CheckAndFormPack(*wolf_, loose[1]->gameObject());
    EXPECT_EQ(registry_->activePacks.size(), 1u);
}

TEST_F(PackFormationTest, AFullRegistryOrALoneWolfFormsNothing) {
    AnimalStats* lone = Creature(Vector3(500, 0, 500));
    spawner_->CheckAndFormPack(*wolf_, lone->gameObject());
    EXPECT_TRUE(registry_->activePacks.empty());

    config_->maxActivePacks = 10;  // the spawner's own limit of 5 holds whatever the config says
    // CreatePack accepts a single member, so five packs are cheap to make. They stand 1000 or more
    // away, which keeps the wolves at the origin from simply joining one.
    for (int i = 0; i < 5; ++i) {
        auto g = Creatures(1, Vector3(1000.0f + 200.0f * static_cast<float>(i), 0, 0));
        registry_->CreatePack(g[0], g, g[0]->transform()->position());
    }
    auto wolves = Creatures(4, Vector3(0, 0, 0));
    spawner_->CheckAndFormPack(*wolf_, wolves[0]->gameObject());
    EXPECT_EQ(registry_->activePacks.size(), 5u);
    EXPECT_FALSE(wolves[0]->IsInPack());
}

TEST_F(PackFormationTest, NearbySearchListsACreatureWithSeveralCollidersOnce) {
    AnimalStats* wolf = Creature(Vector3(0, 0, 0));
    // A search by colliders meets this wolf once for each collider, so the results have to be made
    // unique.
    wolf->gameObject()->AddComponent<engine::BoxCollider>();
    AnimalStats* packed = Creature(Vector3(2, 0, 0));
    auto others = Creatures(3, Vector3(0, 0, 300));
    // This wolf stands 2 from the search point but belongs to a pack centred 300 away. Its
    // membership rules it out, not its distance; the deer is ruled out by species.
    others.push_back(packed);
    registry_->CreatePack(others[0], others, Vector3(0, 0, 300));
    Creature(Vector3(3, 0, 0), "Deer");
    const auto found = spawner_->FindNearbyUnpackedAnimals("Wolf", 10.0f, Vector3(0, 0, 0));
    EXPECT_EQ(found, (std::vector<AnimalStats*>{wolf}));
}

TEST_F(PackFormationTest, SpawnPackFoundsAPackFromTheAnimalsItSpawned) {
    engine::LogCapture log;
    spawner_->SpawnPack("Wolf", Vector3(100, 0, 100), 4);
    ASSERT_EQ(registry_->activePacks.size(), 1u);
    auto pack = registry_->activePacks[0];
    EXPECT_EQ(pack->members.size(), 4u);
    // The centre is exactly the point asked for, not the mean of the members, which are scattered
    // up to 10 from it on x and z.
    EXPECT_EQ(pack->territoryCenter, Vector3(100, 0, 100));
    for (const auto& m : pack->members) {
        const Vector3 p = m->transform->position();
        EXPECT_LE(std::abs(p.x - 100.0f), 10.0f);
        EXPECT_LE(std::abs(p.z - 100.0f), 10.0f);
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[SpawnManager] 成功创建族群: Wolf Pack 1"));

    // From here on the requests are refused one after another, each with its own message: a
    // species that is not social, too few members, and a registry without a config.
    spawner_->SpawnPack("Deer", Vector3(), 4);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Deer 不是社交物种,无法生成族群"));
    spawner_->SpawnPack("Wolf", Vector3(), 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "成员数量不足 (2 < 3),无法创建族群"));
    EXPECT_EQ(registry_->activePacks.size(), 1u);
    registry_->config = nullptr;
    spawner_->SpawnPack("Wolf", Vector3(), 4);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "PackConfig未配置,无法生成族群!"));
}

TEST_F(PackFormationTest, APooledLeaderSpawnedIntoANewPackLeavesItsOldRecordBehind) {
    spawner_->SpawnPack("Wolf", Vector3(100, 0, 100), 3);
    ASSERT_EQ(registry_->activePacks.size(), 1u);
    auto old = registry_->activePacks[0];
    // A plain pointer is enough, because despawning only deactivates the creature and the same
    // object is used again below.
    AnimalStats* leader = old->leader->animalStats.get();
    spawner_->DespawnCall(leader->transform());
    ASSERT_FALSE(leader->gameObject()->activeInHierarchy());
    EXPECT_EQ(leader->myPack, old);  // pooled creatures keep their links

    spawner_->SpawnPack("Wolf", Vector3(400, 0, 400), 3);  // the pool hands the leader out again
    ASSERT_EQ(registry_->activePacks.size(), 2u);
    auto fresh = registry_->activePacks[1];
    // This shows that the pool really handed out the same object; with a different one the checks
    // below would prove nothing.
    ASSERT_TRUE(leader->gameObject()->activeInHierarchy());
    EXPECT_EQ(leader->myPack, fresh);
    // Joining the new pack must take the old record away, or the creature would count in two
    // packs.
    EXPECT_EQ(RecordsOf(leader), 1);
    // The old pack loses its leader without a successor and keeps its two other members, 3 - 1 =
    // 2, inactive or not.
    EXPECT_EQ(old->leader, nullptr);
    EXPECT_EQ(old->members.size(), 2u);
    for (const auto& p : registry_->activePacks) {
        for (const auto& m : p->members)
            EXPECT_EQ(m->animalStats->myPack, p);
    }
}

TEST_F(PackFormationTest, TriggerMakesAnInertSphereThatOnlyThePlayerEnters) {
    AnimalStats* wolf = Creature(Vector3(0, 0, 0));
    // A radius of 0 means the default, 80. The second call, with 30, neither adds a component nor
    // changes the radius of the first.
    spawner_->AddPackFormationTrigger(wolf, 0.0f);
    auto* trigger = wolf->GetComponent<PackFormationTrigger>();
    ASSERT_TRUE(trigger);
    spawner_->AddPackFormationTrigger(wolf, 30.0f);  // one per creature
    EXPECT_EQ(wolf->GetComponents<PackFormationTrigger>().size(), 1u);
    EXPECT_FLOAT_EQ(trigger->triggerRadius, 80.0f);
    EXPECT_TRUE(trigger->isInitialized);
    engine::Transform* sphere = wolf->transform()->Find("PackFormationTrigger");
    ASSERT_TRUE(sphere);
    EXPECT_EQ(sphere->gameObject()->layer(), 2);
    auto* collider = sphere->gameObject()->GetComponent<engine::SphereCollider>();
    ASSERT_EQ(trigger->triggerCollider.get(), collider);
    EXPECT_TRUE(collider->isTrigger);
    EXPECT_FLOAT_EQ(collider->radius, 80.0f);
    EXPECT_FALSE(collider->registered());  // no pairs with the animals around it

    // Other wolves walking in do nothing; the player does.
    Creatures(3, Vector3(20, 0, 0));
    Frames(3);
    // -999 is the starting value and stands for "has not fired yet".
    EXPECT_FLOAT_EQ(trigger->lastTriggerTime, -999.0f);
    AnimalStats* player = Player(Vector3(200, 0, 0));
    Frames(2);
    EXPECT_FLOAT_EQ(trigger->lastTriggerTime, -999.0f);
    // From 200 to 50 the player crosses the radius of 80, and the wolf with its three neighbours
    // is enough for a pack.
    player->transform()->SetPosition(Vector3(50, 0, 0));
    Frames(2);
    EXPECT_GT(trigger->lastTriggerTime, -999.0f);
    EXPECT_TRUE(wolf->IsInPack());
}

TEST_F(PackFormationTest, TheDetectorFollowsChangesToThePlayersTree) {
    AnimalStats* wolf = Creature(Vector3(0, 0, 0));
    spawner_->AddPackFormationTrigger(wolf, 20.0f);
    auto* detector = wolf->transform()
                         ->Find(PackFormationTrigger::kSphereName)
                         ->gameObject()
                         ->GetComponent<game::PackFormationTriggerDetector>();
    AnimalStats* player = Player(Vector3(100, 0, 0));
    // No frames run between the changes in this test, so each answer must be right at once. If the
    // detector remembers the player's colliders between calls, each change of parent, active state
    // or component has to make it look again.
    EXPECT_FALSE(detector->PlayerInside());
    // A collider on a child of the player's, 90 m nearer: the player now reaches in.
    engine::GameObject* limb = engine::GameObject::Create("limb");
    limb->transform()->SetParent(player->transform(), false);
    // The player is at x = 100, so the limb ends up at 10, within the radius of 20, while the
    // player's own body stays outside.
    limb->transform()->SetLocalPosition(Vector3(-90, 0, 0));
    auto* reach = limb->AddComponent<engine::SphereCollider>();
    EXPECT_TRUE(detector->PlayerInside());
    limb->transform()->SetParent(nullptr);  // still there, but no longer the player's
    EXPECT_FALSE(detector->PlayerInside());
    limb->transform()->SetParent(player->transform());
    EXPECT_TRUE(detector->PlayerInside());
    limb->SetActive(false);
    EXPECT_FALSE(detector->PlayerInside());
    limb->SetActive(true);
    EXPECT_TRUE(detector->PlayerInside());
    // Only the collider goes; the limb itself is still active under the player, and an object
    // without a collider does not reach in.
    engine::DestroyImmediate(reach);
    EXPECT_FALSE(detector->PlayerInside());
}

TEST_F(PackFormationTest, PlayerEntriesWithinTheCooldownCauseOneAttempt) {
    AnimalStats* wolf = Creature(Vector3(0, 0, 0));
    spawner_->AddPackFormationTrigger(wolf, 20.0f);
    auto* trigger = wolf->GetComponent<PackFormationTrigger>();
    config_->maxActivePacks = 0;  // every attempt fails, so each entry could try again
    AnimalStats* player = Player(Vector3(100, 0, 0));
    Frames(1);
    float first = 0.0f;
    // The player goes in and out twice within a few frames. Leaving matters, since a player who
    // stays inside does not enter again.
    for (int i = 0; i < 2; ++i) {
        player->transform()->SetPosition(Vector3(5, 0, 0));
        Frames(2);
        if (i == 0) first = trigger->lastTriggerTime;
        player->transform()->SetPosition(Vector3(100, 0, 0));
        Frames(2);
    }
    EXPECT_GT(first, -999.0f);
    // The time is stamped even though the attempt failed, so failures start the cooldown too; the
    // second entry leaves the stamp alone.
    EXPECT_FLOAT_EQ(trigger->lastTriggerTime, first);
    // After five more seconds the cooldown is over, and the third entry is taken as a new attempt.
    Run(5.0);
    player->transform()->SetPosition(Vector3(5, 0, 0));
    Frames(2);
    EXPECT_GT(trigger->lastTriggerTime, first);
}

TEST_F(PackFormationTest, TriggerSpawnsMissingKinAndRemovesTheOtherTriggers) {
    AnimalStats* wolf = Creature(Vector3(100, 40, 100));
    AnimalStats* kin = Creature(Vector3(110, 40, 100));
    spawner_->AddPackFormationTrigger(wolf, 30.0f);
    spawner_->AddPackFormationTrigger(kin, 30.0f);
    auto* trigger = wolf->GetComponent<PackFormationTrigger>();
    // Called directly, so neither a player nor the detector is involved.
    trigger->OnPlayerEnter();
    ASSERT_EQ(registry_->activePacks.size(), 1u);
    auto pack = registry_->activePacks[0];
    // Two wolves are at hand and the smallest size is 3, so exactly one is spawned, at most 15
    // from the founder on x.
    ASSERT_EQ(pack->members.size(), 3u);  // one spawned to reach the species' smallest size
    EXPECT_EQ(pack->leader->animalStats.get(), wolf);
    EXPECT_EQ(pack->members[1]->animalStats.get(), kin);
    AnimalStats* extra = pack->members[2]->animalStats.get();
    EXPECT_NE(extra, wolf);
    EXPECT_EQ(extra->CreatureName, "Wolf");
    EXPECT_LE(std::abs(extra->transform()->position().x - 100.0f), 15.0f);
    // The kin's trigger and its sphere are looked for only after a frame has run, so their removal
    // may be deferred until then.
    Frames(1);
    EXPECT_EQ(kin->GetComponent<PackFormationTrigger>(), nullptr);
    EXPECT_EQ(kin->transform()->Find("PackFormationTrigger"), nullptr);
    EXPECT_EQ(wolf->GetComponent<PackFormationTrigger>(), trigger);  // stays on the founder

    // The founder's later entries do nothing.
    Run(6.0);
    trigger->OnPlayerEnter();
    EXPECT_EQ(registry_->activePacks.size(), 1u);
    EXPECT_EQ(pack->members.size(), 3u);
}

TEST_F(PackFormationTest, TriggerCutsToTheLargestSizeAndDestroyingItTakesItsSphere) {
    auto wolves = Creatures(8, Vector3(0, 0, 0));
    spawner_->AddPackFormationTrigger(wolves[4], 40.0f);
    auto* trigger = wolves[4]->GetComponent<PackFormationTrigger>();
    // Eight wolves are in reach and the first five are taken. The trigger sits on the fifth, yet
    // the first found becomes leader, as with the spawner's own check.
    trigger->OnPlayerEnter();
    ASSERT_EQ(registry_->activePacks.size(), 1u);
    EXPECT_EQ(registry_->activePacks[0]->members.size(), 5u);
    EXPECT_EQ(registry_->activePacks[0]->leader->animalStats.get(), wolves[0]);

    // Destroying only the component must also remove the child object it made, or the sphere would
    // stay behind on the wolf.
    engine::Destroy(trigger);
    Frames(1);
    EXPECT_EQ(wolves[4]->transform()->Find("PackFormationTrigger"), nullptr);
}

TEST_F(PackFormationTest, APooledPackMemberKeepsItsLinkAndIsNotLoose) {
    auto wolves = Creatures(3, Vector3(0, 0, 0));
    auto pack = registry_->CreatePack(wolves[0], wolves, Vector3());
    // Switching off and on is what pooling does to a creature. Unlike a new spawn into another
    // pack, it must not touch the link.
    wolves[1]->gameObject()->SetActive(false);
    wolves[1]->gameObject()->SetActive(true);
    EXPECT_TRUE(wolves[1]->IsInPack());
    EXPECT_EQ(wolves[1]->GetPack(), pack);
    // If the link were lost, this wolf would turn up here as loose and could be given a second
    // record.
    EXPECT_TRUE(spawner_->FindNearbyUnpackedAnimals("Wolf", 50.0f, Vector3()).empty());
}

}  // namespace
