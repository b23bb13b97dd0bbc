/*
 * Checks the engine's core rules: when scripts wake, start, update and go, how references follow
 * objects, and how routines, events, scenes and saved preferences behave. Scripts defined here
 * write their hook calls to one shared list or count them in members, and the tests compare these
 * with the exact order expected. Time moves when a test runs frames, so what happens at once and
 * what waits for a frame can be told apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/engine.h"
#include "platform/event.h"
#include "platform/prefs.h"
#include "platform/prefs_store.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "platform/time.h"

using engine::GameObject;
using engine::Ref;

namespace {

// Shared by all Probe scripts, because the order between objects is what matters. The fixture
// clears it before each test.
std::vector<std::string> g_calls;

class Probe : public engine::Script {
  public:
    std::string id;
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
    void Start() override { g_calls.push_back(id + ".Start"); }
    // Counted rather than logged, so that frames do not flood the list of calls.
    void Update() override { ++updates; }
    void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
    void OnApplicationQuit() override { g_calls.push_back(id + ".Quit"); }
    void OnApplicationPause(bool p) override {
        g_calls.push_back(id + (p ? ".Pause" : ".Resume"));
        // Writes a preference from inside the handler, so a test can tell whether saving happens
        // after the handlers have run.
        if (p) engine::Prefs::SetInt("written_on_pause", 1);
    }
    int updates = 0;
};

class Early : public Probe {
  public:
    static constexpr int kExecutionOrder = -100;
};

// Holds references into its own tree and outside it, to check how copies remap them.
class Linker : public engine::Script {
  public:
    Ref<GameObject> child;
    Ref<Probe> probe;
    Ref<GameObject> outside;
    std::vector<Ref<engine::Transform>> list;
};

// Each routine logs as it passes a wait, which shows both the clock it follows and the frame in
// which it resumes.
class Waiter : public engine::Script {
  public:
    std::vector<std::string> log;
    engine::Routine WaitGame(float s) {
        co_await engine::WaitForSeconds{s};
        log.push_back("game");
    }
    engine::Routine WaitReal(float s) {
        co_await engine::WaitForSecondsRealtime{s};
        log.push_back("real");
    }
    engine::Routine Inner() {
        log.push_back("inner-start");
        co_await engine::NextFrame{};
        log.push_back("inner-end");
    }
    engine::Routine Outer() {
        // The outer routine is held up until the inner one has finished.
        co_await Inner();
        log.push_back("outer-end");
    }
    engine::Routine Forever() {
        for (;;) {
            co_await engine::NextFrame{};
            ++ticks;
        }
    }
    void Tick() { ++invoked; }
    int ticks = 0;
    int invoked = 0;
};

class EngineCore : public testing_support::EngineTest {
  protected:
    void SetUp() override { g_calls.clear(); }
};

// Scripts wake when the scope closes, lowest execution order first and then in the order they were
// added. "early" was added third but wakes first; "off" is inactive and does not wake.
TEST_F(EngineCore, BuildWakesByExecutionOrderThenAddOrderAndStartsBeforeUpdate) {
    Probe* a = nullptr;
    {
        engine::BuildScope scope;
        GameObject* root = GameObject::Create("root");
        a = root->AddComponent<Probe>();
        a->id = "a";
        GameObject* child = GameObject::Create("child");
        child->transform()->SetParent(root->transform());
        child->AddComponent<Probe>()->id = "b";
        child->AddComponent<Early>()->id = "early";
        GameObject* off = GameObject::Create("off");
        off->SetActive(false);
        off->AddComponent<Probe>()->id = "off";
        EXPECT_TRUE(g_calls.empty()) << "nothing wakes while the tree is built";
    }
    // Awake and OnEnable run as a pair for each script, so "a" is already enabled when "b" gets
    // its Awake. A script cannot count on the Awake of one that comes later.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"early.Awake", "early.OnEnable", "a.Awake",
                                                 "a.OnEnable", "b.Awake", "b.OnEnable"}));
    g_calls.clear();
    Frames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"early.Start", "a.Start", "b.Start"}));
    EXPECT_EQ(a->updates, 1);

    // Activating wakes the object that was off; its Start comes before its first Update.
    g_calls.clear();
    GameObject::Find("root");  // inactive objects are not found
    EXPECT_EQ(GameObject::Find("off"), nullptr);
    // Passing true includes inactive objects. The four probes come in creation order, so the last
    // is the one on "off", which the lines below rely on.
    auto offs = engine::FindObjectsOfType<Probe>(true);
    ASSERT_EQ(offs.size(), 4u);
    offs.back()->gameObject()->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"off.Awake", "off.OnEnable"}));
    Frames(1);
    EXPECT_EQ(offs.back()->updates, 1);
}

TEST_F(EngineCore, AddComponentOnLiveObjectWakesAtOnceAndDisableSkipsUpdate) {
    GameObject* go = GameObject::Create("live");
    auto* p = go->AddComponent<Probe>();
    // The names are empty because both hooks run inside AddComponent, before the caller has a
    // pointer through which to set the id. Use a BuildScope when hooks need fields set first.
    EXPECT_EQ(g_calls, (std::vector<std::string>{".Awake", ".OnEnable"}));
    Frames(2);
    EXPECT_EQ(p->updates, 2);
    p->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(p->updates, 2);
    // Updates missed while disabled are not made up: the count goes from 2 to 3.
    p->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(p->updates, 3);
}

class Destroyer : public engine::Script {
  public:
    Ref<GameObject> victim;
    bool aliveAfterDestroyCall = false;
    void Update() override {
        // Empty from the next frame on, so the destroy call is made once.
        if (victim) {
            engine::Destroy(victim.get());
            aliveAfterDestroyCall = static_cast<bool>(victim);
        }
    }
};

// During a frame Destroy marks the object, and it goes when the frame ends. The child goes with
// its parent, and references to either turn empty.
TEST_F(EngineCore, RefEmptiesAtEndOfFrameOfDestroyAndChildrenGoToo) {
    GameObject* victim = GameObject::Create("victim");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(victim->transform());
    auto* probe = child->AddComponent<Probe>();
    probe->id = "c";
    Ref<GameObject> ref(victim);
    Ref<Probe> childRef(probe);
    auto* d = GameObject::Create("d")->AddComponent<Destroyer>();
    d->victim = victim;
    Frames(1);
    EXPECT_TRUE(d->aliveAfterDestroyCall) << "Destroy takes effect at the end of the frame";
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(ref.IsDestroyed());
    EXPECT_EQ(g_calls.back(), "c.OnDestroy");

    GameObject* later = GameObject::Create("later");
    Ref<GameObject> laterRef(later);
    engine::Destroy(later, 1.0f);
    // The delay is 1 s: still there after 0.9 s, gone after 1.1 s.
    Run(0.9);
    EXPECT_TRUE(laterRef);
    Run(0.2);
    EXPECT_FALSE(laterRef);
}

// Destroys, when it goes, an object of the tree it is torn down with (a panel clearing its
// slots).
class TidyOnDestroy : public engine::Script {
  public:
    Ref<GameObject> part;
    void OnDestroy() override { engine::DestroyImmediate(part.get()); }
};

// The panel's OnDestroy asks for the slot to be destroyed while the slot is already being torn
// down with it. The slot must still get its own OnDestroy and end up gone.
TEST_F(EngineCore, AnOnDestroyThatDestroysPartOfItsOwnTreeLeavesItToTheTeardown) {
    GameObject* panel = GameObject::Create("panel");
    GameObject* slot = GameObject::Create("slot");
    slot->transform()->SetParent(panel->transform());
    slot->AddComponent<Probe>()->id = "slot";
    panel->AddComponent<TidyOnDestroy>()->part = slot;
    Ref<GameObject> slotRef(slot);
    Frames(1);
    engine::DestroyImmediate(panel);
    EXPECT_FALSE(slotRef);
    EXPECT_EQ(g_calls.back(), "slot.OnDestroy");
}

// Destroys another object at once from its own hooks (outside a frame Destroy is immediate).
class Reaper : public Probe {
  public:
    Ref<GameObject> onDisable, onDestroy;
    void OnDisable() override {
        // Logged first, because the target may be this very object. For the same reason nothing
        // after the destroy call touches a member.
        Probe::OnDisable();
        if (onDisable) engine::Destroy(onDisable.get());
    }
    void OnDestroy() override {
        Probe::OnDestroy();
        if (onDestroy) engine::DestroyImmediate(onDestroy.get());
    }
};

TEST_F(EngineCore, HooksMayDestroyObjectsOfTheTreeBeingSwitchedOffOrDestroyed) {
    // Each case: a parent whose hook destroys its child, or itself, while the engine walks both.
    struct Case {
        const char* what;
        bool deactivate;  // else destroy
        bool self;        // the hook destroys its own object rather than the child
    };
    // The four rows combine switching off or destroying the parent with a hook that destroys the
    // child or the parent itself. In each one the engine is walking a tree that shrinks under it.
    for (const Case& c :
         {Case{"off, child", true, false}, Case{"off, self", true, true},
          Case{"destroy, child", false, false}, Case{"destroy, self", false, true}}) {
        g_calls.clear();
        GameObject* parent = GameObject::Create("parent");
        GameObject* child = GameObject::Create("child");
        child->transform()->SetParent(parent->transform());
        auto* reaper = parent->AddComponent<Reaper>();
        reaper->id = "p";
        child->AddComponent<Probe>()->id = "c";
        (c.deactivate ? reaper->onDisable : reaper->onDestroy) = c.self ? parent : child;
        // Taken before the action, since the raw pointers may dangle after it.
        Ref<GameObject> parentRef(parent), childRef(child);
        if (c.deactivate) {
            parent->SetActive(false);
        } else {
            engine::DestroyImmediate(parent);
        }
        // The parent survives in one row alone: it was switched off and its hook destroyed the
        // child. In the other three it was destroyed, by the test or by its own hook.
        EXPECT_EQ(static_cast<bool>(parentRef), c.deactivate && !c.self) << c.what;
        EXPECT_FALSE(childRef) << c.what;
        // The child can be reached both by the hook and by the engine's own walk, yet each of its
        // closing hooks must run exactly once.
        EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "c.OnDestroy"), 1) << c.what;
        EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "c.OnDisable"), 1) << c.what;
        // Clears away the surviving parent so that the next row starts without it.
        if (parentRef) engine::DestroyImmediate(parentRef.get());
        Frames(1);
    }
}

TEST_F(EngineCore, RoutinesFollowGameOrRealTimeAndTimeScale) {
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->StartRoutine(w->WaitGame(1.0f));
    w->StartRoutine(w->WaitReal(1.0f));
    // Set after both routines have started: the scale acts on waits already under way, so 2 s of
    // real time end the real wait and leave the game wait with its full second to go.
    engine::Time::SetTimeScale(0.0f);
    Run(2.0);
    EXPECT_EQ(w->log, (std::vector<std::string>{"real"})) << "game time stands still at scale 0";
    engine::Time::SetTimeScale(1.0f);
    // 1 s of game time at 10 ms frames ends exactly on the 100th frame.
    Frames(99, 10000);
    // 99 frames of 10,000 microseconds are 0.99 s of game time, one frame short.
    EXPECT_EQ(w->log.size(), 1u);
    Frames(1, 10000);
    EXPECT_EQ(w->log, (std::vector<std::string>{"real", "game"}));
}

TEST_F(EngineCore, NestedRoutinesAndStopOnDeactivate) {
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->StartRoutine(w->Outer());
    EXPECT_EQ(w->log, (std::vector<std::string>{"inner-start"}))
        << "runs at once to its first wait";
    Frames(1);
    // One frame finishes both: when the inner routine ends, the outer one goes on in the same
    // frame and does not wait for another.
    EXPECT_EQ(w->log, (std::vector<std::string>{"inner-start", "inner-end", "outer-end"}));

    // Starting it runs to the first wait without a tick, so three frames give exactly three ticks.
    auto h = w->StartRoutine(w->Forever());
    Frames(3);
    EXPECT_EQ(w->ticks, 3);
    // The handle stops this one routine; the object and its script stay active.
    w->StopRoutine(h);
    Frames(2);
    EXPECT_EQ(w->ticks, 3);

    w->StartRoutine(w->Forever());
    Frames(1);
    w->gameObject()->SetActive(false);
    w->gameObject()->SetActive(true);
    Frames(3);
    // The restarted routine ticked once, taking the count from 3 to 4. Switching the object on
    // again does not resume it, so the later frames add nothing.
    EXPECT_EQ(w->ticks, 4) << "deactivation stops the object's routines";
}

TEST_F(EngineCore, InvokesRunOnGameTime) {
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    // The first call comes after 0.5 s and the rest 1 s apart. The time spent at scale 0 counts
    // towards neither.
    w->InvokeRepeating(&Waiter::Tick, 0.5f, 1.0f);
    EXPECT_TRUE(w->IsInvoking(&Waiter::Tick));
    engine::Time::SetTimeScale(0.0f);
    Run(3.0);
    EXPECT_EQ(w->invoked, 0);
    engine::Time::SetTimeScale(1.0f);
    Run(2.6, 10000);  // fires at 0.5, 1.5, 2.5
    EXPECT_EQ(w->invoked, 3);
    w->CancelInvoke(&Waiter::Tick);
    EXPECT_FALSE(w->IsInvoking(&Waiter::Tick));
    Run(2.0);
    EXPECT_EQ(w->invoked, 3);
    w->Invoke(&Waiter::Tick, 0.1f);
    Run(0.2);
    EXPECT_EQ(w->invoked, 4);
    // A single invoke is no longer pending once it has fired.
    EXPECT_FALSE(w->IsInvoking());
}

TEST(EventTest, ChangesDuringRaiseAreSafe) {
    // Declared before the subscriptions, so they are destroyed first and the event is still there
    // when they unsubscribe.
    engine::Event<int> ev;
    std::vector<std::string> seen;
    engine::Subscription second;
    engine::Subscription added;
    engine::Subscription first = ev.Subscribe([&](int v) {
        seen.push_back("first" + std::to_string(v));
        // The second listener has not been reached yet, so dropping it here must keep it out of
        // this raise. The listener added on the next line has to wait for the next raise.
        second.Reset();  // unsubscribe a later listener during the raise
        added = ev.Subscribe([&](int) { seen.push_back("added"); });
    });
    second = ev.Subscribe([&](int) { seen.push_back("second"); });
    engine::Subscription third = ev.Subscribe([&](int) {
        seen.push_back("third");
        // Reached by reference: the variable is filled in by the time the event is raised, so a
        // listener can drop its own subscription while it runs.
        third.Reset();  // unsubscribe itself
    });
    ev.Raise(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"first1", "third"}));
    seen.clear();
    // Otherwise the second raise would log "first2" and subscribe "added" once more.
    first.Reset();
    ev.Raise(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"added"}));
    {
        auto scoped = ev.Subscribe([&](int) { seen.push_back("scoped"); });
    }
    seen.clear();
    ev.Raise(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"added"})) << "a dropped subscription unsubscribes";
}

TEST_F(EngineCore, AsyncLoadHoldsAtNinetyUntilAllowedAndKeepsPersistentObjects) {
    std::vector<std::string> loaded;
    auto sub = engine::SceneManager::sceneLoaded().Subscribe(
        [&](const std::string& n) { loaded.push_back(n); });
    engine::SceneManager::RegisterScene("A", [] { GameObject::Create("in-a"); });
    engine::SceneManager::RegisterScene("B", [] {
        EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "B")
            << "the new scene is active before its objects wake";
        GameObject::Create("in-b");
    });
    engine::SceneManager::LoadScene("A");
    GameObject* kept = GameObject::Create("kept");
    // "kept" was created while scene A was active and would go with it; this call lets it outlive
    // the change to B.
    engine::DontDestroyOnLoad(kept);

    auto op = engine::SceneManager::LoadSceneAsync("B");
    op->SetAllowSceneActivation(false);
    Frames(5);
    // Progress stops at 0.9 while activation is held back, and the old scene stays in place. Code
    // waiting for 1.0 before allowing activation would wait for ever.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(GameObject::Find("in-a"), nullptr);
    op->SetAllowSceneActivation(true);
    // Once allowed, the switch takes place within one frame: A's objects go, B's are built and the
    // operation is done.
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(GameObject::Find("in-a"), nullptr);
    EXPECT_NE(GameObject::Find("in-b"), nullptr);
    EXPECT_NE(GameObject::Find("kept"), nullptr);
    EXPECT_EQ(loaded, (std::vector<std::string>{"A", "B"}));

    // An unknown scene still returns an operation, finished and marked as failed, so a caller
    // waiting on isDone does not hang. The active scene is left as it was.
    auto bad = engine::SceneManager::LoadSceneAsync("Nowhere");
    EXPECT_TRUE(bad->isDone());
    EXPECT_TRUE(bad->failed());
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Nowhere"));
    EXPECT_FALSE(engine::SceneManager::LoadScene("Nowhere"));
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "B");

    // Reloading by the active scene's own name, while a listener moves on to another scene:
    // every listener of the reload is told the scene that was reloaded.
    sub.Reset();
    // Subscribed ahead of the recorder, so it hears "B" first and loads A from inside that call.
    auto onward = engine::SceneManager::sceneLoaded().Subscribe([](const std::string& n) {
        if (n == "B") engine::SceneManager::LoadScene("A");
    });
    sub = engine::SceneManager::sceneLoaded().Subscribe(
        [&](const std::string& n) { loaded.push_back(n); });
    loaded.clear();
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveSceneName());
    // The nested load of A runs to its end first, so the recorder hears "A" and then "B". The name
    // passed to it must still read "B" although the active scene has changed in the meantime.
    EXPECT_EQ(loaded, (std::vector<std::string>{"A", "B"}));
}

TEST_F(EngineCore, StartupHooksRunOnceAroundTheFirstSceneLoad) {
    std::vector<std::string> order;
    auto sub = engine::SceneManager::sceneLoaded().Subscribe(
        [&](const std::string& n) { order.push_back("loaded " + n); });
    engine::SceneManager::RegisterScene("A", [&] {
        order.push_back("build A");
        GameObject::Create("in-a")->AddComponent<Probe>()->id = "a";
    });
    auto& e = engine();
    // The later hook is added first on purpose: the phase decides when a hook runs, not the order
    // of adding.
    e.AddStartupHook(engine::StartupPhase::AfterFirstSceneLoad, [&] {
        order.push_back("after");
        // A service created here lives in the loaded scene, after its objects woke.
        EXPECT_NE(GameObject::Find("in-a"), nullptr);
    });
    e.AddStartupHook(engine::StartupPhase::BeforeFirstSceneLoad, [&] {
        order.push_back("before");
        // Made before the scene is built, so it has to be marked as persistent or the load would
        // sweep it away.
        engine::DontDestroyOnLoad(GameObject::Create("service"));
    });
    EXPECT_TRUE(order.empty());
    engine::SceneManager::LoadScene("A");
    engine::SceneManager::LoadScene("A");
    // The hooks frame the first load alone. The second adds just its build and its loaded notice,
    // and "after" comes once the loaded listeners have been told.
    EXPECT_EQ(order, (std::vector<std::string>{"before", "build A", "loaded A", "after", "build A",
                                               "loaded A"}));
    EXPECT_NE(GameObject::Find("service"), nullptr) << "made before the load, kept by it";
    // A hook added once its phase has passed runs at once.
    e.AddStartupHook(engine::StartupPhase::AfterFirstSceneLoad, [&] { order.push_back("late"); });
    EXPECT_EQ(order.back(), "late");
    // A new engine starts with no hooks and runs them again for its own first scene.
    Reset();
    // Scenes have to be registered again, because the reset engine does not know them.
    engine::SceneManager::RegisterScene("A", [] {});
    engine::SceneManager::LoadScene("A");
    // Still the last entry: neither the old hooks nor the old sceneLoaded subscription is heard
    // under the new engine, or one of them would have added to the list.
    EXPECT_EQ(order.back(), "late");
}

TEST_F(EngineCore, InstantiateRemapsReferencesIntoTheCopyAndWakesIt) {
    GameObject* outside = GameObject::Create("outside");
    // The builder makes four kinds of link: to a child object, to a component on it, to an object
    // outside the template, and a list of transforms that includes the root.
    engine::Resources::RegisterTemplate("Test/Thing", [outside](GameObject* root) {
        GameObject* child = GameObject::Create("Child");
        child->transform()->SetParent(root->transform());
        auto* probe = child->AddComponent<Probe>();
        probe->id = "p";
        auto* l = root->AddComponent<Linker>();
        l->child = child;
        l->probe = probe;
        l->outside = outside;
        l->list = {root->transform(), child->transform()};
    });
    GameObject* tmpl = engine::Resources::Load<GameObject>("Test/Thing");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_TRUE(g_calls.empty()) << "templates never wake";
    EXPECT_EQ(GameObject::Find("Thing"), nullptr) << "templates are not scene objects";

    GameObject* copy = engine::Instantiate(tmpl);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Thing (Clone)");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    auto* l = copy->GetComponent<Linker>();
    GameObject* copyChild = copy->transform()->Find("Child")->gameObject();
    // Links into the template's own tree now point at the matching parts of the copy, list entries
    // included. The link to "outside" has no match in the copy and is kept as it was.
    EXPECT_EQ(l->child.get(), copyChild);
    EXPECT_EQ(l->probe.get(), copyChild->GetComponent<Probe>());
    EXPECT_EQ(l->outside.get(), outside);
    EXPECT_EQ(l->list[0].get(), copy->transform());
    EXPECT_EQ(l->list[1].get(), copyChild->transform());
    auto* tl = tmpl->GetComponent<Linker>();
    // Remapping must change the copy's links and leave the template's alone, or later copies would
    // point into this one.
    EXPECT_EQ(tl->child.get(), tmpl->transform()->Find("Child")->gameObject());
}

TEST_F(EngineCore, TheStoreCommitsPendingChangesASecondOfUnscaledTimeAfterTheFirst) {
    Frames(1);
    engine::Time::SetTimeScale(0.0f);  // the game stands still; the commit does not
    auto saved = [this](const char* key) { return backend_->Saved().contains(key); };
    engine::Prefs::SetInt("coins", 5);
    // The delay is 1 s from the first unsaved change: nothing is written at 0.95 s, and one write
    // is made by 1.05 s.
    Run(0.95);
    EXPECT_EQ(backend_->WriteCount(), 0);
    Run(0.1);
    EXPECT_EQ(backend_->WriteCount(), 1);
    EXPECT_TRUE(saved("coins"));

    // A change made meanwhile goes with the first one; nothing pending, nothing written.
    engine::Prefs::SetInt("a", 1);
    // "a" starts the delay and "b" joins it half a second later without restarting it. The single
    // write at about 1 s holds both.
    Run(0.5);
    engine::Prefs::SetInt("b", 2);
    Run(0.55);
    EXPECT_EQ(backend_->WriteCount(), 2);
    EXPECT_TRUE(saved("a") && saved("b"));
    Run(3.0);
    EXPECT_EQ(backend_->WriteCount(), 2);

    // A failing store is tried again a second later, not every frame.
    backend_->SetFailWrites(true);
    engine::Prefs::SetInt("c", 3);
    // Failed attempts count as writes too. The first is made after about 1 s and the next is due
    // about a second later: 1.95 s is too early, and by 2.15 s it has been made and succeeds.
    Run(1.05);
    EXPECT_EQ(backend_->WriteCount(), 3);
    Run(0.9);
    EXPECT_EQ(backend_->WriteCount(), 3);
    backend_->SetFailWrites(false);
    Run(0.2);
    EXPECT_EQ(backend_->WriteCount(), 4);
    EXPECT_TRUE(saved("c"));
}

TEST_F(EngineCore, QuitOrderAndPauseSavesAfterHandlers) {
    GameObject::Create("x")->AddComponent<Probe>()->id = "x";
    g_calls.clear();
    // Saved at once, without a frame or the one-second delay, as the program may not get to run
    // again after a pause.
    engine().Pause(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"x.Pause"}));
    EXPECT_EQ(backend_->Saved().count("written_on_pause"), 1u) << "saved after the pause handlers";

    engine::Prefs::SetInt("before_quit", 7);
    g_calls.clear();
    engine().Quit();
    // Quit handlers run while the objects are still whole; only then are they disabled and
    // destroyed. The unsaved preference is written as part of quitting.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"x.Quit", "x.OnDisable", "x.OnDestroy"}));
    EXPECT_EQ(backend_->Saved().count("before_quit"), 1u);
    EXPECT_TRUE(engine().prefs().IsClosed());
    // Once the store is closed, a write is turned into a warning that names the key.
    engine::Prefs::SetInt("after", 1);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "after"));
}

TEST_F(EngineCore, ResetRegistryRestoresPerRunValuesWithANewEngine) {
    // These statics live longer than one engine, so a new engine must put them back: the counter
    // to its starting 5, the event to no listeners. Otherwise values from one run would leak into
    // the next.
    static engine::PerRun<int> counter{5};
    static engine::StaticEvent<> ev;
    counter = 9;
    int hits = 0;
    auto sub = ev.Subscribe([&] { ++hits; });
    Reset();
    EXPECT_EQ(counter.get(), 5);
    // The subscription object is still held here, yet its listener is gone, so holding one does
    // not carry it across engines.
    ev.Raise();
    EXPECT_EQ(hits, 0);
}

// Setting a world position under turned, scaled parents: the local position is the point taken
// back through each parent (scale last, a zero scale giving zero), and reads back as the point.
TEST_F(EngineCore, WorldPositionsUnderTurnedAndScaledParentsComeBackThroughEachLevel) {
    using engine::Vector3;
    struct Case {
        const char* name;
        Vector3 parentScale, grandScale;
        Vector3 local;
    };
    // The grandparent sits at (1, 2, 3) turned a quarter about y (+z becomes +x); the parent
    // sits at its local (0, 0, 1), so at (1 + grandparent z scale, 2, 3) in the world. The point
    // lies 4 m along the grandparent's +z from the parent.
    const Case cases[] = {
        {"unscaled", {1, 1, 1}, {1, 1, 1}, {0, 0, 4}},
        {"scaled parent", {2, 0.5f, 4}, {1, 1, 1}, {0, 0, 1}},
        {"scaled grandparent", {1, 1, 1}, {2, 2, 2}, {0, 0, 2}},
        {"flat parent", {1, 1, 0}, {1, 1, 1}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* grand = GameObject::Create("Grand");
        grand->transform()->SetPosition(Vector3(1, 2, 3));
        grand->transform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));
        grand->transform()->SetLocalScale(c.grandScale);
        GameObject* parent = GameObject::Create("Parent");
        parent->transform()->SetParent(grand->transform(), false);
        parent->transform()->SetLocalPosition(Vector3(0, 0, 1));
        parent->transform()->SetLocalScale(c.parentScale);
        GameObject* child = GameObject::Create("Child");
        child->transform()->SetParent(parent->transform(), false);

        // The parent stands at 1 + grandparent z scale along x, and the point 4 m beyond it. With
        // the grandparent scaled by 2 that is 3 and 7; the 4 m between them, divided by that
        // scale, give a local z of 2. A parent z scale of 4 gives 4 / 4 = 1 in the same way.
        const Vector3 world(1 + c.grandScale.z + 4, 2, 3);
        child->transform()->SetPosition(world);
        const Vector3 local = child->transform()->localPosition();
        EXPECT_NEAR(local.x, c.local.x, 1e-5f);
        EXPECT_NEAR(local.y, c.local.y, 1e-5f);
        EXPECT_NEAR(local.z, c.local.z, 1e-5f);
        // A parent flattened to zero along z cannot reach the point, so that row checks the local
        // zero and skips reading back.
        if (c.parentScale.z != 0.0f) {
            EXPECT_NEAR((child->transform()->position() - world).magnitude(), 0.0f, 1e-5f);
        }
    }
}

}  // namespace
