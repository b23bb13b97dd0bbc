/*
 * Drives the decisions and tasks of pack animals one at a time and checks the answers, movement
 * goals and shared target they produce. Decisions are called directly on a member's brain, while
 * tasks are started in a state of their own and then run on simulated time. Members are teleported
 * rather than walked, so distances are exact and each limit can be tested on both sides. The pack
 * object is the common ground: one member's task or decision sets or clears the target that the
 * others then read.
 */
#include "packs/pack_ai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/animal_stats.h"
#include "packs/pack_life_fixture.h"
#include "platform/animal/ai_movement.h"
#include "platform/time.h"

using engine::AIBrain;
using engine::Vector3;
using game::PackRole;

namespace {

// Gives each test a pack of four, led by member 0, and short helpers that address members by
// index.
class PackAITest : public testing_support::PackLifeTest {
  protected:
    // The frame comes last because the brains have to be running before a test can start a state
    // on them.
    void SetUp() override {
        PackLifeTest::SetUp();
        pack_ = Pack(4, Vector3(0, 0, -40));  // members at x = 0, 3, 6, 9
        Frames(1);                            // the brains begin
    }
    AIBrain* Brain(int i) { return BrainOf(pack_->members[static_cast<std::size_t>(i)]); }
    engine::AIMovement* Movement(int i) {
        return MovementOf(pack_->members[static_cast<std::size_t>(i)]);
    }
    void Place(int i, const Vector3& at) {
        pack_->members[static_cast<std::size_t>(i)]->animalStats->mAnimal->Teleport(at);
    }
    // Runs the task as the only task of a fresh state of the brain.
    static void Begin(AIBrain* brain, const std::shared_ptr<engine::AITask>& task) {
        // As the only task it sits at index 0, which is what the IsTaskDone(0) checks ask about. A
        // new state per call also lets a test start the same task object again after changing its
        // settings.
        auto state = std::make_shared<engine::AIState>();
        state->tasks = {task};
        brain->StartNewState(state);
    }
    engine::Transform* Prey(const Vector3& at) {
        engine::GameObject* g = engine::GameObject::Create("Prey");
        g->transform()->SetPosition(at);
        return g->transform();
    }

    std::shared_ptr<game::PackData> pack_;
};

// Asks the same questions of members and of a wolf without a pack, for which the answer has to be
// no rather than a failure.
TEST_F(PackAITest, MembershipDecisions) {
    game::AnimalStats* loner = Wolf(Vector3(0, 0, 40));
    AIBrain* lone = loner->aiBrain.get();
    pack_->members[2]->role = PackRole::Guardian;
    game::HasPackDecision hasPack;
    game::IsAlphaDecision isAlpha;
    game::IsGuardianDecision isGuardian;
    EXPECT_TRUE(hasPack.Decide(*Brain(1), 0));
    EXPECT_FALSE(hasPack.Decide(*lone, 0));
    EXPECT_TRUE(isAlpha.Decide(*Brain(0), 0));
    EXPECT_FALSE(isAlpha.Decide(*Brain(1), 0));
    EXPECT_TRUE(isGuardian.Decide(*Brain(2), 0));
    EXPECT_FALSE(isGuardian.Decide(*Brain(1), 0));
    EXPECT_FALSE(isGuardian.Decide(*lone, 0));

    // Members nearby count strictly inside the radius, the asker included.
    game::PackMembersNearbyDecision nearby;
    // Members 1 and 2 are moved far from the leader, and 3 even farther, so the pair is alone. At
    // exactly 20 m they do not count as together; at 19.9 m they do.
    Place(1, Vector3(100, 0, 0));
    Place(2, Vector3(100, 0, 20));
    Place(3, Vector3(300, 0, 0));
    EXPECT_FALSE(nearby.Decide(*Brain(1), 0)) << "its mate exactly 20 m away";
    Place(2, Vector3(100, 0, 19.9f));
    EXPECT_TRUE(nearby.Decide(*Brain(1), 0));
    EXPECT_FALSE(nearby.Decide(*lone, 0));
}

// The limit is a strict 25 m for both kinds of member: 25 m is still near and 25.1 m is far.
TEST_F(PackAITest, FarFromAlphaMeasuresFollowersToTheLeaderAndTheAlphaToThePlayer) {
    game::FarFromAlphaDecision far;
    Place(1, Vector3(0, 0, -15));  // 25 m from the leader
    EXPECT_FALSE(far.Decide(*Brain(1), 0));
    Place(1, Vector3(0, 0, -14.9f));
    EXPECT_TRUE(far.Decide(*Brain(1), 0));
    EXPECT_FALSE(far.Decide(*Brain(0), 0)) << "no player: no reference";
    engine::GameObject* player = engine::GameObject::Create("Player");
    player->SetTag("Player");
    player->transform()->SetPosition(Vector3(0, 0, -10));
    Frames(1);
    // The leader's own reference is the player; measured against itself it could never be far.
    EXPECT_TRUE(far.Decide(*Brain(0), 0)) << "30 m from the player, 0 from itself";
    player->transform()->SetPosition(Vector3(0, 0, -20));
    EXPECT_FALSE(far.Decide(*Brain(0), 0));
}

TEST_F(PackAITest, PackTargetIsAnsweredWhileFreshNearAndActive) {
    game::PackHasTargetDecision decide;
    EXPECT_FALSE(decide.Decide(*Brain(1), 0)) << "no shared target";
    engine::Transform* prey = Prey(Vector3(0, 0, -70));
    pack_->SetSharedTarget(prey, pack_->leader);
    EXPECT_TRUE(decide.Decide(*Brain(1), 0));
    // The decision does more than answer: a yes also sets the member's movement target, while a
    // refusal, as for member 2 below, leaves it unset.
    EXPECT_EQ(Movement(1)->target.get(), prey) << "sent after it";

    decide.maxResponseDistance = 20.0f;  // 30 m away
    EXPECT_FALSE(decide.Decide(*Brain(2), 0));
    EXPECT_EQ(Movement(2)->target.get(), nullptr);
    decide.maxResponseDistance = 0.0f;

    // A longer own limit than the pack's 30 s still answers false and clears it.
    decide.targetMaxAge = 40.0f;
    Run(30.2);
    EXPECT_FALSE(decide.Decide(*Brain(1), 0));
    EXPECT_EQ(pack_->sharedTarget.get(), nullptr);

    // Shared anew so that its age cannot be the reason for the next refusal; only the switched-off
    // object can.
    pack_->SetSharedTarget(prey, pack_->leader);
    prey->gameObject()->SetActive(false);
    EXPECT_FALSE(decide.Decide(*Brain(1), 0));
    EXPECT_EQ(pack_->sharedTarget.get(), nullptr);
}

// The task does its work as it starts, so the results are read right after Begin without running a
// frame.
TEST_F(PackAITest, AlertSharesTheTargetWithMembersInRangeAndFinishes) {
    engine::Transform* prey = Prey(Vector3(0, 0, -60));
    auto alert = std::make_shared<game::AlertPackTask>();
    Begin(Brain(1), alert);
    EXPECT_TRUE(Brain(1)->IsTaskDone(0)) << "no target: done at once";
    EXPECT_EQ(pack_->sharedTarget.get(), nullptr);

    Place(3, Vector3(200, 0, -40));
    // Measured from the alerting member 1 at x = 3: members 0 and 2 stand 3 m away and hear it,
    // while member 3 was moved far out.
    alert->alertRange = 10.0f;
    Brain(1)->SetTarget(prey);
    Begin(Brain(1), alert);
    EXPECT_TRUE(Brain(1)->IsTaskDone(0));
    EXPECT_EQ(pack_->sharedTarget.get(), prey);
    EXPECT_EQ(pack_->targetDiscoverer, pack_->members[1]);
    EXPECT_EQ(Brain(0)->target.get(), prey);
    EXPECT_EQ(Brain(2)->target.get(), prey);
    EXPECT_EQ(Brain(3)->target.get(), nullptr) << "beyond the alert range";
}

TEST_F(PackAITest, TargetIsClearedOnlyOnceEveryMemberHasLostIt) {
    // The others stand to the side of the leader and so slightly beyond 50 m (member 1 at about
    // 50.09), which leaves the leader alone in keeping the target.
    engine::Transform* prey = Prey(Vector3(0, 0, 10));  // exactly 50 m from the leader
    pack_->SetSharedTarget(prey, pack_->leader);
    auto clear = std::make_shared<game::ClearPackTargetTask>();
    Begin(Brain(1), clear);
    // The task finishes whether or not it cleared anything, so being done says nothing about the
    // target.
    EXPECT_TRUE(Brain(1)->IsTaskDone(0));
    EXPECT_EQ(pack_->sharedTarget.get(), prey);
    // At 50.1 m the leader has lost it too, and the same task now clears it.
    Place(0, Vector3(0, 0, -40.1f));
    Begin(Brain(1), clear);
    EXPECT_EQ(pack_->sharedTarget.get(), nullptr);

    pack_->SetSharedTarget(prey, pack_->leader);
    clear->onlyAlphaCanClear = true;
    // The sight rule is switched off so that only the asker's rank can decide.
    clear->requireAllMembersLostSight = false;
    Begin(Brain(1), clear);
    EXPECT_EQ(pack_->sharedTarget.get(), prey) << "only the alpha may";
    Begin(Brain(0), clear);
    EXPECT_EQ(pack_->sharedTarget.get(), nullptr);
}

TEST_F(PackAITest, HuntersSurroundThePreyByTheirPlacesInTheMemberList) {
    const Vector3 at(50, 0, -40);
    engine::Transform* prey = Prey(at);
    auto hunt = std::make_shared<game::CooperativeHuntTask>();
    // Four hunters share the circle of 6 m in steps of 90 degrees by list index, starting at +x
    // and turning towards -z.
    const Vector3 offsets[] = {{6, 0, 0}, {0, 0, -6}, {-6, 0, 0}, {0, 0, 6}};
    for (int i = 0; i < 4; ++i) {
        Brain(i)->SetTarget(prey);
        Begin(Brain(i), hunt);
        EXPECT_FALSE(Brain(i)->IsTaskDone(0));
        // Compared relative to the prey, so the check is on the formation and not on world
        // positions.
        const Vector3 d = Movement(i)->destination() - at;
        EXPECT_NEAR(d.x, offsets[i].x, 1e-4f) << i;
        EXPECT_NEAR(d.z, offsets[i].z, 1e-4f) << i;
    }
    // The prey moves: hunters re-place only every 0.5 s.
    prey->SetPosition(at + Vector3(10, 0, 0));
    Frames(1);
    // Member 1 has no x offset, so its goal's x equals the prey's x as last seen: still 50 after
    // one frame, 60 once the interval has passed.
    EXPECT_NEAR(Movement(1)->destination().x, 50.0f, 1e-4f);
    Run(0.5);
    EXPECT_NEAR(Movement(1)->destination().x, 60.0f, 1e-4f);

    // Alone among the living, every hunter takes the 0-degree point.
    for (int i : {0, 1, 3})
        engine::Destroy(pack_->members[static_cast<std::size_t>(i)]->animalStats->gameObject());
    // Member 2 held the place at 180 degrees before. Only living members share the circle, so as
    // the last one it moves to +x.
    Begin(Brain(2), hunt);
    const Vector3 d = Movement(2)->destination() - prey->position();
    EXPECT_NEAR(d.x, 6.0f, 1e-3f);
    EXPECT_NEAR(d.z, 0.0f, 1e-3f);
    engine::Destroy(prey->gameObject());
    Frames(1);
    EXPECT_TRUE(Brain(2)->IsTaskDone(0)) << "the target is gone";
}

TEST_F(PackAITest, FollowersKeepBehindTheLeaderAndSaveTheirPathRequests) {
    auto follow = std::make_shared<game::FollowAlphaTask>();
    Place(1, Vector3(0, 0, -51));  // 11 m behind the leader
    Begin(Brain(1), follow);
    EXPECT_FALSE(Movement(1)->HasGoal()) << "11 m: close enough";
    Place(1, Vector3(0, 0, -51.5f));
    // The follower looks again at intervals, not every frame, so the wait has to cover one of
    // them.
    Run(0.3);
    ASSERT_TRUE(Movement(1)->HasGoal());
    const Vector3 dest = Movement(1)->destination();
    EXPECT_NEAR(dest.z, -48.0f, 1e-4f) << "8 m behind a leader facing +z";
    EXPECT_NEAR(dest.x, 0.0f, 1e-4f);

    // The leader shuffles 0.3 m: no new request; 1 m: a new one.
    Movement(1)->Stop();
    // 20 m behind the leader, so distance alone would call for a move. An unchanged goal can then
    // only mean that the leader's shift was too small.
    Place(1, Vector3(0, 0, -60));
    pack_->leader->transform->SetPosition(Vector3(0.3f, 0, -40));
    Run(0.3);
    EXPECT_NEAR(Movement(1)->destination().x, 0.0f, 1e-4f);
    pack_->leader->transform->SetPosition(Vector3(1.0f, 0, -40));
    Run(0.3);
    EXPECT_NEAR(Movement(1)->destination().x, 1.0f, 1e-4f);

    engine::Destroy(pack_->leader->animalStats->gameObject());
    Frames(1);
    EXPECT_TRUE(Brain(1)->IsTaskDone(0)) << "its leader is gone";
}

// The same task that makes followers trail the leader makes the leader itself wander inside the
// territory.
TEST_F(PackAITest, LeaderPatrolsItsTerritoryAndRestsOnArrival) {
    auto follow = std::make_shared<game::FollowAlphaTask>();
    Begin(Brain(0), follow);
    engine::AIMovement* m = Movement(0);
    ASSERT_TRUE(m->HasGoal());
    const Vector3 goal = m->destination();
    // The point is random, so only its bound is checked: at most 0.7 of the 60 m radius, 42 m from
    // the centre, with a little slack for rounding.
    EXPECT_LE(Vector3::Distance(goal, pack_->territoryCenter), 60.0f * 0.7f + 1e-3f);
    // Teleporting skips the walk, and the frames after it let the movement notice the arrival that
    // starts the rest.
    Place(0, goal);
    Frames(2);
    ASSERT_TRUE(m->HasArrived());
    Run(1.8);
    EXPECT_FALSE(Brain(0)->IsTaskDone(0));
    Run(0.3);
    EXPECT_TRUE(Brain(0)->IsTaskDone(0)) << "2 s at the point";
}

TEST_F(PackAITest, GuardsWalkTheNestRingFromTheNearestPointWaitingAtEach) {
    auto guard = std::make_shared<game::GuardNestTask>();
    pack_->nestPosition = Vector3(0, 0, -40);
    Place(2, Vector3(-20, 0, -40));
    Begin(Brain(2), guard);
    engine::AIMovement* m = Movement(2);
    // Four points 15 m around the nest. The guard starts 5 m outside ring[2], which is therefore
    // its first goal.
    const Vector3 ring[] = {{15, 0, -40}, {0, 0, -25}, {-15, 0, -40}, {0, 0, -55}};
    auto near = [](const Vector3& a, const Vector3& b) { return Vector3::Distance(a, b) < 1e-3f; };
    EXPECT_TRUE(near(m->destination(), ring[2])) << "the nearest point first";
    // The legs visit points 2, 3 and 0, so the last two cover the wrap from the end of the ring
    // back to its start.
    for (int leg = 0; leg < 3; ++leg) {
        const int at = (2 + leg) % 4;
        Place(2, ring[at]);
        Frames(2);
        // Together with the 0.3 s below this brackets a wait of 3 s at each point.
        Run(2.8);
        EXPECT_TRUE(near(m->destination(), ring[at])) << leg << ": still waiting";
        Run(0.3);
        EXPECT_TRUE(near(m->destination(), ring[(at + 1) % 4])) << leg;
    }

    // With no points to walk the task still starts normally and ends on its first update instead
    // of hanging.
    guard->patrolPointCount = 0;
    Begin(Brain(2), guard);
    EXPECT_FALSE(Brain(2)->IsTaskDone(0));
    Frames(1);
    EXPECT_TRUE(Brain(2)->IsTaskDone(0));
}

}  // namespace
