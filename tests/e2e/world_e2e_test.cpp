// The living world in map 1's real game scene.
#include <algorithm>
#include <set>
#include <string>

#include "core/player.h"
#include "creatures/creature_ai.h"
#include "creatures/scene_animals.h"
#include "creatures/world_scripts.h"
#include "game_scene_fixture.h"
#include "platform/animal/animal_controller.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/sky.h"
#include "support/quest_listener.h"

namespace {

using engine::GameObject;
using engine::Vector3;

using WorldE2E = testing_support::GameSceneTest;

TEST_F(WorldE2E, TheThirstyGrazerWalksToTheLakeAndDrinksItsFill) {
    BootInto(1);
    auto* manager = engine::FindObjectOfType<game::ManagerAI>();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->creaturesList.size(), 4u);
    game::CreatureAI* thirsty = nullptr;
    // The animal is picked by its state, not by name or index: one that starts with Water below
    // 50.
    for (const auto& g : manager->creaturesList) {
        auto* c = g->GetComponent<game::CreatureAI>();
        if (c->Water < 50) thirsty = c;
    }
    ASSERT_NE(thirsty, nullptr);
    ASSERT_TRUE(thirsty->Herbivorous);
    const Vector3 start = thirsty->transform()->position();
    // Behaviours are sampled after each frame, since a single look at the end would miss the walk
    // that came before the drinking.
    std::set<std::string> did;
    float most = 0;
    // The limit is 60 * 180 = 10,800 frames, three minutes at 1/60 s, and the loop leaves early
    // once the animal is full. The peak is kept so that the result does not hang on the last
    // sample.
    for (int i = 0; i < 60 * 180 && most < 100; ++i) {
        Frames(1);
        did.insert(std::string(thirsty->behavior.str()));
        most = std::max(most, thirsty->Water);
    }
    EXPECT_TRUE(did.count("ToWater") && did.count("Water")) << ::testing::PrintToString(did);
    // Exact equality also catches overshoot: a drink that carried Water past 100 would end the
    // loop but fail here.
    EXPECT_EQ(most, 100.0f);
    EXPECT_GT(Vector3::Distance(thirsty->transform()->position(), start), 5.0f);
    // It drank at the water's edge.
    EXPECT_LT(std::fabs(thirsty->transform()->position().y - thirsty->waterY), 3.0f);
}

TEST_F(WorldE2E, TheFlockScattersAsThePlayerWalksInAndRestsWhenHeLeaves) {
    BootInto(1);
    auto* flock = engine::FindObjectOfType<game::GlobalFlock>();
    ASSERT_NE(flock, nullptr);
    Frames(60);
    ASSERT_EQ(flock->allBirds.size(), 38u);
    EXPECT_EQ(flock->goalPos, flock->returnPos->position());
    // The counter has to exist before the player moves in, or the message would be sent with
    // nobody counting.
    testing_support::QuestMessageCounter scared("Scare", "Birds");
    engine::AnimalController* animal = game::Player::Instance->mAnimal.get();
    // The starting position is kept so the player can be put back outside the flock's reach later.
    const Vector3 away = animal->transform()->position();
    animal->Teleport(flock->transform()->position());
    Frames(3);
    EXPECT_TRUE(flock->playerAlert);
    // Three frames pass with the player inside, yet one scatter is counted: it answers his
    // arrival, not his presence in a frame.
    EXPECT_EQ(flock->scatters(), 1);
    EXPECT_EQ(scared.count, 1);  // its quest message
    for (const auto& bird : flock->allBirds)
        EXPECT_TRUE(bird->GetComponentInChildren<engine::Animator>()->GetBool("Fly"));
    animal->Teleport(away);
    Frames(3);
    EXPECT_FALSE(flock->playerAlert);
    EXPECT_EQ(flock->goalPos, flock->returnPos->position());
}

TEST_F(WorldE2E, SceneAnimalsAppearInViewAndHideOutOfIt) {
    BootInto(1);
    auto* group = engine::FindObjectOfType<game::SpawnAnimals>();
    ASSERT_NE(group, nullptr);
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    cam->SetEnabled(false);  // the follow camera would turn it back: a still camera looks
    // A second camera tagged MainCamera takes over from the disabled one, and the test alone turns
    // it.
    GameObject* eye = GameObject::Create("Eye");
    eye->SetTag("MainCamera");
    eye->AddComponent<engine::Camera>();
    const Vector3 at = group->transform()->position();
    // The eye stands 30 units before the group on z and 5 above it, looking straight at it.
    eye->transform()->SetPosition(at + Vector3(0, 5, -30));
    eye->transform()->LookAt(at);
    Frames(2);
    ASSERT_EQ(group->_SpawnedObjects.size(), 4u);
    EXPECT_EQ(group->created(), 4);
    // The eye is at z -30 relative to the group, so a target at z -100 makes it look along
    // negative z, with the group behind it.
    eye->transform()->LookAt(at + Vector3(0, 0, -100));  // turned away
    Frames(2);
    for (const auto& a : group->_SpawnedObjects)
        EXPECT_FALSE(a->activeSelf());
    eye->transform()->LookAt(at);
    Frames(2);
    for (const auto& a : group->_SpawnedObjects)
        EXPECT_TRUE(a->activeSelf());
    // Still four after hiding and showing: the same objects are switched off and on, not created
    // again.
    EXPECT_EQ(group->created(), 4);
}

TEST_F(WorldE2E, TheRainCameraFollowsTheWeather) {
    BootInto(1);
    engine::SkySystem* sky = engine::SkySystem::instance.get();
    ASSERT_NE(sky, nullptr);
    auto* weather = engine::FindObjectOfType<game::WeatherController>();
    ASSERT_NE(weather, nullptr);
    engine::GameObject* rain = weather->RainCamera.get();
    ASSERT_NE(rain, nullptr);
    EXPECT_FALSE(rain->activeSelf());
    EXPECT_EQ(sky->currentWeather()->name, "Clear");
    // The sky starts at Clear, so these four changes bring it round to Clear again.
    const std::string order[] = {"Rain", "Cloudy", "LightRain", "Clear"};
    for (const std::string& next : order) {
        // Steps of 50,000 us make 1,200 frames of each minute instead of 3,600. The weather is
        // expected to have moved on one entry after each minute.
        Run(60.0, 50000);  // 20 frames a second
        ASSERT_EQ(sky->currentWeather()->name, next);
        // The search matches both "Rain" and "LightRain", so the rain camera must be on for either
        // and off for Cloudy and Clear.
        EXPECT_EQ(rain->activeSelf(), next.find("Rain") != std::string::npos) << next;
    }
    // The sky turned 0.02 a frame all the while.
    const auto* box = engine::Camera::main()->GetComponent<engine::Skybox>();
    // Four minutes are 240 s at 20 frames a second, or 4,800 frames, and 4,800 * 0.02 = 96. The
    // tolerance is one percent, 0.96, which is 48 frames' worth of turning.
    EXPECT_NEAR(box->material->GetFloat("_Rotation"), 0.02f * 240 * 20, 0.02f * 240 * 20 * 0.01f);
}

}  // namespace
