// The default game's solitary creature behaviour, on the engine's brain.
#include "content/creature_ai.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/ai_brain_fixture.h"

namespace content {
namespace {

using engine::AIBrain;
using engine::AnimalController;
using engine::GameObject;
using engine::ModeId;
using engine::StateId;
using engine::Vector3;
using engine::ai_testing::AIBrainTest;
using engine::ai_testing::FlatDist;

using CreatureAITest = AIBrainTest;

// One wolf goes through its whole life in order: wandering alone, chasing and biting, forgetting,
// ignoring a dead player, and dying. Each phase starts from the state the one before it left.
TEST_F(CreatureAITest, HostileCreatureWandersThenChasesAndBitesThePlayer) {
    // The hostile flag is not set, so the test also relies on creatures being hostile by default.
    WildCreatureAIOptions o;
    o.wanderRadius = 8.0f;
    AIBrain* wolf = MakeCreature("Wolf", Vector3(10, 0, 10),
                                 [&](AIBrain& b) { b.stateSet = MakeWildCreatureAI(o); });
    // About 99 units from the wolf (70 along each axis), far enough that the first phase is
    // wandering only.
    GameObject* player = MakePlayer(Vector3(80, 0, 80));
    AnimalController* body = wolf->Animal();
    int bites = 0;
    auto sub =
        body->OnModeStart.Subscribe([&](int mode, int) { bites += mode == ModeId::Attack1; });

    float farthest = 0.0f;
    std::vector<Vector3> stops;
    // Checked after each of 1800 frames, since a look only at the end would miss a short trip
    // outside the area.
    for (int i = 0; i < 30 * 60; ++i) {
        Frames(1);
        const Vector3 p = body->transform()->position();
        farthest = std::max(farthest, FlatDist(p, Vector3(10, 0, 10)));
        // A rest lasts many frames, so a stop is added only if it lies more than 0.5 from the last
        // one. Standing still for 100 frames thus counts once.
        if (!body->MovementDetected() && (stops.empty() || FlatDist(stops.back(), p) > 0.5f))
            stops.push_back(p);
    }
    EXPECT_EQ(StateName(wolf), "Wander");
    // The extra 1.5 leaves room for the body to overshoot a point at the edge of its radius.
    EXPECT_LE(farthest, 8.0f + 1.5f) << "it keeps to its area";
    EXPECT_GE(stops.size(), 3u) << "from point to point";
    EXPECT_EQ(body->CurrentSpeedIndex(), 1) << "walking";
    EXPECT_EQ(bites, 0);

    // About 10.8 units away on the ground, which has to be near enough to be noticed.
    player->transform()->SetPosition(body->transform()->position() + Vector3(9, 0, 6));
    ASSERT_TRUE(RunUntil([&] { return StateName(wolf) == "Chase"; }, 0.5));
    EXPECT_EQ(wolf->target.get(), player->transform());
    EXPECT_EQ(body->CurrentSpeedIndex(), 2) << "running";
    // Two bites are awaited, so a wolf that attacks once and then stands idle would fail.
    ASSERT_TRUE(RunUntil([&] { return bites >= 2; }, 6.0));
    EXPECT_LE(FlatDist(body->transform()->position(), player->transform()->position()),
              o.attackRange);
    // It faces its prey to bite.
    Vector3 toPlayer = player->transform()->position() - body->transform()->position();
    // Only the turn around the vertical axis counts, so a difference in height must not add to the
    // angle.
    toPlayer.y = 0.0f;
    EXPECT_LT(Vector3::Angle(body->transform()->forward(), toPlayer), 5.0f);

    // The player runs far away: forgotten.
    player->transform()->SetPosition(Vector3(200, 0, 200));
    ASSERT_TRUE(RunUntil([&] { return StateName(wolf) == "Wander"; }, 0.5));
    EXPECT_EQ(wolf->target.get(), nullptr);
    EXPECT_EQ(body->CurrentSpeedIndex(), 1);

    // A dead player nearby is left alone.
    player->GetComponent<AnimalController>()->State_Force(StateId::Death);
    player->transform()->SetPosition(body->transform()->position() + Vector3(2, 0, 0));
    // The count so far is kept, because from here on the test asks for no new bites, not for none
    // at all.
    const int bitten = bites;
    // The player lies only 2 units off, much closer than the distance that started the chase, so
    // only its death can explain the calm.
    Run(3.0);
    EXPECT_EQ(StateName(wolf), "Wander");
    EXPECT_EQ(bites, bitten);

    // The wolf's own death stops it where it lies.
    player->GetComponent<AnimalController>()->State_Force(StateId::Idle);
    // The player is revived without being moved, and the chase begins again. This confirms that
    // its death alone had held the wolf back.
    ASSERT_TRUE(RunUntil([&] { return StateName(wolf) == "Chase"; }, 0.5));
    body->State_Force(StateId::Death);
    // The death gets one frame to take effect before the resting place is noted. After that the
    // position must match exactly, without any sliding.
    Frames(1);
    const Vector3 corpse = body->transform()->position();
    Run(2.0);
    EXPECT_EQ(body->transform()->position(), corpse);
    EXPECT_EQ(bites, bitten);
    EXPECT_FALSE(wolf->IsRunning());
}

// With hostile off, the same behaviour set answers a sighting by fleeing. The two distances differ
// on purpose: flight starts within 10 and ends only beyond 30, so the deer does not flicker
// between states at one border.
TEST_F(CreatureAITest, PreyFleesFromThePlayerUntilItIsSafe) {
    WildCreatureAIOptions o;
    o.hostile = false;
    o.sightDistance = 10.0f;
    o.loseDistance = 30.0f;
    AIBrain* deer = MakeCreature("Deer", Vector3(0, 0, 0),
                                 [&](AIBrain& b) { b.stateSet = MakeWildCreatureAI(o); });
    GameObject* player = MakePlayer(Vector3(100, 0, 0));
    Frames(1);
    AnimalController* body = deer->Animal();
    // Six units away, inside the sight distance of 10.
    player->transform()->SetPosition(body->transform()->position() + Vector3(6, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return StateName(deer) == "Flee"; }, 0.5));
    EXPECT_TRUE(body->Sprint());
    float gap = FlatDist(body->transform()->position(), player->transform()->position());
    for (int second = 0; second < 3; ++second) {
        Run(1.0);
        const float now = FlatDist(body->transform()->position(), player->transform()->position());
        // The gap is renewed each second, so the deer must gain more than 3 units every time. From
        // a gap near 6 it has to be beyond about 15 after three rounds.
        EXPECT_GT(now, gap + 3.0f) << "it runs away, second " << second;
        gap = now;
    }
    ASSERT_TRUE(RunUntil([&] { return StateName(deer) == "Wander"; }, 10.0));
    EXPECT_GT(FlatDist(body->transform()->position(), player->transform()->position()), 30.0f);
    EXPECT_FALSE(body->Sprint());
}

TEST_F(CreatureAITest, WildBehaviourRepeatsWithTheSeed) {
    // The reset at the start of each run clears what the last one left, so both begin from the
    // same state. Without it the second track would continue from the first.
    auto run = [&] {
        Reset();
        AIBrain* boar = MakeCreature("Boar", Vector3(0, 0, 0),
                                     [&](AIBrain& b) { b.stateSet = MakeWildCreatureAI({}); });
        MakePlayer(Vector3(30, 0, 0));
        std::vector<Vector3> track;
        for (int i = 0; i < 20; ++i) {
            Run(1.0);
            track.push_back(boar->transform()->position());
        }
        return track;
    };
    const auto first = run();
    // The twenty positions are compared exactly, with no tolerance, so the smallest difference in
    // a random choice or a step shows up.
    EXPECT_EQ(run(), first);
}

}  // namespace
}  // namespace content
