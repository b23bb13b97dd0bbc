#pragma once

// One frame, as Engine::Step runs it, hook by hook:
//   1. The clocks move on (the game clock by the capped, scaled frame time).
//   2. Start of every script woken since the last frame, by execution order.
//   3. For each fixed step of game time the frame owes (0.02 s each):
//        FixedUpdate of the scripts;
//        AfterFixedUpdate of the services: physics moves the rigid bodies, then sends the
//          trigger and collision messages;
//        routines waiting for the fixed update.
//   4. BeforeUpdate of the services: the HTTP client polls its transfers (their completions
//      run), physics picks up edited collider fields, the animators advance, the actions queued
//      for this frame run, the two ad networks move their timelines on, the UI fits its root
//      canvases to the screen and moves fades on.
//   5. Update of the scripts.
//   6. Invokes that fall due, by due time, then the order they were added.
//   7. Routines whose wait ended.
//   8. BeforeLateUpdate of the services: the animators put posed bones back.
//   9. LateUpdate of the scripts.
//  10. End of frame: destroys that fall due, a requested scene load, then EndOfFrame of the
//      services: input ends this frame's presses, rendering sends the visibility messages, the
//      UI rebuilds changed layouts. Then the engine's lists are compacted.
// Services run each hook in the order of their ranks (ServiceRank), whatever order they were
// created in; one created during a pass runs from the next pass on.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/application.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/routine_task.h"
#include "platform/type_key.h"

namespace engine {

class PrefsStore;
class PrefsBackend;
class ResourceStore;
class SceneManagerState;

// Where each engine service runs within a hook of the frame: lower ranks first. Every service
// declares one as `static constexpr int kRank`; no two services share one.
enum ServiceRank : int {
    kRankAnalytics = 100,
    kRankFlock = 200,
    kRankNavigation = 300,
    kRankHttp = 350,
    kRankInput = 400,
    kRankPhysics = 500,
    kRankAnimator = 600,
    kRankNextFrame = 650,
    kRankRendering = 700,
    kRankAdRova = 720,
    kRankMediora = 740,
    kRankUI = 800,
    kRankNotifications = 900,
    kRankCapture = 950,  // after the UI's layouts, so a capture sees the frame's final boxes
};

// A facility the engine owns besides the object world (physics, navigation, ...). Created on first
// use with Engine::Service<T>() and dropped with the engine.
class EngineService {
  public:
    virtual ~EngineService() = default;
    virtual void AfterFixedUpdate() {}
    virtual void BeforeUpdate() {}
    // After Update, the invokes and the routines; before LateUpdate.
    virtual void BeforeLateUpdate() {}
    virtual void EndOfFrame() {}
};

// When a start-up hook runs: once per engine, around the first scene load.
enum class StartupPhase {
    BeforeFirstSceneLoad,  // before the first scene's objects are built
    AfterFirstSceneLoad,   // after they woke and the scene-loaded event was raised
};

struct EngineOptions {
    std::string dataPath;                 // persistent data folder; empty: no files
    std::string resourceRoot;             // folder of data assets; empty: the game's data/
    std::shared_ptr<PrefsBackend> prefs;  // default: in memory
    std::uint64_t seed = 1;               // random source
    std::uint64_t guidSeed = 0x5eed;      // GUID source, apart from the random source
    std::int64_t clockStartUtcMicros = 1767225600LL * 1000000;  // 2026-01-01T00:00:00Z
    int localOffsetMinutes = 0;
    DeviceInfo device;
    ScreenInfo screen;
    std::string productName = "Animal Life";
    std::string identifier = "com.animallife.game";
};

// The engine: owns the objects, the clocks, the scenes and the services, and steps frames.
// One engine is current at a time; the static facades reach it.
class Engine {
  public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current() { return *current_; }
    static bool HasCurrent() { return current_ != nullptr; }

    // Runs one frame of the given real duration (microseconds).
    void Step(std::int64_t frameMicros);
    // Steps frames of the given length until `seconds` of real time have passed.
    void RunFor(double seconds, std::int64_t frameMicros = 16667);
    bool inFrame() const { return inFrame_; }

    void Pause(bool paused);
    void Focus(bool focused);
    // OnApplicationQuit to every script, every object destroyed, one last store save, store closed.
    void Quit();
    bool hasQuit() const { return quit_; }

    PrefsStore& prefs() { return *prefs_; }
    ResourceStore& resources() { return *resources_; }
    RandomSource& random() { return random_; }
    RandomSource& guids() { return guids_; }
    Clock& clock() { return clock_; }
    ApplicationState& app() { return app_; }
    SceneManagerState& scenes() { return *scenes_; }
    const EngineOptions& options() const { return options_; }

    template <class T>
    T& Service() {
        static_assert(std::is_base_of_v<EngineService, T>);
        const std::size_t key = detail::TypeKey<T>();
        if (key < serviceByKey_.size() && serviceByKey_[key])
            return static_cast<T&>(*serviceByKey_[key]);
        std::unique_ptr<EngineService> made = std::make_unique<T>();
        return static_cast<T&>(AddService(key, std::move(made), T::kRank, typeid(T)));
    }
    template <class T>
    T* FindService() {
        const std::size_t key = detail::TypeKey<T>();
        return key < serviceByKey_.size() ? static_cast<T*>(serviceByKey_[key]) : nullptr;
    }

    // ---- clocks (microseconds) ----
    std::int64_t gameMicros() const { return gameMicros_; }
    std::int64_t realMicros() const { return realMicros_; }
    std::int64_t deltaMicros() const { return inFixed_ ? fixedStepMicros_ : deltaMicros_; }
    std::int64_t unscaledDeltaMicros() const { return unscaledDeltaMicros_; }
    std::int64_t fixedMicros() const { return fixedMicros_; }
    std::int64_t fixedStepMicros() const { return fixedStepMicros_; }
    std::int64_t fixedStepCount() const { return fixedSteps_; }
    std::int64_t frameCount() const { return frame_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    bool inFixedUpdate() const { return inFixed_; }

    // ---- object world (used by GameObject and the free functions) ----
    GameObject* CreateObject(std::string name);
    void Destroy(Object* target, float delaySeconds);
    void DestroyImmediate(Object* target);
    GameObject* Instantiate(const GameObject* original, Transform* parent,
                            const Vector3* position = nullptr,
                            const Quaternion* rotation = nullptr);
    void DontDestroyOnLoad(GameObject* go);
    // Objects in creation order (live scene objects; templates excluded).
    template <class F>
    void ForEachObject(F&& f, bool includeInactive) const {
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            GameObject* g = objects_[i].get();
            if (!g || g->markedForDestroy_) continue;
            if (!includeInactive && !g->activeInHierarchy_) continue;
            if (f(g)) return;
        }
    }

    // What FindObjectsOfType<T>() gives (creation order; active objects and enabled behaviours
    // unless asked), read from a list of every T that the engine keeps from the first call on:
    // one scan of the objects then, none afterwards. For the classes asked for every frame.
    template <class T>
    std::vector<T*> TrackedObjectsOfType(bool includeInactive = false);

    // Builds a tree without waking it; the tree wakes when the outermost scope ends.
    void BeginBuild(bool templates = false);
    std::vector<GameObject*> EndBuild();
    bool building() const { return !buildStack_.empty(); }

    // Called by GameObject and Behaviour.
    void OnComponentAttached(Component* c);
    void OnActiveChanged(GameObject* go, bool wasActiveInHierarchy);
    void OnBehaviourEnabledChanged(Behaviour* b);

    // ---- routines and invokes ----
    RoutineHandle StartRoutine(Script* owner, Routine routine);
    void StopRoutine(Script* owner, RoutineHandle handle);
    void StopAllRoutines(Script* owner);
    void AddInvoke(Script* owner, std::string key, std::function<void()> fn, float delay,
                   float rate);
    void CancelInvoke(Script* owner, const std::string* key);
    bool IsInvoking(const Script* owner, const std::string* key) const;
    // A routine is about to wait for the fixed update (the fixed steps then look at routines).
    void AddFixedWaiter() { ++fixedWaiters_; }
    // For a routine's coroutines: where the engine keeps the routine's wait, and its end.
    RoutineSlot& SlotOf(const RoutineTask& task) { return slots_[task.slot]; }
    void EndTask(const RoutineTask& task) {
        slots_[task.slot].state |= RoutineSlot::kDone;
        listsDirty_ = true;
    }

    // Every script of every live object, for application-wide messages.
    template <class F>
    void ForEachScript(F&& f, bool awokenOnly = true) {
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            GameObject* g = objects_[i].get();
            if (!g || g->markedForDestroy_) continue;
            for (std::size_t k = 0; k < g->components_.size(); ++k) {
                if (auto* s = ComponentAs<Script>(g->components_[k].get())) {
                    if (!awokenOnly || s->awoken_) f(s);
                }
            }
        }
    }

    // Services that create themselves register here. A hook whose phase has already passed
    // runs at once.
    void AddStartupHook(StartupPhase phase, std::function<void()> hook);

    // Scene loading, used by SceneManager.
    // A copy: the name is often the active scene's own, which loading (and a handler loading
    // another scene in turn) replaces.
    void LoadSceneNow(std::string name);
    void RequestSceneLoad(const std::string& name);

  private:
    struct InvokeEntry {
        Script* owner;
        std::string key;
        std::function<void()> fn;
        std::int64_t due;
        std::int64_t interval;  // < 0: once
        std::uint64_t order;
        bool cancelled = false;
    };
    struct DelayedDestroy {
        RefBase target;
        std::int64_t due;
    };

    struct TrackedEntry {
        std::uint64_t object = 0, component = 0;  // creation sequences: the list's order
        Component* c = nullptr;                   // null once destroyed
        static bool Before(const TrackedEntry& a, const TrackedEntry& b) {
            return a.object != b.object ? a.object < b.object : a.component < b.component;
        }
    };
    struct TrackedType {
        std::size_t key = 0;
        bool (*isA)(Component*) = nullptr;
        std::vector<TrackedEntry> entries;
        std::size_t holes = 0;
    };
    TrackedType& Track(std::size_t key, bool (*isA)(Component*));
    void TrackAttached(Component* c);
    void TrackDropped(Component* c);

    struct ServiceEntry {
        std::unique_ptr<EngineService> service;
        int rank = 0;
        const std::type_info* type = nullptr;
    };
    EngineService& AddService(std::size_t key, std::unique_ptr<EngineService> service, int rank,
                              const std::type_info& type);
    // Runs one hook of every service in rank order; services made meanwhile join afterwards.
    template <class F>
    void RunServices(F&& hook) {
        JoinNewServices();
        const std::size_t n = services_.size();
        for (std::size_t i = 0; i < n; ++i)
            hook(*services_[i].service);
    }
    void JoinNewServices();

    void WakeObjects(const std::vector<GameObject*>& objects);
    void EnableComponents(std::vector<Component*> comps);
    void EnableScript(Script* s);
    void DisableScript(Script* s);
    void RegisterHooks(Script* s);
    void RunStarts();
    void RunHook(int hook);
    void RunRoutines(bool fixedPhase);
    void RunInvokes();
    void EndOfFrame();
    void DestroyObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void CollectTree(GameObject* go, std::vector<GameObject*>& out) const;
    void StopTasksOf(Script* owner);
    RoutineTask* NewTask();
    void ResumeTask(std::size_t slot);
    bool WaitOver(std::size_t slot) const;
    void CompactLists();
    void DestroyEverything(bool callHooks);
    void RunStartupHooks(int index);

    EngineOptions options_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<ResourceStore> resources_;
    std::unique_ptr<SceneManagerState> scenes_;
    RandomSource random_;
    RandomSource guids_;
    Clock clock_;
    ApplicationState app_;
    std::vector<TrackedType> tracked_;
    std::vector<ServiceEntry> services_;     // in rank order
    std::vector<ServiceEntry> newServices_;  // made since the last pass began
    std::vector<EngineService*> serviceByKey_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::size_t emptySlots_ = 0;  // destroyed objects' slots in objects_ not yet compacted
    std::vector<std::unique_ptr<GameObject>> templates_;
    std::vector<std::vector<GameObject*>> buildStack_;
    std::vector<bool> buildTemplates_;
    std::vector<Script*> hookLists_[3];
    bool hookUnsorted_[3] = {false, false, false};
    bool listsDirty_ = false;
    std::vector<Script*> pendingStarts_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<GameObject*> endOfFrameDestroys_;
    std::vector<Component*> endOfFrameComponentDestroys_;
    // Started routines in start order: what every frame reads (by value, packed) and the rest,
    // index by index. The rest lives in chunks that never move, reused through a free list, so
    // starting a routine allocates nothing once the store has grown to what the game uses.
    std::vector<RoutineSlot> slots_;
    std::vector<RoutineTask*> tasks_;
    std::vector<std::unique_ptr<RoutineTask[]>> taskChunks_;
    std::vector<RoutineTask*> freeTasks_;
    std::vector<std::unique_ptr<InvokeEntry>> invokes_;  // in the order added; cancelled kept
    // The live invokes by due time, then the order they were added (or last fired).
    std::map<std::pair<std::int64_t, std::uint64_t>, InvokeEntry*> invokesByDue_;
    std::uint64_t nextTaskId_ = 0;
    std::uint64_t invokeOrder_ = 0;
    std::size_t fixedWaiters_ = 0;  // tasks waiting for a fixed step (stopped ones included)
    std::string pendingScene_;
    std::vector<std::function<void()>> startupHooks_[2];
    int startupPhasesRun_ = 0;  // 0 none, 1 before-load hooks ran, 2 both ran

    std::int64_t gameMicros_ = 0;
    std::int64_t realMicros_ = 0;
    std::int64_t deltaMicros_ = 0;
    std::int64_t unscaledDeltaMicros_ = 0;
    std::int64_t fixedMicros_ = 0;
    std::int64_t fixedAccumulator_ = 0;
    std::int64_t fixedStepMicros_ = 20000;
    std::int64_t fixedSteps_ = 0;
    std::int64_t frame_ = 0;
    float timeScale_ = 1.0f;
    bool inFrame_ = false;
    bool inFixed_ = false;
    bool quit_ = false;
    Engine* previous_ = nullptr;
    static inline Engine* current_ = nullptr;
};

// ---- free functions over the current engine ----
void Destroy(Object* target, float delaySeconds = 0.0f);
inline void Destroy(const RefBase& target, float delaySeconds = 0.0f) {
    Destroy(target.raw(), delaySeconds);
}
void DestroyImmediate(Object* target);
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);
template <class T>
T* Instantiate(const T* originalComponent, Transform* parent = nullptr) {
    GameObject* copy = Instantiate(originalComponent->gameObject(), parent);
    return copy ? copy->template GetComponent<T>() : nullptr;
}
void DontDestroyOnLoad(GameObject* go);
inline void DontDestroyOnLoad(Component* c) {
    DontDestroyOnLoad(c->gameObject());
}

namespace detail {
template <class T>
Behaviour* AsBehaviour(T* t) {
    if constexpr (std::is_base_of_v<Component, T>) {
        return ComponentAs<Behaviour>(static_cast<Component*>(t));
    } else {
        return dynamic_cast<Behaviour*>(t);
    }
}
}  // namespace detail

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    Engine::Current().ForEachObject(
        [&](GameObject* g) {
            found = g->GetComponent<T>();
            if (found && !includeInactive) {
                if (Behaviour* b = detail::AsBehaviour(found); b && !b->enabled()) {
                    found = nullptr;
                    for (T* t : g->GetComponents<T>()) {
                        Behaviour* bt = detail::AsBehaviour(t);
                        if (!bt || bt->enabled()) {
                            found = t;
                            break;
                        }
                    }
                }
            }
            return found != nullptr;
        },
        includeInactive);
    return found;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Engine::Current().ForEachObject(
        [&](GameObject* g) {
            for (T* t : g->GetComponents<T>()) {
                Behaviour* b = detail::AsBehaviour(t);
                if (includeInactive || !b || b->enabled()) out.push_back(t);
            }
            return false;
        },
        includeInactive);
    return out;
}

template <class T>
std::vector<T*> Engine::TrackedObjectsOfType(bool includeInactive) {
    static_assert(std::is_base_of_v<Component, T>);
    const TrackedType& list =
        Track(detail::TypeKey<T>(), [](Component* c) { return ComponentAs<T>(c) != nullptr; });
    std::vector<T*> out;
    for (const TrackedEntry& e : list.entries) {
        if (!e.c) continue;
        const GameObject* g = e.c->gameObject_;
        if (g->markedForDestroy_ || (!includeInactive && !g->activeInHierarchy_)) continue;
        T* t = ComponentAs<T>(e.c);
        if (!includeInactive) {
            if (Behaviour* b = detail::AsBehaviour(t); b && !b->enabled()) continue;
        }
        out.push_back(t);
    }
    return out;
}

// Engine::TrackedObjectsOfType of the current engine.
template <class T>
std::vector<T*> TrackedObjectsOfType(bool includeInactive = false) {
    return Engine::Current().TrackedObjectsOfType<T>(includeInactive);
}

// Builds a tree with every field set before anything in it wakes.
class BuildScope {
  public:
    BuildScope() { Engine::Current().BeginBuild(); }
    ~BuildScope() { Engine::Current().EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace engine
