/*
 * Puts whole animals into small worlds, steps them at 60 frames a second and checks where they
 * stand, which state they are in and what they reported. Ground and water come from functions in a
 * shared TestWorld, except where terrain or physics are themselves under test. Input, mode starts
 * and health changes go into the controller, movement follows in later frames, and results are
 * read back from the transform, the stats, the animator and the events. Frame counts stand for
 * time: 60 frames at 2 m/s are 2 m.
 */
#include "platform/animal/animal_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/animal/ai_movement.h"
#include "platform/animal/attack_trigger.h"
#include "platform/animal/effect_manager.h"
#include "platform/animal/footstep_emitter.h"
#include "platform/animal/stats.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/rigidbody.h"
#include "platform/terrain.h"
#include "platform/time.h"

namespace engine {
namespace {

// A world without physics: ground height by a function of x and z, and one box of water.
class TestWorld : public GroundProbe {
  public:
    // Read on each query, so a test may replace it even after an animal has been spawned.
    std::function<float(float, float)> height = [](float, float) { return 0.0f; };
    std::optional<Bounds> water;

    std::optional<float> GroundHeight(const Vector3& p, float above, float below) const override {
        const float h = height(p.x, p.z);
        // Ground counts only within the reach below and above the point, both ends included. From
        // y = 5 with a reach of 1 m, ground at 1 is not found and the animal has nothing to stand
        // on.
        if (h > p.y + above || h < p.y - below) return std::nullopt;
        return h;
    }
    std::optional<float> WaterSurface(const Vector3& p, float radius) const override {
        // Distance and radius are compared squared, which needs no square root. The answer is the
        // top of the box, wherever within the radius the point lies.
        if (!water || water->SqrDistance(p) > radius * radius) return std::nullopt;
        return water->max().y;
    }
};

// Each number becomes one gear, counted from 1 and worth 2 m/s per unit: 1, 2 and 3 walk at 2, 4
// and 6 m/s, and 0.5 swims at 1 m/s.
SpeedSet Gears(const std::string& name, std::vector<float> verticals) {
    SpeedSet set;
    set.name = name;
    for (float v : verticals) {
        SpeedModifier m;
        m.Vertical = v;
        set.Speeds.push_back(m);
    }
    return set;
}

Stat MakeStat(const std::string& name, float value, float max, int id) {
    Stat s(name, value, max);
    // Each stat gets an id object of its own, so it can be looked up by number and by that object
    // as well as by name.
    s.ID = std::make_shared<StatId>();
    s.ID->ID = id;
    s.ID->name = name;
    return s;
}

// Builds an animal the way a character template does: every field set before it wakes.
void BuildAnimal(GameObject* root, const std::shared_ptr<TestWorld>& world) {
    auto* c = root->AddComponent<AnimalController>();
    c->probe = world;
    // One set for each way of moving. The gear index applies within the set in use, so gear 1 is 2
    // m/s on the ground but 1 m/s when swimming.
    c->speedSets = {Gears("Ground", {1, 2, 3}), Gears("Swim", {0.5f, 1}), Gears("Underwater", {1}),
                    Gears("Fly", {2, 4})};
    // The third value is how long the ability plays and the fourth how long its mode cools down
    // afterwards, both in seconds.
    ModeAbility bite{1, "Bite", 0.5f, 0.0f};
    // The bite opens the animal's triggers from 0.1 s to 0.4 s of its 0.5 s, so a test can stand
    // before, inside and after the window.
    bite.AttackTrigger = ModeAbility::kAllTriggers;
    bite.attackStart = 0.1f;
    bite.attackEnd = 0.4f;
    ModeAbility doubleBite{3, "DoubleBite", 0.8f, 1.0f};
    c->modes = {ControllerMode(ModeId::Attack1, "Attack1", {bite, doubleBite}),
                ControllerMode(ModeId::Attack2, "Attack2", {{1, "Claw", 0.5f, 0.0f}}),
                ControllerMode(ModeId::Action, "Action",
                               {{20, "Howl", 1.0f, 0.0f}, {30, "SprayWater", 0.6f, 0.0f}})};
    auto* stats = root->AddComponent<Stats>();
    stats->Add(MakeStat("Health", 100, 100, 1));
    stats->Add(MakeStat("Hunger", 100, 100, 2));
    stats->Add(MakeStat("Thirst", 100, 100, 3));
    Stat& air = stats->Add(MakeStat("Air", 10, 10, 4));
    // The rates alone change nothing: the air moves once draining or refilling is switched on,
    // which happens as the animal dives and surfaces.
    air.DegenRate = 1.0f;
    air.RegenRate = 2.0f;
    GameObject* body = GameObject::Create("Body");
    body->transform()->SetParent(root->transform());
    body->AddComponent<Animator>();
    // The jaw hangs directly from the root under a fixed name, so that SpawnBody can find it and
    // add a collider.
    GameObject* jaw = GameObject::Create("Jaw");
    jaw->transform()->SetParent(root->transform());
    jaw->AddComponent<AttackTrigger>()->damage = 12.0f;
}

class AnimalTest : public testing_support::EngineTest {
  protected:
    AnimalController* Spawn(const std::string& name = "Animal", const Vector3& at = Vector3::zero) {
        GameObject* root;
        {
            // All components are added inside the scope and wake when it closes, so none of them
            // sees a half-built animal.
            BuildScope scope;
            root = GameObject::Create(name);
            root->transform()->SetPosition(at);
            BuildAnimal(root, world_);
        }
        return root->GetComponent<AnimalController>();
    }
    // The same with a body for physics: a rigid body and a box on the animal, a sphere on its jaw.
    AnimalController* SpawnBody(const std::string& name, const Vector3& at) {
        GameObject* root;
        {
            BuildScope scope;
            root = GameObject::Create(name);
            root->SetLayer(LayerMask::NameToLayer("Animal"));
            root->transform()->SetPosition(at);
            BuildAnimal(root, world_);
            root->AddComponent<Rigidbody>();
            root->AddComponent<BoxCollider>();
            GameObject* jaw = root->transform()->Find("Jaw")->gameObject();
            // Moved half a metre ahead, so the jaw reaches an animal standing in front.
            jaw->transform()->SetLocalPosition(Vector3(0, 0, 0.5f));
            auto* sphere = jaw->AddComponent<SphereCollider>();
            sphere->isTrigger = true;
        }
        return root->GetComponent<AnimalController>();
    }
    // Steps frames until the condition holds; false when `seconds` ran out first.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        // One try more than the seconds hold: 3 s allow 181 frames. Testing before each step means
        // that no frame runs when the condition already holds.
        for (int i = 0; i < static_cast<int>(seconds * 60) + 1; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    static Stats* StatsOf(AnimalController* c) { return c->GetComponent<Stats>(); }

    std::shared_ptr<TestWorld> world_ = std::make_shared<TestWorld>();
};

// ---------------------------------------------------------------- stats

TEST_F(AnimalTest, StatsTickOnGameTimeAndReportChanges) {
    Stats* stats = GameObject::Create("S")->AddComponent<Stats>();
    // Both references are used to the end of the test, so adding a second stat must leave the
    // first where it is.
    Stat& hunger = stats->Add(MakeStat("Hunger", 100, 100, 2));
    Stat& air = stats->Add(MakeStat("Air", 5, 10, 4));
    hunger.Degenerate = true;
    hunger.DegenRate = 2.0f;
    air.Regenerate = true;
    air.RegenRate = 6.0f;
    std::vector<float> shares;
    auto sub = hunger.OnValueChangeNormalized.Subscribe([&](float s) { shares.push_back(s); });

    Run(1.0);
    // 2 a second from 100 gives 98. The air would reach 5 + 6 = 11 and is held at 10.
    EXPECT_NEAR(hunger.Value, 98.0f, 0.05f);
    ASSERT_FALSE(shares.empty());
    EXPECT_FLOAT_EQ(shares.back(), hunger.Value / 100.0f);
    EXPECT_FLOAT_EQ(air.Value, 10.0f) << "regeneration stops at the maximum";

    // Frames still run at scale 0 but bring no game time, so the stat must not drain.
    Time::SetTimeScale(0.0f);
    Run(1.0);
    EXPECT_NEAR(hunger.Value, 98.0f, 0.05f) << "game time stood still";
    Time::SetTimeScale(1.0f);

    // Name, number and id object must lead to the same stat in place, not to a copy; an unknown
    // key gives null.
    EXPECT_EQ(stats->Stat_Get("Air"), &air);
    EXPECT_EQ(stats->Stat_Get(4), &air);
    EXPECT_EQ(stats->Stat_Get(hunger.ID), &hunger);
    EXPECT_EQ(stats->Stat_Get("Mana"), nullptr);
    EXPECT_EQ(stats->Stat_Get(99), nullptr);
}

TEST_F(AnimalTest, StatEmptiesOnceUntilItRisesAgain) {
    // A stat on its own, ticked by hand, without a component or frames.
    Stat s = MakeStat("Thirst", 3, 100, 3);
    int empties = 0;
    int changes = 0;
    auto e = s.OnStatEmpty.Subscribe([&] { ++empties; });
    auto c = s.OnValueChange.Subscribe([&](float) { ++changes; });
    s.Degenerate = true;
    s.DegenRate = 1.0f;
    // The value 3 loses 1 a tick: three ticks change it, the third empties it and the other seven
    // find it at the minimum.
    for (int i = 0; i < 10; ++i)
        s.Tick(1.0f);
    EXPECT_EQ(s.Value, 0.0f);
    EXPECT_EQ(empties, 1);
    EXPECT_EQ(changes, 3) << "no change reported while it sits at the minimum";
    // Rising to 2 arms the empty event again; the drop of 5 then stops at 0 and fires it a second
    // time.
    s.Modify(2.0f);
    s.Modify(-5.0f);
    EXPECT_EQ(empties, 2);

    s.SetActive(false);
    s.Modify(50.0f);
    EXPECT_EQ(s.Value, 0.0f) << "an inactive stat does not change";
    s.SetActive(true);
    // Reset goes to this value, not to the maximum of 100.
    s.ResetValue = 60.0f;
    s.Reset();
    EXPECT_EQ(s.Value, 60.0f);
    s.SetMax(40.0f);
    EXPECT_EQ(s.Value, 40.0f) << "a lower maximum lowers the value";
    s.SetMax(80.0f);
    EXPECT_EQ(s.Value, 40.0f) << "a higher maximum leaves it";
    s.SetValue(500.0f);
    EXPECT_EQ(s.Value, 80.0f);
}

// ---------------------------------------------------------------- death and states

TEST_F(AnimalTest, HealthAtZeroKillsAndStopsTheAnimal) {
    AnimalController* a = Spawn();
    Frames(1);
    std::vector<int> states;
    int deaths = 0;
    auto s = a->OnStateChange.Subscribe([&](int id) { states.push_back(id); });
    auto d = a->OnDeath.Subscribe([&] { ++deaths; });

    Stat* health = StatsOf(a)->Stat_Get("Health");
    // 100 - 60 leaves 40 and the animal lives; the second 60 would give -20 and stops at 0.
    health->Modify(-60.0f);
    EXPECT_FALSE(a->IsDead());
    health->Modify(-60.0f);  // clamps at 0
    // Death follows inside Modify, with no frame in between.
    EXPECT_TRUE(a->IsDead());
    EXPECT_EQ(a->ActiveStateID(), StateId::Death);
    EXPECT_EQ(states, std::vector<int>{StateId::Death});
    EXPECT_EQ(deaths, 1);

    // The input stays set while the animal is dead, and the revived animal below walks on it.
    a->SetInputAxis(Vector3(0, 0, 1));
    const Vector3 at = a->transform()->position();
    Frames(30);
    EXPECT_EQ(a->transform()->position(), at) << "the dead do not move";
    EXPECT_FALSE(a->Mode_TryActivate(ModeId::Attack1));
    health->Modify(-5.0f);
    EXPECT_EQ(deaths, 1);

    // Health given back (a pooled creature's reset) brings it back.
    health->SetValue(health->MaxValue);
    EXPECT_EQ(a->ActiveStateID(), StateId::Idle);
    // Half a second at 2 m/s is about 1 m, well over the 0.5 m asked for.
    Frames(30);
    EXPECT_GT(a->transform()->position().z, at.z + 0.5f);

    // A forced death with health left: losing more health does not revive; forcing Idle does.
    a->State_Force(StateId::Death);
    EXPECT_TRUE(a->IsDead());
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(a->GetComponentInChildren<Animator>()->GetInteger("State"), StateId::Death);
    // 99 is still above zero, so a revive cannot rest on the value alone: health has to rise.
    health->Modify(-1.0f);
    EXPECT_TRUE(a->IsDead());
    a->State_Force(StateId::Idle);
    EXPECT_FALSE(a->IsDead());
    EXPECT_EQ(deaths, 2);
}

TEST_F(AnimalTest, DeathOptionsAreRecordedForTheGame) {
    AnimalController* a = Spawn();
    EXPECT_TRUE(a->deathOptions.disableAllComponents && a->deathOptions.removeAllColliders &&
                a->deathOptions.removeAllTriggers && a->deathOptions.disableAnimal);
    // All four options start out true. They are turned off before the death, so the object and its
    // controller have to stay switched on.
    a->deathOptions = DeathOptions{false, false, false, false};
    a->State_Force(StateId::Death);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_TRUE(a->enabled());
}

// ---------------------------------------------------------------- modes

TEST_F(AnimalTest, ModesPlayCoolDownStopAndReset) {
    AnimalController* a = Spawn();
    Frames(1);
    std::vector<std::pair<int, int>> started;
    auto sub = a->OnModeStart.Subscribe([&](int m, int ab) { started.emplace_back(m, ab); });

    // DoubleBite plays for 0.8 s and cools for 1 s: at 0.9 s it is over and cooling, at 2.0 s it
    // is free again.
    ASSERT_TRUE(a->Mode_TryActivate(ModeId::Attack1, 3));
    EXPECT_EQ(a->ActiveModeID(), ModeId::Attack1);
    EXPECT_FALSE(a->Mode_TryActivate(ModeId::Action, 20)) << "one mode at a time";
    Run(0.9);
    EXPECT_EQ(a->ActiveModeID(), ModeId::None);
    ControllerMode* attack = a->Mode_Get(ModeId::Attack1);
    EXPECT_TRUE(attack->coolingDown);
    EXPECT_FALSE(a->Mode_TryActivate(ModeId::Attack1, 3));
    Run(1.1);
    EXPECT_FALSE(attack->coolingDown);
    EXPECT_TRUE(a->Mode_TryActivate(ModeId::Attack1, 3));
    a->Mode_Stop();
    EXPECT_EQ(a->ActiveModeID(), ModeId::None);
    EXPECT_FALSE(attack->coolingDown) << "a stop is not a finished ability";

    EXPECT_TRUE(a->Mode_TryActivate(ModeId::Action, 30));
    // Ends the running mode, so that the refusals below come from the missing ability and mode
    // rather than from a busy animal.
    a->Mode_Stop();
    EXPECT_FALSE(a->Mode_TryActivate(ModeId::Action, 99)) << "no such ability";
    EXPECT_FALSE(a->Mode_TryActivate(ModeId::Damage)) << "no such mode";
    // Refused attempts leave no entry; the list holds just the starts that succeeded, in order.
    EXPECT_EQ(started, (std::vector<std::pair<int, int>>{
                           {ModeId::Attack1, 3}, {ModeId::Attack1, 3}, {ModeId::Action, 30}}));

    // A revive resets every flag and enables every mode.
    attack->active = false;
    attack->coolingDown = true;
    // Far enough ahead that the cooldown cannot run out by itself, so the reset must be what
    // clears it.
    attack->coolingUntil = Time::time() + 100.0f;
    attack->inputHeld = true;
    EXPECT_FALSE(a->Mode_TryActivate(ModeId::Attack1));
    a->ResetAllModes();
    EXPECT_FALSE(attack->coolingDown || attack->inputHeld || attack->playing);
    EXPECT_TRUE(attack->active);
    a->Mode_Get(ModeId::Attack2)->active = false;
    a->EnableAllModes();
    // No ability is named, so the mode chooses one itself; here there is just Claw.
    EXPECT_TRUE(a->Mode_TryActivate(ModeId::Attack2));
}

// ---------------------------------------------------------------- speeds and movement

struct GearCase {
    int gear;
    bool sprint;
    float metresPerSecond;
};

TEST_F(AnimalTest, GearsAndSprintSetTheGroundSpeed) {
    // Gears out of range are clamped: 9 runs as gear 3 and 0 as gear 1. Sprinting raises gear 1
    // from 2 to 3 m/s.
    const GearCase cases[] = {{1, false, 2.0f}, {2, false, 4.0f}, {3, false, 6.0f},
                              {1, true, 3.0f},  {9, false, 6.0f}, {0, false, 2.0f}};
    for (const GearCase& gc : cases) {
        AnimalController* a = Spawn();
        Frames(1);
        a->SetSpeedIndex(gc.gear);
        a->SetSprint(gc.sprint);
        a->SetInputAxis(Vector3(0, 0, 1));
        const Vector3 from = a->transform()->position();
        // Sixty frames are one second, so the metres travelled equal the metres per second.
        Frames(60);
        const float travelled = Vector3::Distance(from, a->transform()->position());
        EXPECT_NEAR(travelled, gc.metresPerSecond, 0.05f)
            << "gear " << gc.gear << (gc.sprint ? " sprinting" : "");
        // Removed at once, so that the next case does not share its starting point with an earlier
        // animal.
        DestroyImmediate(a->gameObject());
    }
}

TEST_F(AnimalTest, SharedGearFollowsButtonsAndTheController) {
    AnimalController* a = Spawn();
    auto gear = std::make_shared<IntVar>();
    a->speedGearVar = gear;
    // The first frame writes the start gear into the variable. From then on a value changed from
    // outside is taken over at the next frame, while SetSpeedIndex writes the variable without
    // waiting.
    Frames(1);
    EXPECT_EQ(gear->Value, 1) << "the shared gear shows the start gear";
    gear->Value = 3;  // a speed button
    Frames(1);
    EXPECT_EQ(a->CurrentSpeedIndex(), 3);
    a->SetSpeedIndex(2);
    EXPECT_EQ(gear->Value, 2);
}

TEST_F(AnimalTest, WalksOverTheGroundAndJumps) {
    // The ground rises 0.1 m for each metre of z, from 1 m at z = 0, so the walker starts 4 m
    // above it.
    world_->height = [](float, float z) { return 1.0f + 0.1f * z; };
    AnimalController* a = Spawn("Walker", Vector3(0, 5, 0));
    Frames(1);
    EXPECT_EQ(a->ActiveStateID(), StateId::Fall) << "spawned above the ground, it falls";
    ASSERT_TRUE(RunUntil([&] { return a->Grounded(); }, 3.0));
    EXPECT_NEAR(a->transform()->position().y, 1.0f, 1e-4f);
    EXPECT_EQ(a->ActiveStateID(), StateId::Idle);

    a->SetInputAxis(Vector3(0, 0, 1));
    Frames(2);
    EXPECT_TRUE(a->MovementDetected());
    EXPECT_EQ(a->ActiveStateID(), StateId::Locomotion);
    // Checked after every frame, because a single frame of floating or sinking on the slope would
    // not show at the end.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        const Vector3 p = a->transform()->position();
        ASSERT_NEAR(p.y, 1.0f + 0.1f * p.z, 1e-4f) << "frame " << i;
    }
    EXPECT_EQ(a->CurrentSpeedSetName(), "Ground");

    std::vector<int> states;
    auto sub = a->OnStateChange.Subscribe([&](int id) { states.push_back(id); });
    // The input stops as the jump is asked for, so the walker lands in Idle rather than
    // Locomotion. The jump has to win over the stop, or the list would begin with Idle.
    a->SetInputAxis(Vector3::zero);
    a->SetInputJump(true);
    ASSERT_TRUE(RunUntil([&] { return a->ActiveStateID() == StateId::Idle; }, 3.0));
    EXPECT_EQ(states, (std::vector<int>{StateId::Jump, StateId::Fall, StateId::Idle}));

    // While the lock holds, the input below moves nothing and does not count as movement.
    a->LockMovement(true);
    a->SetInputAxis(Vector3(1, 0, 0));
    const Vector3 at = a->transform()->position();
    Frames(10);
    EXPECT_EQ(a->transform()->position(), at);
    EXPECT_FALSE(a->MovementDetected());
}

TEST_F(AnimalTest, FlyerRisesFliesAndComesDown) {
    AnimalController* a = Spawn("Bird");
    // Without this flag SetFly is ignored, as the dog below shows.
    a->canFly = true;
    Frames(1);
    a->SetInputJump(true);
    Frames(1);
    a->SetInputJump(true);  // a second jump in the air takes off
    Frames(1);
    EXPECT_TRUE(a->Flying());
    // The y part of the input climbs while z goes forward.
    a->SetInputAxis(Vector3(0, 1, 1));
    Run(1.0);
    EXPECT_EQ(a->ActiveStateID(), StateId::Fly);
    EXPECT_EQ(a->CurrentSpeedSetName(), "Fly");
    EXPECT_GT(a->transform()->position().y, 2.0f);
    // The first gear of Fly is 2, at 2 m/s per unit; the climb is not counted in it.
    EXPECT_NEAR(a->HorizontalSpeed(), 4.0f, 1e-5f);

    a->SetInputAxis(Vector3::zero);
    // With no input left, switching flight off lets the bird come down to the ground at 0.
    a->SetFly(false);
    ASSERT_TRUE(RunUntil([&] { return a->Grounded(); }, 3.0));
    EXPECT_EQ(a->ActiveStateID(), StateId::Idle);
    EXPECT_NEAR(a->transform()->position().y, 0.0f, 1e-4f);

    AnimalController* dog = Spawn("Dog");
    dog->SetFly(true);
    EXPECT_FALSE(dog->Flying()) << "only flyers fly";
}

TEST_F(AnimalTest, ModeAlignFacesTheNearestAnimalWhenAnAttackStarts) {
    AnimalController* a = Spawn("Wolf");
    Spawn("Near", Vector3(3, 0, 0));
    // Lies on the opposite side and beyond the 5 m radius; facing it would give a yaw of 270
    // instead of 90.
    Spawn("Far", Vector3(-20, 0, 0));
    GameObject* aim = GameObject::Create("Align");
    aim->transform()->SetParent(a->transform());
    ModeAlign* align = aim->AddComponent<ModeAlign>();
    align->modes = {ModeId::Attack1};
    align->LookRadius = 5.0f;
    Frames(1);
    ASSERT_TRUE(a->Mode_TryActivate(ModeId::Action, 20));
    EXPECT_NEAR(a->transform()->eulerAngles().y, 0.0f, 1e-3f) << "not an aligning mode";
    // Needed because a second mode cannot start while Howl plays.
    a->Mode_Stop();
    ASSERT_TRUE(a->Mode_TryActivate(ModeId::Attack1, 1));
    // The near animal is along +x, a yaw of 90 degrees, and the turn is complete as soon as the
    // mode has started.
    EXPECT_NEAR(a->transform()->eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(AnimalTest, InputTurnsTheAnimalRelativeToItsReference) {
    AnimalController* a = Spawn();
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetRotation(Quaternion::Euler(20, 90, 0));  // looking along +x
    a->inputReference = cam->transform();
    // Forward is taken from the camera's view, so input along z becomes +x, a yaw of 90.
    a->SetInputAxis(Vector3(0, 0, 1));
    Frames(90);
    const Vector3 p = a->transform()->position();
    EXPECT_GT(p.x, 2.0f);
    EXPECT_NEAR(a->transform()->eulerAngles().y, 90.0f, 0.5f);

    a->inputSource = InputSource::AI;  // world axes
    // Through the camera this would lead to -x, a yaw of 270; on world axes it is -z, a yaw of
    // 180.
    a->SetInputAxis(Vector3(0, 0, -1));
    Frames(90);
    EXPECT_NEAR(a->transform()->eulerAngles().y, 180.0f, 0.5f);
}

TEST_F(AnimalTest, TeleportPlacesTheAnimalOnTheGroundBelow) {
    world_->height = [](float x, float) { return x > 50 ? 7.0f : 0.0f; };
    AnimalController* a = Spawn();
    Frames(1);
    a->Teleport(Vector3(60, 2, 3));
    // The given point is kept exactly until the next frame, which lifts the animal 5 m to the
    // ground at 7. The search upwards has to reach that far, since the probe gives no height
    // beyond its reach.
    EXPECT_EQ(a->transform()->position(), Vector3(60, 2, 3));
    Frames(1);
    EXPECT_EQ(a->transform()->position(), Vector3(60, 7, 3))
        << "the ground above a teleport is found";
    EXPECT_TRUE(a->Grounded());
}

TEST_F(AnimalTest, DefaultProbeFollowsTheTerrainIntoTheLake) {
    // A terrain falling from 5 m at z = 0 to 1 m at z = 100, and a lake over its far end whose
    // surface is at 3 m.
    GameObject* ground = GameObject::Create("Terrain");
    ground->SetLayer(LayerMask::NameToLayer("WalkLayer"));
    // Half the width to the left, so that x = 0 runs down the middle of the terrain.
    ground->transform()->SetPosition(Vector3(-50, 0, 0));
    auto data = std::make_shared<TerrainData>();
    data->SetSize(Vector3(100, 10, 100));
    // Heights are fractions of the 10 m: 0.5 is 5 m, and 0.5 - 0.4 at the far edge is 1 m.
    // Dividing by n - 1 puts the last row exactly on that edge.
    const int n = data->heightmapResolution();
    std::vector<float> heights;
    // Samples go row by row: all of x for one z, then the next z.
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x)
            heights.push_back(0.5f - 0.4f * static_cast<float>(z) / static_cast<float>(n - 1));
    }
    data->SetHeights(heights);
    ground->AddComponent<Terrain>()->terrainData = data;
    ground->AddComponent<TerrainCollider>();
    GameObject* lake = GameObject::Create("Lake");
    lake->SetLayer(LayerMask::NameToLayer("Water"));
    // Centred at 1.5 m with a height of 3 m, the box ends at 3 m; in z it covers 60 to 100.
    lake->transform()->SetPosition(Vector3(0, 1.5f, 80));
    auto* volume = lake->AddComponent<BoxCollider>();
    volume->size = Vector3(100, 3, 40);
    volume->isTrigger = true;

    AnimalController* a = Spawn("Deer", Vector3(0, 0, 40));  // starts under the ground
    // Takes away the test world before the first frame, so the controller falls back on its own
    // probe.
    a->probe = nullptr;
    Frames(1);
    // At z = 40 the slope stands at 5 - 0.04 * 40 = 3.4 m, so the animal is lifted from 0 to
    // there.
    EXPECT_NEAR(a->transform()->position().y, 3.4f, 1e-3f);
    a->SetSpeedIndex(3);
    a->SetInputAxis(Vector3(0, 0, 1));
    Frames(60);
    EXPECT_NEAR(a->transform()->position().y, 5.0f - 0.04f * a->transform()->position().z, 1e-3f);
    // The lake begins at z = 60 over ground at 2.6 m, which is 0.4 m of water; at z = 64 it is
    // 0.56 m. Swimming starts with the depth, not at the edge.
    ASSERT_TRUE(RunUntil([&] { return a->InWater(); }, 5.0));
    EXPECT_GT(a->transform()->position().z, 64.0f) << "it waded through the shallows first";
    Frames(10);
    EXPECT_EQ(a->ActiveStateID(), StateId::Swim);
    EXPECT_NEAR(a->transform()->position().y, 3.0f - a->swimDepth, 1e-3f);
}

class AnimalWaterTest : public AnimalTest {
  protected:
    // Runs before the test body spawns an animal, so even the first frame meets this world.
    void SetUp() override {
        // A shore at height 0 for z < 10, then a lake 5 m deep whose surface is at 0.
        world_->height = [](float, float z) { return z < 10 ? 0.0f : -5.0f; };
        // The box reaches 1 m below the bed, so a diver at the bottom is still inside the water.
        world_->water = Bounds::FromMinMax(Vector3(-50, -6, 10), Vector3(50, 0, 60));
    }
};

TEST_F(AnimalWaterTest, LandAnimalSwimsAtTheSurface) {
    // 2 m from the shore and walking at 2 m/s, it reaches the water after about a second.
    AnimalController* a = Spawn("Dog", Vector3(0, 0, 8));
    int entered = 0;
    auto sub = a->OnEnterWater.Subscribe([&] { ++entered; });
    Frames(1);
    a->SetInputAxis(Vector3(0, -1, 1));  // asks to dive as well: it cannot
    ASSERT_TRUE(RunUntil([&] { return a->InWater(); }, 3.0));
    Frames(30);
    EXPECT_EQ(a->ActiveStateID(), StateId::Swim);
    EXPECT_EQ(a->CurrentSpeedSetName(), "Swim");
    // It floats with its origin swimDepth below the surface, which is at 0.
    EXPECT_NEAR(a->transform()->position().y, -a->swimDepth, 1e-4f);
    EXPECT_NEAR(a->HorizontalSpeed(), 1.0f, 1e-5f) << "the Swim set's first gear";
    // The 30 frames of swimming since then must not report the entry again.
    EXPECT_EQ(entered, 1);
    EXPECT_FLOAT_EQ(StatsOf(a)->Stat_Get("Air")->Value, 10.0f);
}

TEST_F(AnimalWaterTest, DiverLosesAirUnderWaterAndNeverGoesBelowTheBed) {
    // Spawned at the height of the surface over 5 m of water, so the first frame puts it in Swim
    // without a fall.
    AnimalController* a = Spawn("Otter", Vector3(0, 0, 20));
    a->canDive = true;
    Frames(1);
    EXPECT_EQ(a->ActiveStateID(), StateId::Swim);
    Stat* air = StatsOf(a)->Stat_Get("Air");
    a->SetInputAxis(Vector3(0, -1, 0));
    Run(1.0);
    EXPECT_EQ(a->ActiveStateID(), StateId::Underwater);
    EXPECT_EQ(a->CurrentSpeedSetName(), "Underwater");
    // Gear 1 under water is 2 m/s, so 5 m take about 2.5 s; the rest of the 4 s is spent pushing
    // against the bed.
    Run(3.0);
    EXPECT_NEAR(a->transform()->position().y, -5.0f, 1e-4f) << "stops on the lake bed";
    // About 4 s below at 1 a second leaves a little over 6; the bounds allow for the time it took
    // to go under.
    EXPECT_LT(air->Value, 7.0f);
    EXPECT_GT(air->Value, 5.5f);

    a->SetInputAxis(Vector3(0, 1, 0));
    ASSERT_TRUE(RunUntil([&] { return a->ActiveStateID() == StateId::Swim; }, 4.0));
    // Taken as it surfaces, since air is lost on the way up too; 1 s at 2 a second then adds 2.
    const float surfaced = air->Value;
    Run(1.0);
    EXPECT_NEAR(air->Value, surfaced + 2.0f, 0.1f) << "air comes back at the surface";
}

TEST_F(AnimalWaterTest, AquaticAnimalKeepsItsAirUnderWater) {
    // Starts between the surface at 0 and the bed at -5 and gets no input, so sinking or floating
    // up would show.
    AnimalController* a = Spawn("Fish", Vector3(0, -3, 20));
    a->canDive = true;
    a->breathesWater = true;
    Run(2.0);
    EXPECT_EQ(a->ActiveStateID(), StateId::Underwater);
    EXPECT_NEAR(a->transform()->position().y, -3.0f, 1e-4f) << "it stays at its depth";
    // An animal that does not breathe water would be down to about 8 after these 2 s.
    EXPECT_FLOAT_EQ(StatsOf(a)->Stat_Get("Air")->Value, 10.0f);
}

// ---------------------------------------------------------------- attack triggers

class AnimalAttackTest : public AnimalTest {
  protected:
    void SetUp() override {
        // These animals have no colliders; the tests call Touch themselves in place of physics.
        wolf_ = Spawn("Wolf");
        deer_ = Spawn("Deer", Vector3(0, 0, 1));
        // The receiver sits on a child while the stats are on the root, so a hit has to find its
        // way up to them.
        deerBody_ = GameObject::Create("DeerBody");
        deerBody_->transform()->SetParent(deer_->transform());
        deerBody_->AddComponent<DamageReceiver>();
        rabbit_ = GameObject::Create("Rabbit");  // no receiver: the game's hook decides
        // Called for a touched object without a receiver; the answer tells whether the touch
        // counts as a hit. The hook is static and serves all triggers, hence the check that it was
        // the wolf's jaw.
        AttackTrigger::OnNoReceiver = [this](AttackTrigger& t, Collider*, float damage) {
            hooked_.push_back(damage);
            touched_.push_back(t.touching());
            return &t == jaw();
        };
        Frames(1);
    }
    AttackTrigger* jaw() const { return wolf_->GetComponentInChildren<AttackTrigger>(true); }
    float DeerHealth() const { return StatsOf(deer_)->Stat_Get("Health")->Value; }
    // Starts a bite and steps into its attack window.
    void Bite() {
        // A failed assertion leaves just this helper; the calling test goes on.
        ASSERT_TRUE(wolf_->Mode_TryActivate(ModeId::Attack1, 1));
        // 9 frames are 0.15 s, inside the window from 0.1 to 0.4 s.
        Frames(9);
        ASSERT_TRUE(jaw()->isActiveAndEnabled());
    }

    AnimalController* wolf_ = nullptr;
    AnimalController* deer_ = nullptr;
    GameObject* deerBody_ = nullptr;
    GameObject* rabbit_ = nullptr;
    std::vector<float> hooked_;
    std::vector<GameObject*> touched_;
};

TEST_F(AnimalAttackTest, TriggerHitsOnlyInsideTheAttackWindow) {
    EXPECT_FALSE(jaw()->enabled());
    EXPECT_EQ(jaw()->owner.get(), wolf_);
    EXPECT_FALSE(jaw()->Touch(deerBody_));
    ASSERT_TRUE(wolf_->Mode_TryActivate(ModeId::Attack1, 1));
    EXPECT_FALSE(jaw()->enabled()) << "the window opens 0.1 s in";
    Frames(9);
    EXPECT_TRUE(jaw()->enabled());
    // 27 frames in all are 0.45 s: after the window, before the end of the bite at 0.5 s.
    Frames(18);
    EXPECT_EQ(wolf_->ActiveModeID(), ModeId::Attack1);
    EXPECT_FALSE(jaw()->enabled()) << "and closes at 0.4 s, before the bite ends";
    EXPECT_FALSE(jaw()->Touch(deerBody_));
    EXPECT_EQ(DeerHealth(), 100.0f);

    // Carries the time past 0.5 s, so the bite has ended.
    Run(0.2);
    jaw()->SetEnabled(true);  // as a revive does to every script of the animal
    Frames(1);
    EXPECT_FALSE(jaw()->enabled()) << "no attack plays: the trigger goes off again";
}

TEST_F(AnimalAttackTest, ReceiverTakesTheDamageValueAndKnowsItsSource) {
    auto attack = std::make_shared<FloatVar>();
    attack->Value = 17.0f;
    // The variable takes the place of the jaw's own 12, so 100 falls to 83.
    jaw()->damageVar = attack;
    DamageReceiver* receiver = deerBody_->GetComponent<DamageReceiver>();
    std::vector<float> received;
    auto sub = receiver->OnDamageReceived.Subscribe(
        [&](const DamageInfo& info) { received.push_back(info.amount); });
    Bite();
    EXPECT_TRUE(jaw()->Touch(deerBody_));
    EXPECT_EQ(DeerHealth(), 83.0f);
    EXPECT_EQ(received, std::vector<float>{17.0f});
    EXPECT_EQ(receiver->CurrentDamageSource(), wolf_->gameObject());
    EXPECT_EQ(receiver->LastDamageSource(), wolf_->gameObject());
    Frames(1);
    // The current source is gone one frame after the hit, while the last one is kept.
    EXPECT_EQ(receiver->CurrentDamageSource(), nullptr);
    EXPECT_EQ(receiver->LastDamageSource(), wolf_->gameObject());
    EXPECT_TRUE(hooked_.empty());
}

TEST_F(AnimalAttackTest, SameAnimalTwiceInARowCountsOnce) {
    Bite();
    // Deer, deer, rabbit, deer: the deer is bitten twice, the rabbit once.
    EXPECT_TRUE(jaw()->Touch(deerBody_));
    EXPECT_FALSE(jaw()->Touch(deer_->gameObject())) << "another collider of the same deer";
    // The hook accepts the rabbit, which makes it the last one hit and frees the deer for another
    // bite.
    EXPECT_TRUE(jaw()->Touch(rabbit_));
    EXPECT_FALSE(jaw()->Touch(rabbit_));
    EXPECT_TRUE(jaw()->Touch(deerBody_));
    EXPECT_EQ(DeerHealth(), 76.0f);
    // The second touch of the rabbit was refused before the hook was asked.
    EXPECT_EQ(hooked_, std::vector<float>{12.0f});
    EXPECT_EQ(touched_, std::vector<GameObject*>{rabbit_});

    // The next attack may bite the deer again at once.
    Run(0.5);
    // The bite has no cooldown. The deer was the last one hit, so its touch passes only if a new
    // attack forgets it: 76 - 12 = 64.
    Bite();
    EXPECT_TRUE(jaw()->Touch(deerBody_));
    EXPECT_EQ(DeerHealth(), 64.0f);
}

TEST_F(AnimalAttackTest, NeverHitsItsOwnAnimal) {
    GameObject* wolfBody = GameObject::Create("WolfBody");
    wolfBody->transform()->SetParent(wolf_->transform());
    // With a receiver on the body and none on the root, a touch could end at the receiver or at
    // the hook; the wolf's own parts must be refused before either.
    wolfBody->AddComponent<DamageReceiver>();
    Bite();
    EXPECT_FALSE(jaw()->Touch(wolf_->gameObject()));
    EXPECT_FALSE(jaw()->Touch(wolfBody));
    EXPECT_EQ(StatsOf(wolf_)->Stat_Get("Health")->Value, 100.0f);
    EXPECT_TRUE(hooked_.empty());
}

TEST_F(AnimalTest, AttackTriggerTouchesThroughPhysicsOncePerAttack) {
    AnimalController* wolf = SpawnBody("Wolf", Vector3::zero);
    AnimalController* deer = SpawnBody("Deer", Vector3(0, 0, 1.2f));
    deer->gameObject()->AddComponent<DamageReceiver>();
    Stat* health = StatsOf(deer)->Stat_Get("Health");
    // Gives physics time to report the overlap before any attack, so the later hit cannot depend
    // on a fresh contact.
    Frames(5);
    EXPECT_TRUE(wolf->GetComponent<Rigidbody>()->isKinematic) << "the controller moves its body";
    EXPECT_EQ(health->Value, 100.0f) << "the jaw overlaps the deer but no attack plays";

    ASSERT_TRUE(wolf->Mode_TryActivate(ModeId::Attack1, 1));
    // 0.3 s lies inside the window. The overlap goes on through it, yet just one hit of 12 is
    // taken.
    Run(0.3);
    EXPECT_EQ(health->Value, 88.0f);
    Run(0.4);
    ASSERT_TRUE(wolf->Mode_TryActivate(ModeId::Attack1, 1));
    Run(0.3);
    EXPECT_EQ(health->Value, 76.0f) << "a new attack touches again";
}

TEST_F(AnimalAttackTest, DeadAnimalsRefuseHitsAndTheHookMayDecline) {
    Bite();
    // Zero health kills the deer while the window is open, so its death is what refuses the touch.
    StatsOf(deer_)->Stat_Get("Health")->SetValue(0.0f);
    EXPECT_FALSE(jaw()->Touch(deerBody_));
    GameObject* rock = GameObject::Create("Rock");
    AttackTrigger::OnNoReceiver = [](AttackTrigger&, Collider*, float) { return false; };
    EXPECT_FALSE(jaw()->Touch(rock));
    // Neither the refused touch nor the declined one is remembered as a hit.
    EXPECT_EQ(jaw()->lastHit(), nullptr);
}

// ---------------------------------------------------------------- AI movement

TEST_F(AnimalTest, AIMovementArrivesAndStops) {
    AnimalController* a = Spawn();
    AIMovement* ai = a->gameObject()->AddComponent<AIMovement>();
    ai->pointStoppingDistance = 0.5f;
    int arrivals = 0;
    auto sub = ai->OnPositionArrived.Subscribe([&](const Vector3&) { ++arrivals; });
    Frames(1);
    // 6 and 8 make a distance of 10 m.
    ai->SetDestination(Vector3(6, 0, 8));
    ASSERT_TRUE(RunUntil([&] { return ai->HasArrived(); }, 10.0));
    const Vector3 stop = a->transform()->position();
    EXPECT_LE(Vector3::Distance(stop, Vector3(6, 0, 8)), 0.5f);
    Frames(60);
    EXPECT_EQ(a->transform()->position(), stop) << "it stays where it arrived";
    // Resting at the goal for a second must not report the arrival again.
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(a->MovementDetected());

    // A target it chases; Stop holds it, a new target moves it on.
    GameObject* prey = GameObject::Create("Prey");
    prey->transform()->SetPosition(Vector3(6, 0, 30));
    // A new target has to clear the earlier arrival, or the wait for HasArrived below would end at
    // once.
    ai->SetTarget(prey->transform());
    Frames(30);
    // Stop keeps the target, so Resume takes up the chase without being told it again.
    ai->Stop();
    const Vector3 held = a->transform()->position();
    Frames(30);
    EXPECT_EQ(a->transform()->position(), held);
    ai->Resume();
    int reached = 0;
    auto sub2 = ai->OnTargetArrived.Subscribe([&] { ++reached; });
    ASSERT_TRUE(RunUntil([&] { return ai->HasArrived(); }, 20.0));
    // A target has its own stopping distance and its own event, separate from those for a point.
    EXPECT_LE(ai->RemainingDistance(), ai->stoppingDistance);
    EXPECT_EQ(reached, 1);

    ai->SetFrozen(true);
    // The prey moves 30 m off, so an animal that is not frozen would set out again.
    prey->transform()->SetPosition(Vector3(6, 0, 60));
    const Vector3 frozen = a->transform()->position();
    Frames(30);
    EXPECT_EQ(a->transform()->position(), frozen);
}

TEST_F(AnimalTest, AIWandersFromPointToPointInsideItsArea) {
    AnimalController* a = Spawn();
    AIMovement* ai = a->gameObject()->AddComponent<AIMovement>();
    GameObject* areaObject = GameObject::Create("MateWanderArea");
    areaObject->transform()->SetPosition(Vector3(10, 0, 10));
    WanderArea* area = areaObject->AddComponent<WanderArea>();
    area->radius = 4.0f;
    std::vector<Vector3> reached;
    auto sub = ai->OnPositionArrived.Subscribe([&](const Vector3& p) { reached.push_back(p); });
    ai->autoNextTarget = true;
    // The target carries a WanderArea, so the movement walks to points inside it rather than to
    // the object itself, and autoNextTarget picks another one on arrival.
    ai->SetTarget(areaObject->transform());
    ASSERT_TRUE(RunUntil([&] { return reached.size() >= 3; }, 30.0));
    for (const Vector3& p : reached)
        EXPECT_LE(Vector3::Distance(p, Vector3(10, 0, 10)), 4.0f + 1e-3f);
    EXPECT_NE(reached[0], reached[1]);
}

// ---------------------------------------------------------------- footsteps, effects, animator

TEST_F(AnimalTest, FootstepsUseTheGameGroupOnlyForTheirOwnSource) {
    auto mixer = std::make_shared<AudioMixer>();
    auto sfx = mixer->AddGroup("Master/Sound");
    auto music = mixer->AddGroup("Master/Music");
    // The callback is static and is asked as an emitter is added, so it has to be set first.
    FootstepEmitter::MixerGroup = [sfx] { return sfx; };

    AnimalController* a = Spawn();
    // Set before the emitter is added, which takes over the volume when it makes its source.
    a->StepVolume = 0.3f;
    auto step = std::make_shared<AudioClip>();
    step->name = "Step";
    GameObject* feet = GameObject::Create("Feet");
    feet->transform()->SetParent(a->transform());
    FootstepEmitter* own = feet->AddComponent<FootstepEmitter>();
    own->clips = {step};
    AudioSource* made = feet->GetComponent<AudioSource>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->outputAudioMixerGroup, sfx);
    EXPECT_EQ(made->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(made->volume, 0.3f);

    GameObject* paws = GameObject::Create("Paws");
    paws->transform()->SetParent(a->transform());
    AudioSource* existing = paws->AddComponent<AudioSource>();
    // A group chosen before the emitter arrives is kept, while the sound is still made spatial.
    existing->outputAudioMixerGroup = music;
    paws->AddComponent<FootstepEmitter>();
    EXPECT_EQ(existing->outputAudioMixerGroup, music);
    EXPECT_EQ(existing->spatialBlend, 1.0f);

    a->SetInputAxis(Vector3(0, 0, 1));
    Run(1.0);  // 2 m at gear 1: one step every 1.2 m
    // The second step would come at 2.4 m.
    EXPECT_EQ(own->stepCount(), 1);
    ASSERT_EQ(made->history().size(), 1u);
    EXPECT_EQ(made->history()[0].clip, "Step");
    EXPECT_FLOAT_EQ(made->history()[0].volume, 0.3f);
}

TEST_F(AnimalTest, EffectsPlayByNumber) {
    AnimalController* a = Spawn();
    EffectManager* fx = a->gameObject()->AddComponent<EffectManager>();
    GameObject* trail = GameObject::Create("Trail");
    trail->transform()->SetParent(a->transform());
    ParticleSystem* ps = trail->AddComponent<ParticleSystem>();
    // Starts switched off, so playing the effect has to activate it.
    trail->SetActive(false);
    // A duration of 0 plays until stopped, and 0.5 stops after half a second. Splash has no object
    // and can still be played.
    fx->Effects = {{0, "TrailL", trail, 0.0f}, {1, "Splash", nullptr, 0.5f}};

    EXPECT_TRUE(fx->PlayEffect(0));
    EXPECT_TRUE(trail->activeSelf());
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(fx->PlayEffect(1));
    Run(0.6);
    EXPECT_FALSE(fx->IsPlaying(1)) << "a timed effect stops by itself";
    EXPECT_TRUE(fx->IsPlaying(0));
    EXPECT_TRUE(fx->StopEffect(0));
    EXPECT_FALSE(trail->activeSelf());
    EXPECT_FALSE(fx->PlayEffect(7));
}

TEST_F(AnimalTest, AnimatorSpeedAndParameters) {
    AnimalController* a = Spawn();
    Animator* anim = a->GetComponentInChildren<Animator>();
    Frames(1);
    EXPECT_EQ(a->AnimatorSpeed(), 1.0f);
    a->SetAnimatorSpeed(0.8f);
    EXPECT_FLOAT_EQ(anim->speed, 0.8f);
    a->SetSpeedIndex(2);
    a->SetInputAxis(Vector3(0, 0, 1));
    // Two frames of movement must not put the animator's speed back to 1.
    Frames(2);
    EXPECT_FLOAT_EQ(anim->speed, 0.8f);
    EXPECT_TRUE(anim->GetBool("Movement"));
    // This is the gear's Vertical, not its speed of 4 m/s.
    EXPECT_FLOAT_EQ(anim->GetFloat("Vertical"), 2.0f);
    EXPECT_EQ(anim->GetInteger("State"), StateId::Locomotion);
    ASSERT_TRUE(a->Mode_TryActivate(ModeId::Action, 20));
    // Mode and ability arrive without waiting for a frame.
    EXPECT_EQ(anim->GetInteger("Mode"), ModeId::Action);
    EXPECT_EQ(anim->GetInteger("Ability"), 20);

    anim->SetTrigger("DoubleAttack");
    anim->SetTrigger("DoubleAttack");
    EXPECT_TRUE(anim->GetTrigger("DoubleAttack"));
    // One reset clears the trigger however often it was set, while the count keeps both.
    anim->ResetTrigger("DoubleAttack");
    EXPECT_FALSE(anim->GetTrigger("DoubleAttack"));
    EXPECT_EQ(anim->TriggerCount("DoubleAttack"), 2);
    anim->Play("swim");
    EXPECT_EQ(anim->currentState(), "swim");
}

// ---------------------------------------------------------------- templates

TEST_F(AnimalTest, TemplateCopiesAreWholeAndIndependent) {
    Resources::RegisterTemplate("Test/Wolf", [this](GameObject* root) {
        BuildAnimal(root, world_);
        auto* fx = root->AddComponent<EffectManager>();
        // Refers to a child of the template; in each copy it must come to mean that copy's own
        // body.
        fx->Effects = {{0, "Glow", root->transform()->Find("Body")->gameObject(), 0.0f}};
        root->AddComponent<DamageReceiver>();
        root->AddComponent<AIMovement>();
        root->AddComponent<FootstepEmitter>();
    });
    GameObject* tmpl = Resources::Load<GameObject>("Test/Wolf");
    ASSERT_NE(tmpl, nullptr);
    GameObject* one = Instantiate(tmpl);
    GameObject* two = Instantiate(tmpl, Vector3(5, 0, 0), Quaternion::identity);
    for (GameObject* copy : {one, two}) {
        ASSERT_NE(copy->GetComponent<AnimalController>(), nullptr);
        ASSERT_NE(copy->GetComponent<Stats>(), nullptr);
        ASSERT_NE(copy->GetComponent<DamageReceiver>(), nullptr);
        ASSERT_NE(copy->GetComponent<AIMovement>(), nullptr);
        ASSERT_NE(copy->GetComponent<FootstepEmitter>(), nullptr);
        EXPECT_EQ(copy->GetComponent<EffectManager>()->Effects[0].Instance.get(),
                  copy->transform()->Find("Body")->gameObject());
        // An owner left pointing at the template would name the wrong animal as the source of the
        // damage.
        EXPECT_EQ(copy->GetComponentInChildren<AttackTrigger>(true)->owner.get(),
                  copy->GetComponent<AnimalController>());
    }
    EXPECT_EQ(one->GetComponent<AnimalController>()->modes.size(), 3u);
    // Kills one copy through its own stats; the other copy and the template must not be touched by
    // it.
    one->GetComponent<Stats>()->Stat_Get("Health")->SetValue(0.0f);
    EXPECT_TRUE(one->GetComponent<AnimalController>()->IsDead());
    EXPECT_FALSE(two->GetComponent<AnimalController>()->IsDead());
    EXPECT_EQ(tmpl->GetComponent<Stats>()->Stat_Get("Health")->Value, 100.0f);
}

}  // namespace
}  // namespace engine
