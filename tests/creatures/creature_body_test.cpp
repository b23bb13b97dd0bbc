// Behaviour execution, animation, body and species driver of the stand-alone creature AI.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "creature_ai_fixture.h"
#include "platform/animator.h"
#include "platform/audio.h"

namespace {

using creature_testing::CreatureWorldTest;
using engine::GameObject;
using engine::Vector3;
using game::CreatureAI;
using game::SpinosaurusAI;

// Started by hand, so that tests can drive single steps without the driver.
SpinosaurusAI* Started(SpinosaurusAI* c) {
    c->Start();
    return c;
}

using CreatureBehaviorTest = CreatureWorldTest;

// ExecuteBehavior takes one from the budget at each call and clears the target when it runs out. A
// budget of 4000 lasts 4000 calls, whereas 0 and -3 both end at the first call.
TEST_F(CreatureBehaviorTest, BudgetLastsItsStepsAndEntryAtZeroOne) {
    SpinosaurusAI* c = Started(One());
    for (float budget : {4000.0f, 0.0f, -3.0f}) {
        SCOPED_TRACE(budget);
        c->behavior = "ToPath";
        // The point is far off, so the behaviour ends through its budget and not through arrival.
        c->posTGT = {0, 0, 500};
        c->behaviorCount = budget;
        int steps = 0;
        // The cap of 5000 lies above the largest budget, so a budget that never runs out shows up
        // as a failed count instead of a hang.
        while (c->HasTarget() && steps < 5000) {
            c->ExecuteBehavior(1, 0, 0, 0, 0, 0, 0);
            ++steps;
        }
        EXPECT_EQ(steps, budget > 0 ? 4000 : 1);
        EXPECT_EQ(c->behavior, "ToPath");  // the text stays until the next decision
        EXPECT_FALSE(c->objTGT);
    }
}

// On arrival the waypoint's action is weighed against the need. With Water at 100 there is nothing
// to drink, so nextPath moves on and the target is cleared; at 50 the creature stays, drinks and
// keeps both.
TEST_F(CreatureBehaviorTest, WaypointWithNothingToDoIsPassedAtOnce) {
    SpinosaurusAI* c = Started(One());
    GameObject* well = GameObject::Create("Well");
    well->transform()->SetPosition({0, 0, 5});  // within 3 x reach (about 4.5)
    // Both entries name the same object, so only nextPath can tell whether the first was passed.
    c->PathEditor = {{well, CreatureAI::PathType::Run, CreatureAI::TargetAction::Drink, 100},
                     {well, CreatureAI::PathType::Walk, CreatureAI::TargetAction::None, 100}};
    c->Water = 100;
    c->posTGT = Vector3::zero;
    c->AICore(1, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(c->behavior, "ToWaypoint");
    c->ExecuteBehavior(1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(c->nextPath, 1);
    EXPECT_FALSE(c->HasTarget());
    // A thirsty creature drinks there instead.
    c->Water = 50;
    c->nextPath = 0;
    c->AICore(1, 0, 0, 0, 0, 0, 0);
    c->ExecuteBehavior(1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(c->nextPath, 0);
    EXPECT_GT(c->Water, 50);
    EXPECT_TRUE(c->HasTarget());
}

TEST_F(CreatureBehaviorTest, EatersStopAtTheirReach) {
    struct Case {
        bool herbivore;
        float reaches;  // distance in reaches
        const char* expected;
    };
    const Case cases[] = {
        {true, 0.95f, "Food"},
        {true, 1.05f, "ToFood"},
        {false, 1.2f, "Food"},
        {false, 1.3f, "ToFood"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.herbivore) + " " + std::to_string(k.reaches));
        Reset();
        SetUp();
        auto all = World(
            {k.herbivore ? Herbivore({0, 0, 0}) : Carnivore({0, 0, 0}), Herbivore({0, 0, 60})});
        SpinosaurusAI* c = Started(all[0]);
        c->Food = 40;
        c->loop = 1;  // between needs ticks: its mood stays
        c->rndMove = 50;
        // The reach is measured on the built creature, from its root to its head, so the distances
        // in the table follow the model's size.
        const float reach = Vector3::Distance(c->transform()->position(), c->HeadPos->position());
        c->behavior = "ToFood";
        c->behaviorCount = 100;
        c->posTGT = {0, 0, reach * k.reaches};
        if (!k.herbivore) {
            // A carcass to eat: its centre of mass is the target point.
            SpinosaurusAI* carcass = all[1];
            carcass->IsDead = true;
            c->objTGT = carcass->gameObject();
            // The centre of mass is given in the body's local space, so the world point is
            // converted first. The carcass itself stays 60 m away, which shows that its centre of
            // mass and not its position counts.
            carcass->body->SetCenterOfMass(carcass->transform()->InverseTransformPoint(c->posTGT));
        }
        c->ExecuteBehavior(1, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(c->behavior, k.expected);
        EXPECT_EQ(c->anm->GetInteger("Move"), std::string(k.expected) == "Food" ? 0 : 1);
    }
}

TEST_F(CreatureBehaviorTest, SwimmersNeverDrink) {
    SpinosaurusAI* c = Started(One(Herbivore({0, 0, 0}, 30)));
    c->CanSwim = true;
    c->IsOnWater = true;
    c->behavior = "ToWater";
    c->behaviorCount = 100;
    c->posTGT = {0, 0, 20};
    c->ExecuteBehavior(1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(c->behavior, "ToPath");
    c->behavior = "Water";
    c->posTGT = {0, 0, 1};
    c->ExecuteBehavior(1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(c->behavior, "ToWater");
    EXPECT_EQ(c->Water, 30);
    c->CanSwim = false;  // a walker drinks
    c->behavior = "Water";
    c->ExecuteBehavior(1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(c->behavior, "Water");
    EXPECT_NEAR(c->Water, 30.025f, 1e-4f);
    EXPECT_EQ(c->anm->GetInteger("Idle"), 0);  // the species' drink value
}

// The scripted draws lie on both sides of 0.01, the limit for a chance of one in a hundred: 0 and
// 0.005 flinch, 0.015 and 0.7 do not. Move stays at 2 throughout, so a flinch does not break off
// the run.
TEST_F(CreatureBehaviorTest, BattleFlinchesOneStepInAHundred) {
    SpinosaurusAI* c = Started(One(Carnivore({0, 0, 0})));
    c->posTGT = {0, 0, 100};
    c->distTGT = 100;  // far: run at it, flinching now and then
    c->actionDist = 4;
    for (auto [draw, idle] : {std::pair{0.0f, 1}, {0.005f, 1}, {0.015f, 0}, {0.7f, 0}}) {
        engine::Random::Source().Script({draw});
        c->AnmBattle(60, 1, 0, 0, 0, nullptr);
        EXPECT_EQ(c->anm->GetInteger("Idle"), idle) << draw;
        EXPECT_EQ(c->anm->GetInteger("Move"), 2);
    }
}

// AnmTurn picks the move from the angle in delta. At 140 degrees or more to either side it steps
// back with -1, at 60 it turns on the spot with 10 or -10 by the sign, and at 10 it leaves Move
// alone.
TEST_F(CreatureBehaviorTest, TurningOnTheSpotStepsBackFromWhatIsBehind) {
    SpinosaurusAI* c = Started(One());
    c->distTGT = 100;
    c->actionDist = 4;
    for (auto [d, move] :
         {std::pair{150.0f, -1}, {-140.0f, -1}, {60.0f, 10}, {-60.0f, -10}, {10.0f, 7}}) {
        // The 7 is a marker no branch writes here, so finding it afterwards means that Move was
        // not touched.
        c->anm->SetInteger("Move", 7);
        c->delta = d;
        c->AnmTurn(CreatureAI::vect::zero, 0.1f);
        EXPECT_EQ(c->anm->GetInteger("Move"), move) << d;
    }
    // An obstacle steers it aside; widened past 180 degrees it gives up for a new wander.
    c->avoidTime = 2;
    c->angleAdd = 181;
    c->AnmTurn(CreatureAI::vect::forward, 0.1f);
    EXPECT_EQ(c->behavior, "ToPath");
}

// The full loop runs here with nothing driven by hand: decisions, senses, animation and physics.
// The hunter starts with Food at 0, so it is hungry from the first decision, and the prey stands
// 25 m away.
TEST_F(CreatureBehaviorTest, HungryCarnivoreHuntsAndItsPreyFlees) {
    auto all = World({Carnivore({0, 0, 0}, 0), Herbivore({0, 0, 25})});
    SpinosaurusAI* hunter = all[0];
    SpinosaurusAI* prey = all[1];
    // Behaviours come and go during the run, so each one seen is collected; the last one alone
    // might already be something else.
    std::set<std::string> hunterDid, preyDid;
    const Vector3 preyStart = prey->transform()->position();
    const Vector3 hunterStart = hunter->transform()->position();
    for (int i = 0; i < 60 * 30; ++i) {
        Frames(1);
        hunterDid.insert(std::string(hunter->behavior.str()));
        preyDid.insert(std::string(prey->behavior.str()));
    }
    EXPECT_TRUE(hunterDid.count("ToHunt")) << ::testing::PrintToString(hunterDid);
    EXPECT_TRUE(preyDid.count("ToFlee")) << ::testing::PrintToString(preyDid);
    EXPECT_GT(Vector3::Distance(hunter->transform()->position(), hunterStart), 5.0f);
    EXPECT_GT(Vector3::Distance(prey->transform()->position(), preyStart), 5.0f);
    // Needs stay in range all along.
    for (SpinosaurusAI* c : all) {
        for (float v : {c->Health, c->Water, c->Food, c->Stamina}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 100.0f);
        }
    }
}

// ---------------------------------------------------------------- body

using CreatureBodyTest = CreatureWorldTest;

// Builds a collision with a single contact, so ManageCollision can be called directly without
// bringing two bodies together. The default normal points along +z, which makes a push against it
// show as negative z velocity.
engine::Collision Hit(engine::Collider* by, Vector3 normal = {0, 0, 1}) {
    engine::Collision col;
    col.collider = by;
    engine::ContactPoint p;
    p.point = by->transform()->position();
    p.normal = normal;
    p.otherCollider = by;
    col.contacts.push_back(p);
    return col;
}

// Finds a body part by the name of its object. A name that does not exist gives nullptr, which Hit
// would dereference, so the names in the case tables have to match the model's parts.
engine::Collider* PartOf(SpinosaurusAI* c, const char* name) {
    for (engine::Collider* col : c->GetComponentsInChildren<engine::Collider>())
        if (col->gameObject()->name() == name) return col;
    return nullptr;
}

// The loss depends on the part that strikes and on the victim's diet. A jaw costs 10 in both
// diets; head and body cost a carnivore 10 but a herbivore only 1; the root does no harm, though
// it is still remembered in objCOL.
TEST_F(CreatureBodyTest, DamageByPartAndDiet) {
    struct Case {
        const char* part;
        bool herbivore;
        float loss;
    };
    const Case cases[] = {
        {"jaw", true, 10}, {"jaw", false, 10},  {"head", true, 1}, {"head", false, 10},
        {"body", true, 1}, {"body", false, 10}, {"root", true, 0}, {"root", false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.part) + (k.herbivore ? " herbivore" : " carnivore"));
        Reset();
        SetUp();
        auto all = World(
            {k.herbivore ? Herbivore({0, 0, 0}) : Carnivore({0, 0, 0}), Carnivore({0, 0, 6})});
        SpinosaurusAI* victim = Started(all[0]);
        SpinosaurusAI* attacker = all[1];
        // The two creatures stand 6 m apart and no frame runs, so this flag and the collision
        // handed in are what makes the hit.
        attacker->OnAttack = true;
        const engine::Collision col = Hit(PartOf(attacker, k.part));
        victim->ManageCollision(col, victim->source, victim->Rex2, victim->Hit_jaw,
                                victim->Hit_head, victim->Hit_tail);
        EXPECT_NEAR(victim->Health, 100 - k.loss, 1e-4f);
        EXPECT_EQ(victim->objCOL.get(), attacker->gameObject());
        if (k.loss == 0) {
            // A harmless touch must not start the lock, or it would shield the victim from the
            // next real hit.
            EXPECT_EQ(victim->lastHit, 0);
            continue;
        }
        EXPECT_EQ(victim->lastHit, 50);
        EXPECT_EQ(victim->source[0]->history().size(), 1u);  // the pain call
        // Locked for 50 recoil frames.
        for (int i = 0; i < 49; ++i)
            victim->TakeDamageAnim(engine::Quaternion::identity);
        victim->ManageCollision(col, victim->source, victim->Rex2, victim->Hit_jaw,
                                victim->Hit_head, victim->Hit_tail);
        // After 49 recoil frames one is left, so the second hit does nothing. The 50th frame ends
        // the lock and the third hit counts: for a jaw Health goes 100, 90, 90, 80.
        EXPECT_NEAR(victim->Health, 100 - k.loss, 1e-4f);
        victim->TakeDamageAnim(engine::Quaternion::identity);
        victim->ManageCollision(col, victim->source, victim->Rex2, victim->Hit_jaw,
                                victim->Hit_head, victim->Hit_tail);
        EXPECT_NEAR(victim->Health, 100 - 2 * k.loss, 1e-4f);
    }
}

// A hit and its push are separate effects. In water the victim loses Health without being moved,
// while a corpse is moved without losing any. An eater pushes a corpse by just 1 and sets the
// shorter lock of 25.
TEST_F(CreatureBodyTest, HitsPushExceptInWaterAndEatersPushCorpses) {
    struct Case {
        const char* name;
        bool inWater, dead, eaterConstrained;
        float expectedVz;  // after one physics step
        float lastHit;
        float health;
    };
    // A jaw push is -2 x the attacker's half length (3) along the normal; a corpse moves by -n.
    const Case cases[] = {
        {"on land", false, false, false, -6, 50, 90},
        {"in water", true, false, false, 0, 50, 90},
        {"corpse under an eater", false, true, true, -1, 25, 100},
        {"corpse hit", false, true, false, -6, 50, 100},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Reset();
        SetUp();
        auto all = World({Herbivore({0, 0, 0}), Carnivore({0, 0, 6})});
        SpinosaurusAI* victim = Started(all[0]);
        SpinosaurusAI* attacker = all[1];
        // With both scripts off, no walking force or animation step adds to the velocity, so what
        // is measured is the push from ManageCollision.
        victim->SetEnabled(false);  // the physics step alone
        attacker->SetEnabled(false);
        victim->IsInWater = k.inWater;
        victim->IsDead = k.dead;
        // The eater is held in place by its meal and is not attacking; the other rows have it the
        // other way round.
        attacker->OnAttack = !k.eaterConstrained;
        attacker->IsConstrained = k.eaterConstrained;
        victim->ManageCollision(Hit(PartOf(attacker, "jaw")), victim->source, victim->Rex2,
                                victim->Hit_jaw, victim->Hit_head, victim->Hit_tail);
        EXPECT_EQ(victim->lastHit, k.lastHit);
        EXPECT_NEAR(victim->Health, k.health, 1e-4f);
        engine::Rigidbody* b = victim->body.get();
        // Damping would shrink the velocity within the step, and the -6 from 2 x 3 could not be
        // compared directly.
        b->drag = 0;
        Frames(2);
        EXPECT_NEAR(b->velocity.z, k.expectedVz, 1e-3f);
    }
}

// When the ray finds nothing, the height alone decides: up to and including 0.5 the creature
// counts as standing. posY then holds the negated height, -0.4 at 0.4, whereas at 0.6 it holds the
// height itself.
TEST_F(CreatureBodyTest, RayModeWithoutGroundCountsOnGroundOnlyLow) {
    withGround = false;
    for (auto [height, onGround] : {std::pair{0.4f, true}, {0.5f, true}, {0.6f, false}}) {
        Reset();
        SetUp();
        withGround = false;
        content::LakeCreatureDef def;
        def.position = {0, height, 0};
        SpinosaurusAI* c = Started(One(def));
        c->GetGroundPos(CreatureAI::IkType::LgBiped);
        EXPECT_EQ(c->IsOnGround, onGround) << height;
        EXPECT_NEAR(c->posY, onGround ? -height : height, 1e-5f) << height;
    }
}

// Terrain mode is asked for but only a ground box exists, so the creatures have to find it by ray.
// The second one starts 0.2 above the ground to show that posY is the ground's height and not the
// creature's.
TEST_F(CreatureBodyTest, TerrainModeWithoutTerrainFallsBackToRaysOnce) {
    rayMode = false;
    auto all = World({{}, {.position = {20, 0.2f, 0}}});
    Frames(3);
    for (SpinosaurusAI* c : all) {
        EXPECT_TRUE(c->IsOnGround);
        EXPECT_NEAR(c->posY, 0, 1e-4f) << c->transform()->position().y;  // the ground box
    }
    // Two creatures over three frames give one warning in total, so it is neither repeated per
    // creature nor per frame.
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "terrain mode without an active terrain"), 1);
}

// An AnimSpeed of 0 stops the animator and puts the body to sleep, yet the creature stays active
// and still picks a target. The exact comparison of positions holds because a sleeping body is not
// moved at all.
TEST_F(CreatureBodyTest, StillAnimationSleepsTheBodyButDecisionsGoOn) {
    SpinosaurusAI* c = One();
    c->AnimSpeed = 0;
    Frames(3);
    EXPECT_TRUE(c->body->IsSleeping());
    EXPECT_TRUE(c->IsActive);
    EXPECT_EQ(c->anm->speed, 0);
    EXPECT_TRUE(c->HasTarget());  // the decision step chose something
    const Vector3 at = c->transform()->position();
    Frames(60);
    EXPECT_EQ(c->transform()->position(), at);
}

// A cue sounds when its frame equals currframe and that frame has not sounded yet. The lock
// belongs to the frame and not to the cue: after Step on frame 6, Bite on frame 6 stays silent,
// but on frame 7 it is heard.
TEST_F(CreatureBodyTest, CueSoundsOncePerCycleOnItsFrame) {
    SpinosaurusAI* c = Started(One());
    engine::AudioSource* effects = c->source[1].get();
    c->IsOnGround = true;
    c->currframe = 6;
    // A lastframe of -1 means that no frame has sounded in this cycle; any other start could block
    // the first cue.
    c->lastframe = -1;
    c->PlaySound("Step", 5);  // not its frame
    c->PlaySound("Roar", 6);  // not a cue
    EXPECT_TRUE(effects->history().empty());
    c->PlaySound("Step", 6);
    c->PlaySound("Step", 6);
    c->PlaySound("Bite", 6);  // the frame has sounded
    ASSERT_EQ(effects->history().size(), 1u);
    EXPECT_EQ(effects->history()[0].clip, "Bigstep");
    // The pitch is drawn anew for a sound, so only its range can be checked.
    EXPECT_GE(effects->pitch, 0.75f);
    EXPECT_LE(effects->pitch, 1.25f);
    c->currframe = 7;
    c->PlaySound("Bite", 7);
    EXPECT_EQ(effects->history().size(), 2u);
    // The death cue makes the corpse.
    c->currframe = 12;
    c->PlaySound("Die", 12);
    EXPECT_TRUE(c->IsDead);
    EXPECT_EQ(effects->history().back().clip, "Largestep");
}

// currframe is worked out from the animation's progress, 15 frames to a cycle. One step of 0.02 s
// in a 1.2 s walk is a quarter of a frame, so without the restart several samples in a row could
// read 15.
TEST_F(CreatureBodyTest, FrameCounterRestartsEachCycle) {
    SpinosaurusAI* c = One();
    c->anm->SetInteger("Move", 1);  // the machine stays in the walk
    c->anm->Play("Rex|Walk", 0.0f);
    std::vector<float> frames;
    for (int i = 0; i < 90; ++i) {  // 1.8 s: one and a half cycles of the 1.2 s walk
        c->StatusUpdate();
        frames.push_back(c->currframe);
        // No engine frames run here, so the animator has to be moved on by hand, after the sample;
        // that is why the first sample is 0.
        c->anm->Advance(0.02f);
    }
    EXPECT_EQ(frames.front(), 0);
    EXPECT_EQ(*std::max_element(frames.begin(), frames.end()), 15);
    // After 15 comes 0 with lastframe -1, so cues of the new cycle can sound.
    const auto at15 = std::find(frames.begin(), frames.end(), 15.0f);
    ASSERT_NE(at15 + 1, frames.end());
    EXPECT_LT(*(at15 + 1), 3);
}

// Each animation state sets its own force and flags while it plays. Step1- pushes back, Strafe1-
// pushes towards +x and Strafe1+ towards -x, IdleAtk1 marks an attack and EatA holds the creature
// in place.
TEST_F(CreatureBodyTest, StatesDriveTheBody) {
    // A bare machine: the played state stays.
    auto bare = std::make_shared<engine::AnimatorController>();
    for (const char* s : {"Rex|Walk", "Rex|Run", "Rex|Step1-", "Rex|Strafe1-", "Rex|Strafe1+",
                          "Rex|IdleAtk1", "Rex|EatA", "Rex|Idle1B"})
        bare->AddState(s, 100.0f);
    struct Case {
        const char* state;
        Vector3 push;  // in forces of 48
        bool attack, constrained;
    };
    const Case cases[] = {
        {"Rex|Walk", {0, 0, 1}, false, false},
        {"Rex|Run", {0, 0, 128.0f / 48}, false, false},
        {"Rex|Step1-", {0, 0, -1}, false, false},
        {"Rex|Strafe1-", {25.0f / 48, 0, 0}, false, false},
        {"Rex|Strafe1+", {-25.0f / 48, 0, 0}, false, false},
        {"Rex|IdleAtk1", {}, true, false},
        {"Rex|EatA", {}, false, true},
        {"Rex|Idle1B", {}, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.state);
        Reset();
        SetUp();
        content::LakeCreatureDef def;
        // With the AI on, a decision could change the animation and add a turn or a push of its
        // own to the measured velocity.
        def.useAI = false;
        SpinosaurusAI* c = One(def);
        c->anm->controller = bare;
        c->anm->Play(k.state);
        Frames(2);  // one physics step (of 20 ms) in two frames
        const Vector3 v = c->body->velocity;
        // One step of a force k on a unit mass, damped: k x 0.2 (moveSpeed) x 0.02 x 0.92.
        const float unit = 48 * 0.2f * 0.02f * (1 - 4 * 0.02f);
        EXPECT_NEAR(v.x, k.push.x * unit, 1e-3f);
        EXPECT_NEAR(v.z, k.push.z * unit, 1e-3f);
        EXPECT_EQ(c->OnAttack, k.attack);
        EXPECT_EQ(c->IsConstrained, k.constrained);
    }
}

// ---------------------------------------------------------------- faults mended

TEST_F(CreatureBodyTest, ACreaturePartWithoutItsBodyIsAnObstacle) {
    SpinosaurusAI* c = Started(One());
    // Tagged like a creature, but nothing to fight: a bare collider, then one whose body has no
    // creature AI.
    for (bool withBody : {false, true}) {
        GameObject* stray = GameObject::Create("Statue");
        stray->SetTag("Creature");
        stray->transform()->SetPosition({0, 3, 3});
        auto* col = stray->AddComponent<engine::BoxCollider>();
        if (withBody) stray->AddComponent<engine::Rigidbody>();
        // Both fields are cleared in each pass; otherwise the values from the bare collider would
        // let the second pass succeed without any effect of its own.
        c->avoidTime = 0;
        c->objCOL = nullptr;
        c->ManageCollision(Hit(col), c->source, c->Rex2, c->Hit_jaw, c->Hit_head, c->Hit_tail);
        EXPECT_EQ(c->objCOL.get(), stray) << withBody;
        EXPECT_EQ(c->avoidTime, 45);
        EXPECT_EQ(c->Health, 100);
    }
}

// A creature that lacks a part it needs must stay idle: one warning that names the part, no target
// and no movement over 30 frames, and no crash on the missing piece.
TEST_F(CreatureBodyTest, MissingPartsIdleWithAWarning) {
    struct Case {
        const char* part;
        std::function<void(SpinosaurusAI*)> remove;
    };
    const Case cases[] = {
        {"withers bone",
         [](SpinosaurusAI* c) {
             engine::DestroyImmediate(c->transform()->GetChild(1)->GetChild(0)->gameObject());
         }},
        {"renderer", [](SpinosaurusAI* c) { c->rend.clear(); }},
        {"animator", [](SpinosaurusAI* c) { c->anm = nullptr; }},
        {"two audio sources", [](SpinosaurusAI* c) { c->source.pop_back(); }},
        {"head node", [](SpinosaurusAI* c) { c->Head = nullptr; }},
        {"jaw",
         [](SpinosaurusAI* c) {
             // DestroyImmediate lowers childCount at once, which is what ends this loop; a
             // destruction put off to the end of the frame would leave it running forever.
             while (c->Head->childCount() > 0)
                 engine::DestroyImmediate(c->Head->GetChild(0)->gameObject());
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.part);
        Reset();
        SetUp();
        SpinosaurusAI* c = One();
        // The part is taken away before the first frame, so the creature finds it missing when it
        // starts up and not in the middle of a run.
        k.remove(c);
        const Vector3 at = c->transform()->position();
        Frames(30);
        EXPECT_EQ(log_.Count(engine::LogLevel::Warning, k.part), 1);
        EXPECT_FALSE(c->HasTarget());
        EXPECT_EQ(c->transform()->position(), at);
    }
}

}  // namespace
