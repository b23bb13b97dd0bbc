/*
 * Checks a spawner that creates animals when it comes into view, and the action component that
 * makes such an animal chase, flee, take hits and die. The spawner keeps a list of its animals,
 * and each of them points back to it, so an animal that is removed can leave the list. Most tests
 * call the view, physics and hit handlers directly to control the moment; one goes through a real
 * camera instead. The order of steps matters where an object is destroyed, as the list changes at
 * once and the object goes a frame later.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "creatures/scene_animals.h"
#include "engine_fixture.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/terrain.h"
#include "platform/time.h"
#include "platform/ui/messages.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using game::SceneWildAnimalAction;
using game::SpawnAnimals;
using State = SceneWildAnimalAction::State;

// Flat open ground ("Plane", 100 m square from the origin, with a nav mesh) and an animal
// template: action, path agent, animator.
class SceneAnimalsTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        // Holds back waking until the ground has its height data, collider and nav mesh surface
        // together.
        engine::BuildScope scope;
        GameObject* ground = GameObject::Create("Terrain");
        ground->SetTag("Plane");
        auto data = std::make_shared<engine::TerrainData>();
        data->SetHeightmapResolution(33);
        data->SetSize({100, 10, 100});
        ground->AddComponent<engine::Terrain>()->terrainData = data;
        ground->AddComponent<engine::TerrainCollider>();
        ground->AddComponent<engine::NavMeshSurface>();
        // The animator and the agent are added before the action, which uses both through its anim
        // and agent fields.
        engine::Resources::RegisterTemplate("Test/Fawn", [](GameObject* root) {
            root->AddComponent<engine::Animator>();
            root->AddComponent<engine::NavMeshAgent>();
            root->AddComponent<SceneWildAnimalAction>();
        });
        // This is the template itself. Tests work on copies of it, made by Animal() or by a
        // spawner.
        fawn_ = engine::Resources::Load<GameObject>("Test/Fawn");
    }

    SceneWildAnimalAction* Animal(Vector3 at) {
        GameObject* g = engine::Instantiate(fawn_, at, engine::Quaternion::identity);
        return g->GetComponent<SceneWildAnimalAction>();
    }

    // Builds a spawner under a parent of its own, since the created animals are expected to become
    // its siblings. It stands 2 m above the ground, which lets a test tell the spawner's height
    // from the ground's.
    SpawnAnimals* Spawner(int maxAnimals, bool group) {
        engine::BuildScope scope;
        GameObject* parent = GameObject::Create("Animals");
        GameObject* g = GameObject::Create("Spawner");
        g->transform()->SetParent(parent->transform());
        g->transform()->SetPosition({50, 2, 50});
        // Gives the spawner something a camera can see; without a renderer it would get no
        // visibility calls from the engine.
        renderer_ = g->AddComponent<engine::MeshRenderer>();
        auto* s = g->AddComponent<SpawnAnimals>();
        s->objectToSpawn = {fawn_};
        s->spawnRadius = 4;
        s->maxAnimals = maxAnimals;
        s->enableGroupSpawning = group;
        return s;
    }

    GameObject* fawn_ = nullptr;
    engine::Renderer* renderer_ = nullptr;
};

// With groups on, one view creates maxAnimals animals, here 4. With groups off it creates a single
// one, although maxAnimals is still 4.
TEST_F(SceneAnimalsTest, CreatesOnFirstViewAroundItself) {
    for (bool group : {true, false}) {
        SCOPED_TRACE(group);
        SpawnAnimals* s = Spawner(4, group);
        s->OnBecameVisible();
        ASSERT_EQ(s->_SpawnedObjects.size(), group ? 4u : 1u);
        for (const auto& g : s->_SpawnedObjects) {
            // Placed at the spawner's own height; its path agent then stands it on the mesh.
            const Vector3 p = g->transform()->position();
            // Heights are flattened to 0 on both sides, so this is the distance along the ground,
            // which may reach the spawn radius of 4.
            EXPECT_LE(Vector3::Distance({p.x, 0, p.z}, {50, 0, 50}), 4.0f + 1e-4f);
            EXPECT_EQ(g->transform()->parent(), s->transform()->parent());
            EXPECT_EQ(g->GetComponent<SceneWildAnimalAction>()->spawn.get(), s);
            EXPECT_NEAR(g->transform()->eulerAngles().x, 0, 1e-3f);
        }
        EXPECT_EQ(s->_PositionToSpawn.y, 2.0f);
        s->OnBecameVisible();  // not again
        EXPECT_EQ(s->_SpawnedObjects.size(), group ? 4u : 1u);
    }
    // A spawner without templates must come through its first view with an empty list.
    SpawnAnimals* empty = Spawner(4, true);
    empty->objectToSpawn.clear();
    empty->OnBecameVisible();
    EXPECT_TRUE(empty->_SpawnedObjects.empty());
}

TEST_F(SceneAnimalsTest, OutOfViewClearsTheDeadAndHidesTheRest) {
    SpawnAnimals* s = Spawner(4, true);
    s->OnBecameVisible();
    // A copy of the handles, because the spawner's own list is about to shrink. A handle reads as
    // false once its object is destroyed.
    std::vector<engine::Ref<GameObject>> animals = s->_SpawnedObjects;
    animals[1]->GetComponent<SceneWildAnimalAction>()->Death = true;
    animals[3]->GetComponent<SceneWildAnimalAction>()->Death = true;
    s->OnBecameInvisible();
    // The two dead animals leave the list at once, while their objects need the frame below to go.
    EXPECT_EQ(s->_SpawnedObjects.size(), 2u);
    EXPECT_FALSE(animals[0]->activeSelf());
    EXPECT_FALSE(animals[2]->activeSelf());
    Frames(1);
    EXPECT_FALSE(animals[1]);
    EXPECT_FALSE(animals[3]);
    s->OnBecameVisible();
    EXPECT_EQ(s->_SpawnedObjects.size(), 2u);  // shown again, none created
    EXPECT_TRUE(animals[0]->activeSelf());
    EXPECT_TRUE(animals[2]->activeSelf());
    // Without hiding, nothing changes out of view.
    s->HideInvisible = false;
    // The animals were shown just before this call, so they have to be still active after it.
    s->OnBecameInvisible();
    EXPECT_TRUE(animals[0]->activeSelf());
}

TEST_F(SceneAnimalsTest, TheRendererSeenByTheCameraCreatesTheGroup) {
    SpawnAnimals* s = Spawner(4, true);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->transform()->SetPosition({50, 5, 40});  // looking north at the spawner
    // The spawner is 10 m ahead of the camera. Nobody calls OnBecameVisible here: it has to come
    // from the frames.
    Frames(2);
    EXPECT_EQ(s->_SpawnedObjects.size(), 4u);
    // Half a turn puts the spawner behind the camera, and the loss of view hides the group.
    cam->transform()->SetEulerAngles({0, 180, 0});
    Frames(2);
    for (const auto& g : s->_SpawnedObjects)
        EXPECT_FALSE(g->activeSelf());
    (void)renderer_;
}

// The stop distance is 5 m with the border included: 5.0 stops and 5.01 runs. The order of the
// cases also makes the animal start again after a stop.
TEST_F(SceneAnimalsTest, ChaseStopsWithinItsDistance) {
    SceneWildAnimalAction* a = Animal({20, 0, 20});
    GameObject* target = GameObject::Create("Player");
    target->transform()->SetPosition({20, 0, 30});
    a->SetState(target->transform(), State::Pursue);
    EXPECT_TRUE(a->anim->GetBool("Run"));
    for (auto [dist, stops] :
         {std::pair{5.0f, true}, {5.01f, false}, {4.0f, true}, {9.0f, false}}) {
        // Measured from where the animal is now, so the distance is exact even if the animal has
        // moved.
        target->transform()->SetPosition(a->transform()->position() + Vector3(0, 0, dist));
        // Called by hand, so one decision is made per case without time passing.
        a->FixedUpdate();
        EXPECT_EQ(a->agent->isStopped, stops) << dist;
        EXPECT_EQ(a->anim->GetBool("Run"), !stops) << dist;
    }
    EXPECT_NEAR(a->TargetDistance(), 9.0f, 1e-4f);
    // The target gone: the chase does nothing.
    engine::DestroyImmediate(target);
    a->FixedUpdate();
    // With no target the distance is infinite, which can't be mistaken for having arrived.
    EXPECT_EQ(a->TargetDistance(), engine::Mathf::Infinity);
}

TEST_F(SceneAnimalsTest, FleeingRunsAway) {
    SceneWildAnimalAction* a = Animal({50, 0, 50});
    GameObject* player = GameObject::Create("Player");
    // The threat stands 5 m away on the low z side, so the way out is along +z and x should hardly
    // change.
    player->transform()->SetPosition({50, 0, 45});
    a->SetState(player->transform(), State::Evade);
    EXPECT_EQ(a->m_state, State::Evade);
    Run(2.0);
    EXPECT_GT(a->transform()->position().z, 50.1f);
    EXPECT_NEAR(a->transform()->position().x, 50, 0.5f);
    // Nono stands still with the agent off.
    a->SetState(nullptr, State::Nono);
    // Leaving the flight switches off both the path agent and the running animation.
    EXPECT_FALSE(a->agent->enabled());
    EXPECT_FALSE(a->anim->GetBool("Run"));
}

TEST_F(SceneAnimalsTest, FleePointPushOutIsBounded) {
    SceneWildAnimalAction* a = Animal({50, 0, 50});
    GameObject* threat = GameObject::Create("Player");
    threat->transform()->SetPosition({50, 0, 40});
    a->evadeTransform = threat->transform();
    Frames(1);  // the frame time below is 1/60 s outside the physics step
    const float dt = engine::Time::deltaTime();
    // The step is the whole vector from threat to animal, here 10 m long, times frame time and
    // speed. It is not normalised, so a threat farther off gives a longer step.
    const Vector3 step = Vector3(0, 0, 10) * (dt * a->evadeSpeed);
    EXPECT_NEAR((a->Target() - (Vector3(50, 0, 50) + step)).magnitude(), 0, 1e-4f);  // free
    // Everything blocked: ten pushes of twice the step, the last one taken.
    GameObject* rock = GameObject::Create("Rock");
    rock->transform()->SetPosition({50, 0, 50});
    // The box reaches from -50 to 150 on x and z, so no push can leave it.
    rock->AddComponent<engine::BoxCollider>()->size = {200, 1, 200};
    // The first point is one step away, and ten pushes add two steps each: 1 + 10 x 2 = 21.
    EXPECT_NEAR((a->Target() - (Vector3(50, 0, 50) + step * 21)).magnitude(), 0, 1e-3f);
    // A zero step ends too: the threat stands on the animal.
    threat->transform()->SetPosition({50, 0, 50});
    // The rock still blocks this point, but pushes of zero length lead nowhere, so only the limit
    // on their number ends the search.
    EXPECT_EQ(a->Target(), Vector3(50, 0, 50));
    EXPECT_TRUE(a->DetectCollision({50, 0, 50}));
    engine::DestroyImmediate(rock);
    EXPECT_FALSE(a->DetectCollision({50, 0, 50}));    // the open ground is free
    EXPECT_FALSE(a->DetectCollision({500, 0, 500}));  // and nothing at all too
}

TEST_F(SceneAnimalsTest, HitsLockForHalfASecondAndKillOnlyAtNoLife) {
    SceneWildAnimalAction* a = Animal({50, 0, 50});
    a->getDamaged();
    EXPECT_TRUE(a->damaged);
    EXPECT_TRUE(a->isTakingDamage);
    Run(0.4);
    a->getDamaged();  // within the lock
    EXPECT_EQ(a->anim->TriggerCount("Damaged"), 1);
    // Brings the time since the first hit to 0.6 s, past the lock of 0.5 s.
    Run(0.2);
    EXPECT_FALSE(a->isTakingDamage);
    for (int i = 0; i < 5; ++i) {
        a->getDamaged();
        Run(0.6);
    }
    EXPECT_FALSE(a->Death);  // life 100: hits never kill
    // One hit before the loop and five in it. The hit inside the lock adds nothing.
    EXPECT_EQ(a->anim->TriggerCount("Damaged"), 6);
    // Hits don't lower life themselves, so the test empties it by hand and the next hit finds none
    // left.
    a->life = 0;
    a->getDamaged();
    EXPECT_TRUE(a->Death);
    EXPECT_EQ(a->anim->TriggerCount("Death"), 1);
    EXPECT_FALSE(a->agent->enabled());
    // Dead: no state change, no hit.
    a->SetState(a->transform(), State::Pursue);
    a->getDamaged();
    // The target given was a real transform, so the refusal comes from the animal being dead and
    // not from a missing target.
    EXPECT_EQ(a->m_state, State::Nono);
    EXPECT_EQ(a->anim->TriggerCount("Death"), 1);
}

TEST_F(SceneAnimalsTest, HidingDuringTheLockDoesNotMakeItImmune) {
    SceneWildAnimalAction* a = Animal({50, 0, 50});
    a->getDamaged();
    a->gameObject()->SetActive(false);  // its routine stops with it
    // The lock would have ended while the animal was hidden. With its routine stopped, the flag
    // has to be cleared when it is shown again.
    Run(1.0);
    a->gameObject()->SetActive(true);
    EXPECT_FALSE(a->isTakingDamage);
    a->getDamaged();
    EXPECT_EQ(a->anim->TriggerCount("Damaged"), 2);
    // Shown again inside the lock: the rest of it still runs out.
    a->gameObject()->SetActive(false);
    Run(0.2);
    a->gameObject()->SetActive(true);
    EXPECT_TRUE(a->isTakingDamage);
    // 0.2 s hidden and 0.4 s shown make 0.6 s. Time spent hidden counts towards the lock, as 0.4 s
    // alone would not end it.
    Run(0.4);
    EXPECT_FALSE(a->isTakingDamage);
}

TEST_F(SceneAnimalsTest, MissingTargetsChangeNothing) {
    SceneWildAnimalAction* a = Animal({50, 0, 50});
    for (State s : {State::Pursue, State::Evade}) {
        a->SetState(nullptr, s);
        // Chasing and fleeing need a target, so the request is refused and the state stays as it
        // was.
        EXPECT_EQ(a->m_state, State::Nono);
    }
    GameObject* gone = GameObject::Create("Gone");
    a->SetState(gone->transform(), State::Evade);
    engine::DestroyImmediate(gone);
    Frames(3);  // its flee step finds no threat
    // A target lost later is different from one missing at the start: the state is kept and its
    // step does nothing.
    EXPECT_EQ(a->m_state, State::Evade);
    // Wandering needs no target, so a null one is accepted.
    a->SetState(nullptr, State::Wander);
    EXPECT_EQ(a->m_state, State::Wander);
}

TEST_F(SceneAnimalsTest, DeathAnimationEndRemovesTheAnimal) {
    SpawnAnimals* s = Spawner(2, true);
    s->OnBecameVisible();
    engine::Ref<GameObject> first = s->_SpawnedObjects[0];
    // The message is sent by name, so the spelling must match the method's exactly. The result 1
    // means that one receiver answered.
    EXPECT_EQ(engine::Messages::Send(first.get(), "DeathDestory"), 1);
    EXPECT_EQ(s->_SpawnedObjects.size(), 1u);
    Frames(1);
    EXPECT_FALSE(first);
}

}  // namespace
