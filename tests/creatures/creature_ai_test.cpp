// Needs, decisions and senses of the stand-alone creature AI.
#include <string>
#include <vector>

#include "creature_ai_fixture.h"

namespace {

using creature_testing::CreatureWorldTest;
using engine::GameObject;
using engine::Vector3;
using game::CreatureAI;
using game::SpinosaurusAI;

using CreatureNeedsTest = CreatureWorldTest;

// A zero posTGT means no target, so the test clears it before each AICore call to force a fresh
// decision. The first loop holds the waypoint chance at 100, the second at 0 with a thirsty
// creature that cannot walk, and the last step puts the chance back to 100 for a waypoint whose
// object is gone.
TEST_F(CreatureNeedsTest, WaypointChanceWrapsAndWalkersAloneSeekWater) {
    SpinosaurusAI* c = One();
    GameObject* spot = GameObject::Create("Spot");
    spot->transform()->SetPosition({0, 0, 30});
    c->PathEditor = {{spot, CreatureAI::PathType::Walk, CreatureAI::TargetAction::None, 100}};
    c->nextPath = 1;  // past the end: wraps at the next decision
    // No draws are scripted here, so one decision would prove little: twenty wins out of twenty
    // tell a chance of 100 from one that is merely high.
    for (int i = 0; i < 20; ++i) {
        c->posTGT = Vector3::zero;
        c->AICore(1, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(c->behavior, "ToWaypoint");
        EXPECT_EQ(c->nextPath, 0);
        EXPECT_EQ(c->posTGT, Vector3(0, 0, 30));
        // The decision also grants the step budget, which ExecuteBehavior then uses up one step
        // per call.
        EXPECT_EQ(c->behaviorCount, 4000);
    }
    c->PathEditor[0]._Priority = 0;
    c->Water = 0;  // thirsty, but it cannot walk
    c->CanWalk = false;
    // Both outcomes ruled out here depend on random draws, so a single decision could miss them by
    // luck; hence the 200 tries.
    for (int i = 0; i < 200; ++i) {
        c->posTGT = Vector3::zero;
        c->AICore(1, 0, 0, 0, 0, 0, 0);
        ASSERT_NE(c->behavior, "ToWaypoint");
        ASSERT_NE(c->behavior, "ToWater");
    }
    // A gone waypoint is never chosen.
    c->PathEditor[0]._Priority = 100;
    // The object goes at once, not at the end of a frame, so the very next decision meets an entry
    // that is still in the list at full priority but has no object behind it.
    engine::DestroyImmediate(spot);
    c->posTGT = Vector3::zero;
    c->AICore(1, 0, 0, 0, 0, 0, 0);
    EXPECT_NE(c->behavior, "ToWaypoint");
}

// StatusUpdate counts its calls in loop and changes the needs only when the count wraps. Starting
// from 0, fifty calls bring loop to 50 with Health untouched, and the 51st sets it back to 0 and
// applies one tick.
TEST_F(CreatureNeedsTest, NeedsTickEvery51Steps) {
    struct Case {
        const char* name;
        bool canSwim, canWalk, inWater, onWater;
        int move;
        float health, water, stamina, food;  // before
        float eHealth, eWater, eStamina, eFood;
    };
    // A tick normally adds 0.1 Health, capped at 100: 99.95 becomes 100. Moving costs 0.01 of
    // Food, and on land 0.01 of Water and Stamina too. The wrong element costs 1 Health and 1
    // Stamina: 50 + 0.1 - 1 = 49.1. A swimmer on land also loses 1 Water; once that reaches 0 the
    // 0.1 is taken instead of given: 50 - 0.1 - 1 = 48.9. The amphibian pays the 0.01 of Water and
    // Stamina even when still.
    const Case cases[] = {
        {"healthy regains", false, true, false, false, 0, 99.95f, 50, 50, 50, 100, 50, 50, 50},
        {"walking", false, true, false, false, 1, 50, 50, 50, 50, 50.1f, 49.99f, 49.99f, 49.99f},
        {"non-swimmer in water", false, true, true, false, 0, 50, 50, 50, 50, 49.1f, 50, 49, 50},
        {"swimmer on land", true, false, false, false, 0, 50, 1, 50, 50, 48.9f, 0, 49, 50},
        {"swimmer in water", true, false, true, false, 1, 50, 50, 50, 50, 50.1f, 51, 51, 49.99f},
        {"amphibian on land", true, true, false, false, 0, 50, 50, 50, 50, 50.1f, 49.99f, 49.99f,
         50},
    };
    // One creature serves all rows, so each row has to set every field that the tick reads or
    // changes; a field left out would carry over from the row before.
    SpinosaurusAI* c = One();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c->CanSwim = k.canSwim;
        c->CanWalk = k.canWalk;
        c->IsInWater = k.inWater;
        c->IsOnWater = k.onWater;
        c->anm->SetInteger("Move", k.move);
        c->Health = k.health;
        c->Water = k.water;
        c->Stamina = k.stamina;
        c->Food = k.food;
        c->loop = 0;
        for (int i = 0; i < 50; ++i)
            c->StatusUpdate();
        ASSERT_EQ(c->loop, 50);
        EXPECT_EQ(c->Health, k.health);  // no tick yet
        c->StatusUpdate();
        EXPECT_EQ(c->loop, 0);
        // The smallest change in the table is 0.01, a hundred times this tolerance, so a missing
        // tick cost cannot slip through.
        EXPECT_NEAR(c->Health, k.eHealth, 1e-4f);
        EXPECT_NEAR(c->Water, k.eWater, 1e-4f);
        EXPECT_NEAR(c->Stamina, k.eStamina, 1e-4f);
        EXPECT_NEAR(c->Food, k.eFood, 1e-4f);
    }
}

// A dead creature counts behaviorCount down below 0 until TimeAfterDead steps have passed. The two
// lifetimes run through the same steps: 10000 removes the corpse at the 10001st active step, while
// 0 still keeps it there, both in the manager's list and as an object.
TEST_F(CreatureNeedsTest, CorpseCountdownCountsOnlyActiveSteps) {
    for (int lifetime : {0, 10000}) {
        SCOPED_TRACE(lifetime);
        // World copies this flag into the manager it builds, so it has to be set before One is
        // called. Out of real-time mode a creature can freeze when it is far away and unseen.
        realtime = false;
        Reset();
        SetUp();
        SpinosaurusAI* c = One();
        // The Ref turns false when its object is destroyed, which lets the last check ask about a
        // creature that may no longer exist. The raw pointer c must not be used after that frame.
        engine::Ref<GameObject> corpse(c->gameObject());
        manager->TimeAfterDead = lifetime;
        c->Health = 0;
        c->behaviorCount = 300;  // a positive budget is dropped first
        GameObject* cam = manager->gameObject();
        // Far from the camera and unseen: frozen steps do not count.
        cam->transform()->SetPosition({0, 0, 500});
        for (int i = 0; i < 500; ++i)
            c->StatusUpdate();
        EXPECT_FALSE(c->IsActive);
        // The untouched 300 is the proof that none of the 500 frozen steps reached the countdown.
        EXPECT_EQ(c->behaviorCount, 300);
        cam->transform()->SetPosition({0, 0, -30});
        for (int i = 0; i < 10000; ++i)
            c->StatusUpdate();
        EXPECT_TRUE(c->IsActive);
        EXPECT_EQ(c->behavior, "Dead");
        EXPECT_EQ(c->Water + c->Food + c->Stamina, 0);
        ASSERT_FALSE(c->gameObject()->isMarkedForDestroy());
        c->StatusUpdate();  // the 10001st step from a count of 0 (outside a frame: at once)
        EXPECT_EQ(manager->creaturesList.size(), lifetime != 0 ? 0u : 1u);
        Frames(1);
        EXPECT_EQ(static_cast<bool>(corpse), lifetime == 0);
    }
}

// The manager takes its list once, when it wakes, and keeps it: a tagged object without the AI is
// left out and removed, and a creature built later is not added.
TEST_F(CreatureNeedsTest, OnlyCreaturesAtStartAreListedAndClonesGo) {
    // World runs this function before it builds the creatures, so the stray exists first and would
    // take the first place in the list if the tag alone decided.
    auto creatures = World({{}, {}}, [] {
        GameObject* stray = GameObject::Create("Spinosaurus (Clone)");
        stray->SetTag("Creature");
    });
    ASSERT_EQ(manager->creaturesList.size(), 2u);
    EXPECT_EQ(manager->creaturesList[0].get(), creatures[0]->gameObject());
    Frames(1);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Creature").size() == 2u);
    {
        engine::BuildScope scope;
        content::BuildLakeCreature({});
    }
    EXPECT_EQ(manager->creaturesList.size(), 2u);
    // Layers became masks; the water layer stays a number.
    EXPECT_EQ(manager->walkableLayer, 1 << 10);
    // World does not set treeLayer, so this mask comes from the manager's own default of 9,
    // whereas the walk layer was given as 10.
    EXPECT_EQ(manager->treeLayer, 1 << 9);
    EXPECT_EQ(manager->waterLayer, 4);
}

TEST_F(CreatureNeedsTest, TurnWrapsIntoOneCircle) {
    SpinosaurusAI* c = One();
    // Values outside the circle jump to its near end instead of wrapping by the remainder: 400
    // gives 0 and not 40, and -0.5 gives 359.9999 and not 359.5. A value inside, such as 180, is
    // left as it is.
    for (auto [in, out] :
         {std::pair{360.0f, 0.0f}, {400.0f, 0.0f}, {-0.5f, 359.9999f}, {180.0f, 180.0f}}) {
        c->anm->SetFloat("Turn", in);
        c->StatusUpdate();
        EXPECT_FLOAT_EQ(c->anm->GetFloat("Turn"), out) << in;
    }
}

// ---------------------------------------------------------------- senses

using CreatureSensesTest = CreatureWorldTest;

// FindWater tries rings whose radius grows by the withers size and takes the first point that has
// water with a reachable bottom and a free line to it. Headings count from north, which is +z, so
// on one ring (0, 0, 5) is met before (5, 0, 0).
TEST_F(CreatureSensesTest, FindWaterTakesTheNearestRingThenTheSmallestHeading) {
    // The creature stands at the origin, withers 2.5: rings at 2.5, 5, 7.5, 10, ...
    struct Case {
        const char* name;
        std::function<void()> build;
        Vector3 expected;  // zero: none
    };
    // The pool's box reaches from y -1.5 to 0.5, and the search returns a point on its top, hence
    // the 0.5 in the expected heights. Over ground at 0 the water is half a metre deep.
    const auto shallow = [](Vector3 c) { Pool(c, {1, 2, 1}, 0.5f); };
    const auto ground = [] { Box("Ground", {0, -0.5f, 0}, {100, 1, 100}, 10); };
    // This ground ends at x = 1.5, so the pool at x = 5 lies over the deep floor alone. That
    // floor's top is at -5, which makes the water there 5.5 deep and rules the nearer pool out.
    const auto groundWest = [] { Box("Ground", {-48.5f, -0.5f, 0}, {100, 1, 100}, 10); };
    const Case cases[] = {
        {"nearer ring wins",
         [&] {
             ground(), shallow({5, 0, 0}), shallow({0, 0, 10});
         },
         {5, 0.5f, 0}},
        {"same ring: north first",
         [&] {
             ground(), shallow({5, 0, 0}), shallow({0, 0, 5});
         },
         {0, 0.5f, 5}},
        {"bottom out of reach",
         [&] {
             groundWest();
             Box("Deep floor", {5, -5.5f, 0}, {4, 1, 4}, 10);
             shallow({5, 0, 0});
             shallow({0, 0, 10});
         },
         {0, 0.5f, 10}},
        {"behind a wall",
         [&] {
             ground();
             Box("Wall", {3.5f, 3, 0}, {0.5f, 6, 6});
             shallow({5, 0, 0});
             shallow({0, 0, 10});
         },
         {0, 0.5f, 10}},
        {"none", ground, Vector3::zero},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Reset();
        SetUp();
        // Each case lays its own ground; the fixture's wide box would put a shallow bottom under
        // the pool that is meant to be too deep.
        withGround = false;
        SpinosaurusAI* c = World({{}}, k.build)[0];
        ASSERT_NEAR(c->withersSize, 2.5f, 1e-4f);
        // A failed search clears posTGT but must leave the behaviour as it was, and this known
        // value makes that visible.
        c->behavior = "ToPath";
        c->FindWater();
        EXPECT_EQ(c->posTGT, k.expected);
        EXPECT_EQ(c->behavior, k.expected == Vector3::zero ? "ToPath" : "ToWater");
    }
}

// The withers size is the step from ring to ring, so 0 or a negative size would never carry the
// search outward and 200 is too large a step. In these cases FindWater has to give up at once with
// no target, not loop.
TEST_F(CreatureSensesTest, WithersOutOfRangeSearchesNothing) {
    for (float withers : {200.0f, 0.0f, -1.0f}) {
        SCOPED_TRACE(withers);
        Reset();
        SetUp();
        SpinosaurusAI* c = World({{}}, [] { Pool({5, 0, 0}, {20, 2, 20}, 0.5f); })[0];
        c->withersSize = withers;
        // A target other than zero beforehand shows that FindWater itself clears it.
        c->posTGT = {1, 2, 3};
        c->FindWater();  // ends, whatever the withers
        EXPECT_EQ(c->posTGT, Vector3::zero);
        // Thirst then ends in a wander in the same decision.
        c->Water = 0;
        engine::Random::Source().Script({0.5f});  // thirst draw 37 > 0
        c->AICore(1, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(c->behavior, "ToPath");
    }
}

// The grazer looks at a two by two block of detail cells near its position. One cell of the map
// holds grass in each case: three cells inside the block must be found, and one just past it and
// one just before it must not.
TEST_F(CreatureSensesTest, GrazerReadsTheFourCellsBehindIt) {
    // 100 m terrain, 101 samples: cells of 100/101 m. At x = z = 50.3 the cells tried are
    // rows 48.80 and 49.80, columns 48.80 and 49.80 (truncated to 48 and 49).
    struct Case {
        int x, z;  // the grass cell
        bool found;
        Vector3 at;  // untruncated (u, v) back in metres
    };
    const float r = 101.0f, step = 100.0f / r;
    // At 50.3 m the sample position is 50.803, and two less is 48.803, so the cells read are 48
    // and 49. Turned back into metres, 48.803 gives about 48.32 and 49.803 about 49.31.
    const float u0 = 50.3f / 100.0f * r - 2.0f;
    const Case cases[] = {
        {48, 48, true, {u0 * step, 0, u0 * step}},
        {49, 48, true, {(u0 + 1) * step, 0, u0 * step}},
        {48, 49, true, {u0 * step, 0, (u0 + 1) * step}},
        {50, 48, false, {}},
        {47, 47, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.x * 100 + k.z);
        Reset();
        SetUp();
        withGround = false;
        // The grass is read from terrain data, so this test needs terrain mode and a terrain in
        // place of the ground box.
        rayMode = false;
        content::LakeCreatureDef def = Herbivore({50.3f, 0, 50.3f});
        SpinosaurusAI* c = World({def}, [&] {
            auto data = std::make_shared<engine::TerrainData>();
            data->SetHeightmapResolution(101);
            data->SetSize({100, 10, 100});
            engine::DetailLayer grass;
            grass.name = "Grass";
            grass.Resize(101);
            grass.Set(k.x, k.z, 1.0f);
            data->detailLayers.push_back(grass);
            GameObject* t = GameObject::Create("Terrain");
            t->AddComponent<engine::Terrain>()->terrainData = data;
            t->AddComponent<engine::TerrainCollider>();
        })[0];
        EXPECT_EQ(c->FindFood(), k.found);
        if (k.found) {
            EXPECT_EQ(c->behavior, "ToFood");
            // The target keeps the fraction that was cut off to choose the cell. The tolerance
            // tells the two apart: cell 48 itself starts at about 47.52 m, 0.8 m short of the
            // expected point.
            EXPECT_NEAR((c->posTGT - k.at).magnitude(), 0, 1e-3f);
        } else {
            EXPECT_EQ(c->posTGT, Vector3::zero);
        }
    }
}

// FindPrey goes through the creatures in list order, not by distance. A carnivore is only a
// provisional choice that a later candidate replaces, while a herbivore is final. Size and kind
// limit the choice until Food is 0; then its own kind and larger carnivores will do as well.
TEST_F(CreatureSensesTest, PreyChoices) {
    struct Other {
        const char* species;
        bool herbivorous;
        float withers;
    };
    struct Case {
        const char* name;
        float food;
        std::vector<Other> others;
        int expected;  // index among others, -1: none
    };
    const Case cases[] = {
        {"smaller carnivore of another kind", 50, {{"Raptor", false, 1}}, 0},
        {"a herbivore replaces it", 50, {{"Raptor", false, 1}, {"Iguanodon", true, 2}}, 1},
        {"a later carnivore replaces it", 50, {{"Raptor", false, 1}, {"Dilo", false, 2}}, 1},
        {"the herbivore ends the scan", 50, {{"Iguanodon", true, 2}, {"Raptor", false, 1}}, 0},
        {"too big", 50, {{"Brachio", true, 8}}, -1},
        {"own kind when starving", 0, {{"Spinosaurus", false, 2.5f}}, 0},
        {"own kind when fed", 10, {{"Spinosaurus", false, 2.5f}}, -1},
        {"larger carnivore when starving", 0, {{"Giga", false, 7}}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Reset();
        SetUp();
        std::vector<content::LakeCreatureDef> defs = {Carnivore({0, 0, 0}, k.food)};
        // The others stand at 20, 40 and so on, so the later candidate is also the farther one;
        // picking it shows that nearness does not decide.
        float x = 20;
        for (const Other& o : k.others) {
            content::LakeCreatureDef s;
            s.species = o.species;
            s.herbivorous = o.herbivorous;
            s.withers = o.withers;
            s.position = {x, 0, 0};
            x += 20;
            defs.push_back(s);
        }
        auto all = World(defs);
        SpinosaurusAI* hunter = all[0];
        hunter->FindPrey();
        if (k.expected < 0) {
            EXPECT_FALSE(hunter->HasTarget());
            continue;
        }
        // The hunter is the first entry of defs, which shifts the others by one. The -1 of a case
        // without prey has left the loop before this index is formed.
        SpinosaurusAI* prey = all[static_cast<std::size_t>(k.expected) + 1];
        EXPECT_EQ(hunter->behavior, "ToHunt");
        EXPECT_EQ(hunter->objTGT.get(), prey->gameObject());
        EXPECT_EQ(hunter->posTGT, prey->CenterOfMass());
    }
}

// Whether another creature is an enemy depends on its current behaviour, and for an attacker also
// on whether it is the one being hunted. A count of 1000 marks a herbivore's fresh reaction; 7
// means the old budget was kept, as it is even when the carnivore turns to Battle.
TEST_F(CreatureSensesTest, FindEnemy) {
    struct Case {
        const char* name;
        bool herbivore, canAttack;
        const char* own;  // behaviour before
        const char* hunter;
        bool huntsMe;
        const char* expected;
        float count;
    };
    const Case cases[] = {
        {"herbivore flees a hunter", true, false, "ToHerd", "ToHunt", false, "ToFlee", 1000},
        {"an attacker stands its ground", true, true, "ToHerd", "Hunt", true, "Battle", 1000},
        {"but not for another's hunter", true, true, "ToHerd", "Hunt", false, "ToFlee", 1000},
        {"a herd mate is no enemy", true, false, "ToHerd", "ToPath", true, "ToHerd", 7},
        {"fleeing is not interrupted", true, false, "ToFlee", "ToHunt", true, "ToFlee", 7},
        {"nor fighting", true, false, "Battle", "ToHunt", true, "Battle", 7},
        {"nor approaching", true, false, "ToTarget", "ToHunt", true, "ToTarget", 7},
        {"nor hunting", false, true, "Hunt", "Battle", true, "Hunt", 7},
        {"carnivore fights a battling carnivore", false, true, "ToPath", "Battle", true, "Battle",
         7},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Reset();
        SetUp();
        content::LakeCreatureDef me = k.herbivore ? Herbivore({0, 0, 0}) : Carnivore({0, 0, 0});
        me.canAttack = k.canAttack;
        content::LakeCreatureDef other = Carnivore({20, 0, 0});
        other.species = "Giga";
        auto all = World({me, other});
        SpinosaurusAI* c = all[0];
        SpinosaurusAI* enemy = all[1];
        enemy->behavior = k.hunter;
        enemy->objTGT = k.huntsMe ? c->gameObject() : nullptr;
        c->behavior = k.own;
        c->behaviorCount = 7;
        // With loop away from 0 the same scene has to leave the behaviour alone, so the scan runs
        // once per needs cycle and not at each step.
        c->loop = 1;
        c->FindEnemy();
        EXPECT_EQ(c->behavior, k.own);  // only at a needs tick
        c->loop = 0;
        c->FindEnemy();
        EXPECT_EQ(c->behavior, k.expected);
        EXPECT_EQ(c->behaviorCount, k.count);
    }
}

// Each failed try widens the spread by 5 degrees, so later tries look farther to the sides. A
// fleeing creature keeps its old point meanwhile, but only until the spread has passed a full
// circle; then that point is dropped too.
TEST_F(CreatureSensesTest, FailedPathWidensTheSpreadAndKeepsAFlightPoint) {
    // Walled in: no wander point has a line of sight.
    SpinosaurusAI* c = World({{}}, [] {
        Box("N", {0, 3, 3}, {20, 6, 1});
        Box("S", {0, 3, -3}, {20, 6, 1});
        Box("E", {3, 3, 0}, {1, 6, 20});
        Box("W", {-3, 3, 0}, {1, 6, 20});
    })[0];
    const Vector3 flight(7, 0, 7);
    c->posTGT = flight;
    c->FindPath(true);  // fleeing keeps its point
    EXPECT_EQ(c->posTGT, flight);
    EXPECT_EQ(c->angleAdd, 5);
    // A creature in motion is needed to see that a failed wander also stops it.
    c->anm->SetInteger("Move", 2);
    c->FindPath(false);
    EXPECT_EQ(c->posTGT, Vector3::zero);
    EXPECT_EQ(c->angleAdd, 10);
    EXPECT_EQ(c->anm->GetInteger("Move"), 0);
    c->angleAdd = 361;  // past a full circle it starts again
    c->posTGT = flight;
    c->FindPath(true);
    EXPECT_EQ(c->angleAdd, 0);
    EXPECT_EQ(c->posTGT, Vector3::zero);
}

// The two scripted draws are used in order, heading first. A middle draw of 0.5 means straight
// ahead and the middle distance: with a boxscale z of 3 the point lies 21 m along +z. Success
// leaves the spread at 0.
TEST_F(CreatureSensesTest, WanderPointLandsOnTheGroundAhead) {
    SpinosaurusAI* c = One();
    engine::Random::Source().Script({0.5f, 0.5f});  // heading +0, distance 7 x boxscale z
    c->FindPath(false);
    EXPECT_NEAR((c->posTGT - Vector3(0, 0, 7 * c->boxscale.z)).magnitude(), 0, 1e-3f);
    EXPECT_EQ(c->angleAdd, 0);
}

// The distance decides what an enemy means: at 60 an attacker approaches and others ignore it, at
// 40 an attacker fights and others flee. A maxRange above 0 limits the entry, so 30 rules out a
// target at 40, while 0 sets no limit.
TEST_F(CreatureSensesTest, CustomTargets) {
    struct Case {
        const char* name;
        CreatureAI::TargetType type;
        bool canAttack;
        float distance;
        int maxRange;
        const char* expected;  // "" : skipped
    };
    using TT = CreatureAI::TargetType;
    const Case cases[] = {
        {"far enemy is approached", TT::Enemy, true, 60, 0, "ToTarget"},
        {"near enemy is fought", TT::Enemy, true, 40, 0, "Battle"},
        {"near enemy is fled", TT::Enemy, false, 40, 0, "ToFlee"},
        {"far enemy is left alone", TT::Enemy, false, 60, 0, ""},
        {"out of its range", TT::Enemy, true, 40, 30, ""},
        {"friend is followed", TT::Friend, false, 60, 0, "ToFriend"},
        {"too near a friend", TT::Friend, false, 20, 0, ""},  // 10 x boxscale z = 30
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Reset();
        SetUp();
        content::LakeCreatureDef def;
        def.canAttack = k.canAttack;
        SpinosaurusAI* c = One(def);
        GameObject* gone = GameObject::Create("Gone");
        GameObject* target = GameObject::Create("Target");
        target->transform()->SetPosition({0, 0, k.distance});
        // The entry that will be gone comes first, so the search must drop it and still go on to
        // the second entry in the same call.
        c->TargetEditor = {{gone, TT::Enemy, 0}, {target, k.type, k.maxRange}};
        engine::DestroyImmediate(gone);
        c->behavior = "ToPath";
        c->loop = 0;
        const bool acted = c->FindCustomTarget();
        EXPECT_EQ(c->TargetEditor.size(), 1u);  // the gone entry was dropped
        EXPECT_EQ(acted, std::string(k.expected) != "");
        if (acted) {
            EXPECT_EQ(c->behavior, k.expected);
            EXPECT_EQ(c->objTGT.get(), target);
        } else {
            EXPECT_EQ(c->behavior, "ToPath");
        }
    }
}

}  // namespace
