/*
 * Tests a pool that hands out copies of registered templates and takes them back for reuse. The
 * fixture registers the templates and builds one SpawnPool with a sub-pool for wolves; tests then
 * spawn and despawn through it and read the results from counters on the copies, from the pool's
 * own counts and from logged warnings. Sub-pools must be created before their name can be spawned,
 * and a despawned copy stays alive, so its pointer and its counters remain usable across lives.
 * Later tests cover delayed despawning, limits, destroyed copies, sub-pools added in the middle of
 * a pool operation, and lookup by name across scene loads.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/animator.h"
#include "platform/pool.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "platform/time.h"

namespace {

using engine::Animator;
using engine::AnimatorController;
using engine::GameObject;
using engine::PoolManager;
using engine::Quaternion;
using engine::Resources;
using engine::SpawnPool;
using engine::Transform;
using engine::Vector3;

// Counts its lifecycle calls and where its object stood when it was switched on.
class Life : public engine::Script {
  public:
    int awakes = 0;
    int enables = 0;
    int disables = 0;
    // Overwritten at each enable, so after a reuse it shows the newest placement, not the first.
    Vector3 placedAt;
    // Captured inside OnEnable because a check made after Spawn returns could not tell whether the
    // parent was set before or after activation.
    std::string parentAtEnable;

    void Awake() override { ++awakes; }
    void OnEnable() override {
        ++enables;
        placedAt = transform()->position();
        parentAtEnable = transform()->parent() ? transform()->parent()->gameObject()->name() : "";
    }
    void OnDisable() override { ++disables; }
};

// Gives each test a fresh "EffectPool" whose only sub-pool is "Wolf". The HealthNum template is
// registered but gets no sub-pool here, so a test that spawns it must create one first.
class PoolTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        Resources::RegisterTemplate("Enemy/Wolf", [](GameObject* root) {
            root->AddComponent<Life>();
            auto* animator = root->AddComponent<Animator>();
            auto ctrl = std::make_shared<AnimatorController>();
            ctrl->AddState("Idle");
            ctrl->AddState("Death", 1.0f, false, "Dead");
            // The transition starts from any state, so a "Death" trigger left pending would pull
            // even a freshly reset animator out of Idle on its next update. The reuse test depends
            // on this.
            ctrl->AddAnyStateTransition("Death").When("Death");
            animator->controller = ctrl;
            GameObject::Create("Body")->transform()->SetParent(root->transform());
        });
        Resources::RegisterTemplate("Effect/HealthNum",
                                    [](GameObject* root) { root->AddComponent<Life>(); });
        poolObject_ = GameObject::Create("EffectPool");
        pool_ = poolObject_->AddComponent<SpawnPool>();
        pool_->poolName = "EffectPool";
        // The sub-pool is addressed by the last part of the path: "Enemy/Wolf" is spawned as
        // "Wolf".
        pool_->CreatePrefabPool(Resources::Load<GameObject>("Enemy/Wolf"));
    }

    // With a null parent the copy ends up under the pool's own object.
    Transform* SpawnWolf(const Vector3& at = Vector3::zero, Transform* parent = nullptr) {
        return pool_->Spawn("Wolf", at, Quaternion::identity, parent);
    }

    // Plain pointers to objects the engine owns; the fixture never deletes them. Loading another
    // scene replaces what they refer to.
    GameObject* poolObject_ = nullptr;
    SpawnPool* pool_ = nullptr;
};

TEST_F(PoolTest, SpawnNamesPlacesThenActivates) {
    Transform* a = SpawnWolf(Vector3(5, 0, 7));
    Transform* b = SpawnWolf(Vector3(1, 2, 3));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // Numbers are given in order of creation within a sub-pool and stay with the copy through
    // reuse.
    EXPECT_EQ(a->gameObject()->name(), "Wolf(Clone)001");
    EXPECT_EQ(b->gameObject()->name(), "Wolf(Clone)002");
    EXPECT_TRUE(a->gameObject()->activeInHierarchy());
    EXPECT_EQ(a->parent(), poolObject_->transform());
    // The copy was woken already placed, and the whole tree came along.
    Life* life = a->GetComponent<Life>();
    EXPECT_EQ(life->awakes, 1);
    EXPECT_EQ(life->enables, 1);
    EXPECT_EQ(life->placedAt, Vector3(5, 0, 7));
    EXPECT_NE(a->Find("Body"), nullptr);
    EXPECT_TRUE(pool_->IsSpawned(a));
    EXPECT_EQ(pool_->CountSpawned("Wolf"), 2);

    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition(Vector3(100, 0, 0));
    Transform* c = SpawnWolf(Vector3(101, 0, 0), holder->transform());
    EXPECT_EQ(c->parent(), holder->transform());
    // The requested position is in world space: under a holder at x = 100 the copy still stands at
    // 101. Taken as local, it would land at 201.
    EXPECT_EQ(c->position(), Vector3(101, 0, 0));
    EXPECT_EQ(c->GetComponent<Life>()->parentAtEnable, "Holder");
}

TEST_F(PoolTest, DespawnedCopyIsReusedAndSwitchedOnAgain) {
    GameObject* holder = GameObject::Create("Holder");
    Transform* a = SpawnWolf(Vector3(1, 0, 0), holder->transform());
    Life* life = a->GetComponent<Life>();
    pool_->Despawn(a);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    // Despawning takes the copy back from Holder, so idle copies don't hang under a parent that
    // may go away.
    EXPECT_EQ(a->parent(), poolObject_->transform());
    EXPECT_FALSE(pool_->IsSpawned(a));
    EXPECT_EQ(pool_->CountSpawned("Wolf"), 0);
    EXPECT_EQ(pool_->CountDespawned("Wolf"), 1);
    EXPECT_EQ(life->disables, 1);

    Transform* again = SpawnWolf(Vector3(9, 0, 9));
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->gameObject()->name(), "Wolf(Clone)001");
    // Awake belongs to the object's whole life and OnEnable to each spawn, so reuse raises enables
    // to 2 and leaves awakes at 1. Per-spawn setup in a script therefore belongs in OnEnable.
    EXPECT_EQ(life->awakes, 1);
    EXPECT_EQ(life->enables, 2);
    EXPECT_EQ(life->placedAt, Vector3(9, 0, 9));
    EXPECT_EQ(again->parent(), poolObject_->transform());

    // Despawning twice, or something the pool never made, changes nothing.
    pool_->Despawn(a);
    pool_->Despawn(a);
    // The count was 1 after the earlier despawn. The first of these two calls makes it 2, and the
    // second must not make it 3.
    EXPECT_EQ(life->disables, 2);
    GameObject* stranger = GameObject::Create("Stranger");
    pool_->Despawn(stranger->transform());
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "did not spawn 'Stranger'"));
}

TEST_F(PoolTest, ReusedCopyStartsItsAnimatorOver) {
    Transform* a = SpawnWolf();
    Animator* anim = a->GetComponent<Animator>();
    Frames(1);
    anim->SetTrigger("Death");
    anim->SetBool("Swim", true);
    Frames(1);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo().IsTag("Dead"));
    pool_->Despawn(a);
    anim->SetTrigger("Death");  // a late hit on the corpse
    SpawnWolf();
    Frames(1);
    // Reuse resets the state and clears pending triggers, including one set while the copy was
    // idle. Had that trigger survived, the frame just run would have led to Death instead of Idle.
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_FALSE(anim->GetTrigger("Death"));
    // Bools are not part of the reset, so a value set in an earlier life carries over to the next
    // one.
    EXPECT_TRUE(anim->GetBool("Swim"));
}

TEST_F(PoolTest, DelayedDespawnRunsOnGameTime) {
    engine::Time::SetTimeScale(0.5f);
    Transform* a = SpawnWolf();
    pool_->Despawn(a, 1.0f);
    Run(1.9);  // 0.95 s of game time
    EXPECT_TRUE(pool_->IsSpawned(a));
    // Real time is now 2.1 s, which at half speed is 1.05 s of game time, just past the 1.0 s
    // delay.
    Run(0.2);
    EXPECT_FALSE(pool_->IsSpawned(a));
    EXPECT_FALSE(a->gameObject()->activeSelf());

    // A copy despawned and spawned again meanwhile keeps its new life.
    engine::Time::SetTimeScale(1.0f);
    Transform* b = SpawnWolf();
    ASSERT_EQ(b, a);
    pool_->Despawn(b, 0.5f);
    pool_->Despawn(b);
    // Both lives share one pointer, so the pending 0.5 s despawn can't be told apart by address.
    // The 1.0 s run below goes well past its due time.
    ASSERT_EQ(SpawnWolf(), b);
    Run(1.0);
    EXPECT_TRUE(pool_->IsSpawned(b));
    EXPECT_TRUE(b->gameObject()->activeSelf());
}

TEST_F(PoolTest, PreloadAndLimit) {
    // Three copies are made up front, and at most two may be out at once.
    pool_->CreatePrefabPool(Resources::Load<GameObject>("Effect/HealthNum"), 3, 2);
    EXPECT_EQ(pool_->CountDespawned("HealthNum"), 3);
    EXPECT_EQ(poolObject_->transform()->childCount(), 3);
    // Preloaded copies wake on their first spawn.
    Life* first = poolObject_->transform()->GetChild(0)->GetComponent<Life>();
    EXPECT_EQ(first->awakes, 0);
    Transform* a = pool_->Spawn("HealthNum");
    EXPECT_EQ(a->GetComponent<Life>(), first);
    EXPECT_EQ(first->awakes, 1);
    EXPECT_EQ(first->enables, 1);
    EXPECT_NE(pool_->Spawn("HealthNum"), nullptr);
    // One preloaded copy is still idle, yet the spawn fails: the limit counts copies that are out,
    // not copies that exist.
    EXPECT_EQ(pool_->Spawn("HealthNum"), nullptr);
    // Below the limit again; the longest-waiting copy goes out first.
    pool_->Despawn(a);
    Transform* c = pool_->Spawn("HealthNum");
    ASSERT_NE(c, nullptr);
    // Copy 003 had been idle since the preload while 001 had only just come back, so the queue is
    // first in, first out.
    EXPECT_EQ(c->gameObject()->name(), "HealthNum(Clone)003");
    EXPECT_EQ(pool_->CountDespawned("HealthNum"), 1);
    EXPECT_EQ(pool_->PrefabPoolNames(), (std::vector<std::string>{"Wolf", "HealthNum"}));
}

TEST_F(PoolTest, MissingPoolsAndTemplatesWarn) {
    EXPECT_EQ(pool_->Spawn("Bear"), nullptr);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "no sub-pool for 'Bear'"));
    pool_->CreatePrefabPool(Resources::Load<GameObject>("Enemy/Wolf"));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "already has a sub-pool for 'Wolf'"));
    pool_->CreatePrefabPool(nullptr);
    EXPECT_TRUE(pool_->HasPrefabPool("Wolf"));
    EXPECT_FALSE(pool_->HasPrefabPool("Bear"));
    // Loading the same path twice yields the same template object, so comparing pointers is
    // enough.
    EXPECT_EQ(pool_->GetPrefab("Wolf"), Resources::Load<GameObject>("Enemy/Wolf"));
    EXPECT_EQ(pool_->GetPrefab("Bear"), nullptr);
}

TEST_F(PoolTest, DestroyedCopiesAreForgotten) {
    Transform* a = SpawnWolf();
    Transform* b = SpawnWolf();
    pool_->Despawn(b);
    engine::Destroy(a->gameObject());
    engine::Destroy(b->gameObject());
    // No frame runs after the destroy calls, so the counts must drop at once, for the spawned copy
    // a as well as the idle copy b.
    EXPECT_EQ(pool_->CountSpawned("Wolf"), 0);
    EXPECT_EQ(pool_->CountDespawned("Wolf"), 0);
    Transform* c = SpawnWolf();
    ASSERT_NE(c, nullptr);
    // Numbers 001 and 002 are not handed out again, even though both copies are gone.
    EXPECT_EQ(c->gameObject()->name(), "Wolf(Clone)003");
    EXPECT_TRUE(pool_->IsSpawned(c));
}

// Adds sub-pools to its own pool when it wakes and when it is switched off.
class PoolGrower : public engine::Script {
  public:
    void Awake() override { Grow("Effect/A"); }
    void OnDisable() override {
        Grow("Effect/B");
        Grow("Effect/C");
    }
    // Looks the pool up by name, so it works only while a pool called "EffectPool" is registered.
    static void Grow(const std::string& path) {
        PoolManager::Get("EffectPool")->CreatePrefabPool(Resources::Load<GameObject>(path));
    }
};

TEST_F(PoolTest, CopiesMayAddSubPoolsWhileThePoolHandlesThem) {
    Resources::RegisterTemplate("Enemy/Nest",
                                [](GameObject* root) { root->AddComponent<PoolGrower>(); });
    for (const char* path : {"Effect/A", "Effect/B", "Effect/C"})
        Resources::RegisterTemplate(path, [](GameObject* root) { root->AddComponent<Life>(); });
    pool_->CreatePrefabPool(Resources::Load<GameObject>("Enemy/Nest"));
    // Two sub-pools fill the list; the third, added while the copy wakes, moves it.
    Transform* nest = pool_->Spawn("Nest");
    ASSERT_NE(nest, nullptr);
    EXPECT_TRUE(pool_->HasPrefabPool("A"));
    // The new copy must be recorded in Nest's sub-pool even though the list moved during its
    // Awake; a reference held from before the wake would no longer be valid.
    EXPECT_EQ(pool_->CountSpawned("Nest"), 1);
    EXPECT_TRUE(pool_->IsSpawned(nest));
    // Puts a copy out in another sub-pool, so DespawnAll has to reach both while the list grows.
    SpawnWolf();
    // Switched off in turn, the copy adds two more: the list moves again under the walk.
    pool_->DespawnAll();
    EXPECT_TRUE(pool_->HasPrefabPool("C"));
    EXPECT_EQ(pool_->CountSpawned("Nest"), 0);
    EXPECT_EQ(pool_->CountSpawned("Wolf"), 0);
    EXPECT_EQ(pool_->CountDespawned("Wolf"), 1);
}

TEST_F(PoolTest, PoolsAreFoundByNameAndGoWithTheirScene) {
    EXPECT_EQ(PoolManager::Get("EffectPool"), pool_);
    EXPECT_EQ(PoolManager::Get("FishPool"), nullptr);

    engine::SceneManager::RegisterScene("Map", [] {
        // The repeated "FishPool" sets up a name clash, which the lookup settles in favour of the
        // earlier pool.
        for (const char* name : {"FishPool", "EffectPool", "FishPool"}) {
            auto* p = GameObject::Create(name)->AddComponent<SpawnPool>();
            p->poolName = name;
        }
    });
    engine::SceneManager::LoadScene("Map");
    SpawnPool* fish = PoolManager::Get("FishPool");
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(fish->gameObject(), GameObject::Find("FishPool"));  // the first made
    EXPECT_NE(PoolManager::Get("EffectPool"), nullptr);
    // Only the pointer value is compared; pool_ must not be dereferenced once its scene has been
    // replaced.
    EXPECT_NE(PoolManager::Get("EffectPool"), pool_);

    engine::SceneManager::RegisterScene("Empty", [] {});
    engine::SceneManager::LoadScene("Empty");
    // Once their scene is gone, lookups give null, so callers that outlive a scene should fetch
    // the pool again and check it.
    EXPECT_EQ(PoolManager::Get("FishPool"), nullptr);
    EXPECT_EQ(PoolManager::Get("EffectPool"), nullptr);
}

}  // namespace
