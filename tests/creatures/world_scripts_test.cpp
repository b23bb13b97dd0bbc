/*
 * Tests for the flock, sky, weather, trigger and spray scripts, run against live engine objects.
 * Each test builds a small scene and either steps it with Frames (a number of frames) or Run
 * (seconds), or calls a script method directly, then reads back the state the scripts left. The
 * flock tests share a fixture that registers a bird template and then builds a GlobalFlock that
 * loads it, so the template has to exist before MakeFlock runs. Several scenes are wired inside a
 * BuildScope, which stays open until the scripts' fields are set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "creatures/world_scripts.h"
#include "engine_fixture.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/flock.h"
#include "platform/particle_system.h"
#include "platform/physics.h"
#include "platform/quests/quest.h"
#include "platform/random.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/sky.h"
#include "support/quest_listener.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using game::Flock;
using game::GlobalFlock;

using WorldScriptsTest = testing_support::EngineTest;

// Expects 0.02 degrees per frame: the rotation starts at 0, and 50 frames x 0.02 gives 1.0. The
// frames run before the material exists add nothing, and the tolerance absorbs float rounding.
// Once the script is disabled, five more frames must leave the value where it was.
TEST_F(WorldScriptsTest, SkyTurnsBy002AFrame) {
    game::SkyRoatate* sky = GameObject::Create("Sky")->AddComponent<game::SkyRoatate>();
    Frames(3);  // no camera, no skybox: nothing to turn
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    auto* box = cam->AddComponent<engine::Skybox>();
    Frames(2);  // a skybox without material
    box->material = std::make_shared<engine::Material>();
    box->material->SetFloat("_Rotation", 0);
    Frames(50);
    EXPECT_NEAR(box->material->GetFloat("_Rotation"), 1.0f, 1e-4f);
    sky->SetEnabled(false);
    Frames(5);
    EXPECT_NEAR(box->material->GetFloat("_Rotation"), 1.0f, 1e-4f);
}

// A flock of birds over the origin with a trigger of radius 4 inside a flight box of half size
// 10, a resting point to the east, and a player that walks in and out.
class GlobalFlockTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        // The template stands in for a bird prefab. The Animator sits on a child object, so code
        // that wants it has to search the children, as Flies does. The body is kinematic, so it
        // moves through its transform and not through forces.
        engine::Resources::RegisterTemplate("Test/Pigeon", [](GameObject* bird) {
            bird->SetTag("Pigeon");
            auto* c = bird->AddComponent<engine::SphereCollider>();
            c->radius = 0.2f;
            c->isTrigger = true;
            bird->AddComponent<engine::Rigidbody>()->isKinematic = true;
            bird->AddComponent<Flock>();
            GameObject* model = GameObject::Create("Model");
            model->transform()->SetParent(bird->transform(), false);
            model->AddComponent<engine::Animator>();
        });
    }
    // Builds a flock at the origin and returns its GlobalFlock. The scope lasts until the return,
    // so every field is assigned before it closes. The resting point at x = 8 lies inside the box
    // (8 < 10) but outside the trigger (8 > 4), which makes the resting goal distinct from the
    // flock's own centre.
    GlobalFlock* MakeFlock(bool avoidance, int birds = 6) {
        engine::BuildScope scope;
        rest_ = GameObject::Create("Rest");
        rest_->transform()->SetPosition({8, 0, 0});
        GameObject* g = GameObject::Create("Flock");
        auto* trigger = g->AddComponent<engine::SphereCollider>();
        trigger->radius = 4;
        trigger->isTrigger = true;
        auto* takeoff = g->AddComponent<engine::AudioSource>();
        takeoff->playOnAwake = false;
        takeoff->clip = std::make_shared<engine::AudioClip>();
        auto* f = g->AddComponent<GlobalFlock>();
        f->birdPrefab = engine::Resources::Load<GameObject>("Test/Pigeon");
        f->flightLimits = {10, 10, 10};
        f->numBirds = birds;
        f->playerAvoidance = avoidance;
        f->returnPos = rest_->transform();
        return f;
    }
    // Makes a tagged player with a collider and a kinematic body. Tests place it at z = 30, beyond
    // both trigger and box, or at the origin, inside both.
    GameObject* Player(Vector3 at) {
        GameObject* p = GameObject::Create("Player");
        p->SetTag("Player");
        p->transform()->SetPosition(at);
        p->AddComponent<engine::CapsuleCollider>();
        p->AddComponent<engine::Rigidbody>()->isKinematic = true;
        return p;
    }
    static bool Flies(GameObject* bird) {
        return bird->GetComponentInChildren<engine::Animator>()->GetBool("Fly");
    }
    GameObject* rest_ = nullptr;
};

TEST_F(GlobalFlockTest, BirdsAreMadeInsideTheBoxUnderTheFlock) {
    GlobalFlock* f = MakeFlock(true, 38);
    Frames(1);
    ASSERT_EQ(f->allBirds.size(), 38u);
    for (const auto& b : f->allBirds) {
        EXPECT_EQ(b->transform()->parent(), f->transform());
        const Vector3 p = b->transform()->position();  // one frame of flight on
        // The largest absolute coordinate tells whether a point is in a cube around the origin:
        // (3, -10.05, 2) gives 10.05 and passes. The extra 0.1 over the half size of 10 allows for
        // the movement of that one frame. World coordinates serve here because the flock stands at
        // the origin.
        EXPECT_LE(std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}), 10.1f);
    }
    EXPECT_EQ(f->myFlock.get(), f);
    EXPECT_EQ(f->takeoffAud.get(), f->GetComponent<engine::AudioSource>());
    EXPECT_EQ(f->goalPos, Vector3(8, 0, 0));
}

TEST_F(GlobalFlockTest, ThePlayerScattersTheBirdsAndTheGoalRestsWhenHeLeaves) {
    GlobalFlock* f = MakeFlock(true);
    // Scaring the birds is a quest: entry 0 of the flock's messages goes out.
    testing_support::QuestMessageCounter scared("Scare", "Birds");
    testing_support::QuestMessageCounter other("Other", "Entry");
    f->gameObject()->AddComponent<engine::QuestMessageList>()->messages = {{"Scare", "Birds", {}},
                                                                           {"Other", "Entry", {}}};
    Run(5.0);
    EXPECT_EQ(f->goalPos, Vector3(8, 0, 0));  // with avoidance it waits for the player
    // The player first spends two frames outside, so the later move to the origin is an entry seen
    // by the physics step and not a start inside the trigger.
    GameObject* player = Player({0, 0, 30});
    Frames(2);
    player->transform()->SetPosition({0, 0, 0});
    Frames(2);
    EXPECT_TRUE(f->playerAlert);
    EXPECT_EQ(scared.count, 1);
    EXPECT_EQ(other.count, 0);
    // The player has been inside for two frames, yet this counts one scatter: the entry counts,
    // not the stay.
    EXPECT_EQ(f->scatters(), 1);
    EXPECT_TRUE(f->takeoffAud->isPlaying());
    for (const auto& b : f->allBirds)
        EXPECT_TRUE(Flies(b.get()));
    Run(20.0);  // while alert the goal moves around in the box now and then
    EXPECT_NE(f->goalPos, Vector3(8, 0, 0));
    EXPECT_TRUE(f->InFlightBox(f->goalPos));
    player->transform()->SetPosition({0, 0, 30});
    Frames(2);
    EXPECT_FALSE(f->playerAlert);
    EXPECT_EQ(f->goalPos, Vector3(8, 0, 0));
    // Running on after the player has left shows that the goal stays at rest and does not start
    // wandering again.
    Run(5.0);
    EXPECT_EQ(f->goalPos, Vector3(8, 0, 0));
}

TEST_F(GlobalFlockTest, WithoutAvoidanceThePlayerIsIgnoredAndTheGoalWanders) {
    GlobalFlock* f = MakeFlock(false);
    // The player stands in the trigger from the start, so an unset alert comes from the avoidance
    // flag and not from distance.
    Player({0, 0, 0});
    Run(20.0);
    EXPECT_FALSE(f->playerAlert);
    EXPECT_EQ(f->scatters(), 0);
    EXPECT_NE(f->goalPos, Vector3(8, 0, 0));
}

TEST_F(GlobalFlockTest, ABirdComingIntoTheTriggerLands) {
    GlobalFlock* f = MakeFlock(true, 1);
    Frames(1);
    GameObject* bird = f->allBirds[0].get();
    bird->transform()->SetPosition({0, 9, 0});  // outside the trigger, inside the box
    // Calling the handler directly puts the bird in flight without a physics step. The assertion
    // after it matters, because a bird that was not flying would pass the landing check for
    // nothing.
    f->OnTriggerEnter(Player({0, 0, 0})->GetComponent<engine::Collider>());
    ASSERT_TRUE(Flies(bird));
    bird->transform()->SetPosition({0, 1, 0});
    bird->GetComponent<Flock>()->SetEnabled(false);  // hold it there for the physics step
    bird->GetComponent<Flock>()->SetEnabled(true);
    f->OnTriggerEnter(bird->GetComponent<engine::Collider>());
    EXPECT_FALSE(Flies(bird));
    // Landing also switches off the bird's Flock component, not just the animation.
    EXPECT_FALSE(bird->GetComponent<Flock>()->enabled());
}

class FlockBirdTest : public GlobalFlockTest {};

TEST_F(FlockBirdTest, OutsideTheBoxItTurnsBackWithoutTheRules) {
    GlobalFlock* f = MakeFlock(true, 2);
    Frames(1);
    GameObject* bird = f->allBirds[0].get();
    Flock* b = bird->GetComponent<Flock>();
    bird->transform()->SetPosition({0, 0, 15});
    bird->transform()->SetEulerAngles({0, 0, 0});  // facing away from the flock
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        // The bird may get back into the box before the 30 frames are over, so turning and the
        // speed range are checked only while it is outside.
        if (!f->InFlightBox(bird->transform()->position())) {
            EXPECT_TRUE(b->turning);
            EXPECT_GE(b->speed, b->minSpeed);
            EXPECT_LE(b->speed, b->maxSpeed);
        }
    }
    // It turned round towards the flock's centre.
    EXPECT_LT(bird->transform()->forward().z, 0.0f);
}

TEST_F(FlockBirdTest, WithoutNeighboursTheRulesKeepHeadingAndSpeed) {
    GlobalFlock* f = MakeFlock(true, 2);
    Frames(1);
    Flock* b = f->allBirds[0]->GetComponent<Flock>();
    // Opposite corners of the box are about 31 apart (18 on each axis), far beyond the neighbour
    // distance of 5. ApplyRules is called directly, so no frame moves the birds in between, and
    // the untouched speed and rotation can be compared exactly.
    f->allBirds[1]->transform()->SetPosition({9, 9, 9});
    b->transform()->SetPosition({-9, -9, -9});
    b->speed = 3.3f;
    const engine::Quaternion facing = b->transform()->rotation();
    b->ApplyRules();
    EXPECT_EQ(b->speed, 3.3f);
    EXPECT_EQ(b->transform()->rotation(), facing);
    // A neighbour within 5 sets the speed: (0.2 + its speed) / 1.
    f->allBirds[1]->transform()->SetPosition({-9, -9, -6});
    // The neighbour is now 3 away, so (0.2 + 2.0) / 1 = 2.2. The bird's own 3.3 plays no part in
    // the result.
    f->allBirds[1]->GetComponent<Flock>()->speed = 2.0f;
    b->ApplyRules();
    EXPECT_NEAR(b->speed, 2.2f, 1e-5f);
}

TEST_F(FlockBirdTest, ABirdWithoutFlockStaysStill) {
    GameObject* bird = engine::Instantiate(engine::Resources::Load<GameObject>("Test/Pigeon"));
    bird->transform()->SetPosition({1, 2, 3});
    Frames(30);
    EXPECT_EQ(bird->transform()->position(), Vector3(1, 2, 3));
    // One warning over 30 frames: it is not repeated each frame.
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "no GlobalFlock"), 1);
}

TEST_F(WorldScriptsTest, AreaTriggersFollowTheirLayers) {
    const int animal = engine::LayerMask::NameToLayer("Animal");
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->SetActive(false);
    GameObject* area = GameObject::Create("Area");
    auto* active = area->AddComponent<game::ActiveTrigger>();
    active->activeObj = lamp;
    // The field is a bit mask, not a layer index, hence the shift.
    active->tiggerLayer = 1 << animal;
    auto* flock = GameObject::Create("Birds")->AddComponent<engine::FlockController>();
    auto* birds = area->AddComponent<game::BirdsAreaTrigger>();
    birds->flockController = flock;
    birds->tiggerLayer = 1 << animal;

    GameObject* rider = GameObject::Create("Rider");
    GameObject* body = GameObject::Create("Body");
    body->transform()->SetParent(rider->transform());
    auto* col = body->AddComponent<engine::SphereCollider>();
    GameObject* rock = GameObject::Create("Rock");
    auto* other = rock->AddComponent<engine::SphereCollider>();

    // The rock goes first, while the lamp is still off and the target empty, so any wrong reaction
    // would show.
    active->OnTriggerEnter(other);  // not on the layers
    birds->OnTriggerEnter(other);
    EXPECT_FALSE(lamp->activeSelf());
    EXPECT_FALSE(flock->target);
    body->SetLayer(animal);
    active->OnTriggerEnter(col);
    birds->OnTriggerEnter(col);
    EXPECT_TRUE(lamp->activeSelf());
    // The collider is on the child, but the target must be its parent's transform.
    EXPECT_EQ(flock->target.get(), rider->transform());
    active->OnTriggerExit(col);
    birds->OnTriggerExit(col);
    EXPECT_FALSE(lamp->activeSelf());
    EXPECT_FALSE(flock->target);
}

TEST_F(WorldScriptsTest, RainCameraFollowsTheWeather) {
    GameObject* rainCam = GameObject::Create("RainCamera");
    rainCam->SetActive(false);
    engine::SkySystem* sky;
    game::WeatherController* w;
    {
        engine::BuildScope scope;
        sky = GameObject::Create("Sky")->AddComponent<engine::SkySystem>();
        sky->presets = {{"Clear"}, {"LightRain"}, {"rain"}, {"Cloudy"}};
        w = GameObject::Create("Weather")->AddComponent<game::WeatherController>();
        w->RainCamera = rainCam;
    }
    Frames(1);
    EXPECT_TRUE(w->enabled());
    EXPECT_FALSE(rainCam->activeSelf());  // left as set until the first change
    // Only the exact name LightRain turns the camera on; "rain" leaves it off. No frame runs
    // between the change and the check, so the controller must react within SetWeather. The first
    // entry spells out std::pair because the list's element type is deduced from it; the bare
    // braces give none.
    for (auto [preset, on] : {std::pair{"LightRain", true},
                              {"Clear", false},
                              {"rain", false},
                              {"LightRain", true},
                              {"Cloudy", false}}) {
        sky->SetWeather(preset);
        EXPECT_EQ(rainCam->activeSelf(), on) << preset;
    }
}

TEST_F(WorldScriptsTest, WeatherWithoutAnAvailableSkySwitchesOff) {
    // Two rounds: no sky at all, then a sky without presets. Both must leave the controller
    // disabled after one frame.
    for (bool withSky : {false, true}) {
        Reset();
        game::WeatherController* w;
        {
            engine::BuildScope scope;
            if (withSky) GameObject::Create("Sky")->AddComponent<engine::SkySystem>();  // bare
            w = GameObject::Create("Weather")->AddComponent<game::WeatherController>();
        }
        Frames(1);
        EXPECT_FALSE(w->enabled()) << withSky;
    }
}

TEST_F(WorldScriptsTest, SpraySetsItsEmissionRate) {
    GameObject* g = GameObject::Create("Hydrant");
    auto* ps = g->AddComponent<engine::ParticleSystem>();
    auto* spray = g->AddComponent<game::SprayWaterEffect>();
    Frames(1);
    spray->SetEmissionRateOverTime(42);
    EXPECT_EQ(ps->emission.rateOverTime.constant(), 42);
    engine::DestroyImmediate(ps);
    // This passes by returning normally. The pointer ps is dangling by now, so nothing may be read
    // through it.
    spray->SetEmissionRateOverTime(7);  // gone: nothing to set
}

}  // namespace
