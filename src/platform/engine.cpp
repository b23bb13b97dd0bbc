/*
 * Runs the object world frame by frame. Step advances the clocks, calls pending Starts, runs the
 * fixed steps that are due, then updates, invokes, routines and late updates, and ends in
 * EndOfFrame, where queued destroys, a requested scene load and list clean-up take place. Objects
 * made between BeginBuild and EndBuild sleep until the outermost build ends, then wake together.
 * Since hooks may create, disable or destroy other objects, passes go by index over lists that
 * keep emptied entries until CompactLists, and batches are held as references that turn empty
 * rather than as bare pointers.
 */
#include "platform/engine.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/log.h"
#include "platform/per_run.h"
#include "platform/prefetch.h"
#include "platform/prefs_backend.h"
#include "platform/prefs_store.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "platform/value_assets.h"

#ifndef ANIMAL_RESOURCE_DIR
#define ANIMAL_RESOURCE_DIR "data"
#endif

namespace engine {
namespace {
// Longest slice of time one frame may add to the game clock before scaling. Real time is not
// capped: after a one-second stall realMicros_ gains 1000000 and gameMicros_ 333333 at time scale
// 1.
constexpr std::int64_t kMaxDeltaMicros = 333333;
// Pending store changes reach the disk after this much unscaled time.
constexpr std::int64_t kStoreCommitMicros = 1000000;
// Hook 0 is FixedUpdate, 1 Update and 2 LateUpdate; the number is also the bit position in a
// script's hooks_.
constexpr int kHookCount = 3;

bool ComponentOrder(const Component* a, const Component* b) {
    if (a->executionOrder() != b->executionOrder())
        return a->executionOrder() < b->executionOrder();
    return a->sequence() < b->sequence();
}
// Rounds because floats fall just short of many decimals: 0.7f is 0.69999999, and truncation would
// give 699999 instead of 700000.
std::int64_t SecondsToMicros(float s) {
    return static_cast<std::int64_t>(std::llround(static_cast<double>(s) * 1e6));
}
std::uint64_t g_sequence = 0;

std::string TypeName(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && readable ? readable : type.name();
    std::free(readable);
    return out;
}
}  // namespace

// Hands out 0, 1, 2 and so on, so a key can serve as an index into serviceByKey_.
std::size_t detail::NextTypeKey() {
    static std::size_t next = 0;
    return next++;
}

// Remembers the engine that was current and takes its place; the destructor puts it back, so
// nested engines have to end in reverse order of creation.
Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      random_(options_.seed),
      guids_(options_.guidSeed),
      previous_(current_) {
    current_ = this;
    ResetRegistry::ResetAll();
    RegisterEngineAssetTypes();
    clock_.Configure(options_.clockStartUtcMicros, options_.localOffsetMinutes);
    app_.persistentDataPath = options_.dataPath;
    app_.productName = options_.productName;
    app_.identifier = options_.identifier;
    app_.device = options_.device;
    app_.screen = options_.screen;
    std::shared_ptr<PrefsBackend> backend = options_.prefs;
    if (!backend) backend = std::make_shared<MemoryPrefsBackend>();
    prefs_ = std::make_unique<PrefsStore>(std::move(backend));
    // The store is given real time, which keeps running when the time scale is 0. The lambda holds
    // this engine's address.
    prefs_->SetClock([this] { return realMicros_; });
    resources_ = std::make_unique<ResourceStore>(
        options_.resourceRoot.empty() ? std::string(ANIMAL_RESOURCE_DIR) : options_.resourceRoot);
    scenes_ = std::make_unique<SceneManagerState>();
}

// Skips the destroy hooks when Quit has run them already. Without a Quit, scripts still get
// OnDisable and OnDestroy here but no OnApplicationQuit.
Engine::~Engine() {
    if (!quit_) DestroyEverything(true);
    for (RoutineTask* t : tasks_) {
        if (t->root) t->root.destroy();
    }
    tasks_.clear();
    slots_.clear();
    freeTasks_.clear();
    taskChunks_.clear();
    invokesByDue_.clear();
    invokes_.clear();
    // Templates never woke: drop them without hooks.
    for (auto& t : templates_) {
        if (t) t->MarkDead();
    }
    templates_.clear();
    JoinNewServices();
    // Later ranks were made on top of earlier ones: drop them first.
    while (!services_.empty()) {
        // The lookup entry is cleared before the service goes, so it does not point at an object
        // that is being destroyed.
        for (auto& p : serviceByKey_) {
            if (p == services_.back().service.get()) p = nullptr;
        }
        services_.pop_back();
    }
    if (prefs_ && !prefs_->IsClosed()) prefs_->Close();
    current_ = previous_;
}

// ---------------------------------------------------------------- frames

void Engine::Step(std::int64_t frameMicros) {
    if (quit_) return;
    if (frameMicros < 0) frameMicros = 0;
    inFrame_ = true;
    ++frame_;
    realMicros_ += frameMicros;
    unscaledDeltaMicros_ = frameMicros;
    clock_.SetElapsed(realMicros_);
    std::int64_t capped = std::min(frameMicros, kMaxDeltaMicros);
    deltaMicros_ =
        static_cast<std::int64_t>(std::llround(static_cast<double>(capped) * timeScale_));
    gameMicros_ += deltaMicros_;

    // Comes before the fixed steps, because RunHook passes over scripts that have not started.
    RunStarts();
    fixedAccumulator_ += deltaMicros_;
    // Spends the saved-up time in whole steps and keeps the rest for later frames. With a step of
    // 20000 and 50000 saved, two steps run and 10000 stays.
    while (fixedAccumulator_ >= fixedStepMicros_) {
        fixedAccumulator_ -= fixedStepMicros_;
        fixedMicros_ += fixedStepMicros_;
        ++fixedSteps_;
        inFixed_ = true;
        RunHook(0);
        RunServices([](EngineService& s) { s.AfterFixedUpdate(); });
        RunRoutines(true);
        inFixed_ = false;
    }
    RunServices([](EngineService& s) { s.BeforeUpdate(); });
    RunHook(1);
    RunInvokes();
    RunRoutines(false);
    RunServices([](EngineService& s) { s.BeforeLateUpdate(); });
    RunHook(2);
    // inFrame_ is still true in here, so a Destroy or scene request made by a handler is queued
    // and not carried out on the spot.
    EndOfFrame();
    // A crash or a kill loses at most the last second of changes, not the whole session.
    prefs_->CommitIfDue(kStoreCommitMicros);
    inFrame_ = false;
}

void Engine::RunFor(double seconds, std::int64_t frameMicros) {
    // Stops at the first frame that reaches the end, so it may run over: one second in frames of
    // 300000 takes four frames, 1200000 in all. frameMicros must be above zero for real time to
    // move.
    const std::int64_t end = realMicros_ + static_cast<std::int64_t>(seconds * 1e6);
    while (realMicros_ < end && !quit_)
        Step(frameMicros);
}

void Engine::RunStarts() {
    // Starts may wake further scripts; they start in the same pass.
    while (!pendingStarts_.empty()) {
        std::vector<Script*> batch;
        batch.swap(pendingStarts_);
        std::stable_sort(batch.begin(), batch.end(), [](Script* a, Script* b) {
            return !b ? a != nullptr : a && ComponentOrder(a, b);
        });
        for (Script* s : batch) {
            if (!s) continue;
            // Cleared even when the script is passed over below, so EnableScript can queue it
            // again when it is next enabled.
            s->pendingStart_ = false;
            if (s->dying_ || s->started_ || !s->isActiveAndEnabled() ||
                s->gameObject()->markedForDestroy_)
                continue;
            s->started_ = true;
            s->Start();
        }
    }
}

void Engine::RunHook(int hook) {
    auto& list = hookLists_[hook];
    if (hookUnsorted_[hook]) {
        std::stable_sort(list.begin(), list.end(), [](Script* a, Script* b) {
            if (!a || !b) return a != nullptr && b == nullptr;
            return ComponentOrder(a, b);
        });
        hookUnsorted_[hook] = false;
    }
    // Over thousands of scripts the pass waits on memory: each script and then its object are
    // asked for ahead of their turn, eight and four ahead. An entry is emptied before its
    // script is freed, so one ahead is either empty or alive.
    const std::size_t n = list.size();
    // Scripts that register during the pass land behind n and wait for the next pass. Going by
    // index stays valid when the list grows.
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 8 < n && list[i + 8]) PrefetchLines(list[i + 8], 2);
        if (i + 4 < n && list[i + 4]) PrefetchLines(list[i + 4]->gameObject_, 3);
        Script* s = list[i];
        // Passes over scripts enabled during this frame, whose Start comes with the next one, and
        // disabled ones that CompactLists has not removed yet.
        if (!s || !s->started_ || !s->enabledNotified_) continue;
        GameObject* g = s->gameObject_;
        if (!g->activeInHierarchy_ || g->markedForDestroy_) continue;
        switch (hook) {
            case 0:
                s->FixedUpdate();
                break;
            case 1:
                s->Update();
                break;
            default:
                s->LateUpdate();
                break;
        }
    }
}

void Engine::EndOfFrame() {
    // Destroys may cause further destroys (OnDestroy handlers); settle them all.
    for (int guard = 0; guard < 64; ++guard) {
        // A round that finds nothing to destroy ends the loop. After 64 rounds, whatever is still
        // queued waits for the next frame.
        bool any = false;
        for (std::size_t i = 0; i < delayedDestroys_.size();) {
            if (delayedDestroys_[i].due <= gameMicros_) {
                Object* o = delayedDestroys_[i].target.raw();
                // Taken out before the destroy, whose handlers may add entries to this same list.
                delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
                if (o) {
                    DestroyImmediate(o);
                    any = true;
                }
            } else {
                ++i;
            }
        }
        if (!endOfFrameComponentDestroys_.empty()) {
            auto comps = std::move(endOfFrameComponentDestroys_);
            endOfFrameComponentDestroys_.clear();
            // One destroy can take others of the batch with it, and a component may be listed
            // twice; its reference reads null by then.
            std::vector<RefBase> refs;
            for (Component* c : comps)
                refs.emplace_back(c);
            for (auto& r : refs) {
                if (auto* c = static_cast<Component*>(r.raw())) DestroyComponentNow(c);
            }
            any = true;
        }
        if (!endOfFrameDestroys_.empty()) {
            auto gos = std::move(endOfFrameDestroys_);
            endOfFrameDestroys_.clear();
            std::vector<RefBase> refs;
            for (GameObject* g : gos)
                refs.emplace_back(g);
            for (auto& r : refs) {
                if (auto* g = static_cast<GameObject*>(r.raw())) DestroyObjectNow(g);
            }
            any = true;
        }
        if (!any) break;
    }
    scenes_->Advance();
    // Loaded after the destroys have settled. The name is moved out first, so a scene that asks
    // for another one during its build leaves that request for the next frame.
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        LoadSceneNow(name);
    }
    RunServices([](EngineService& s) { s.EndOfFrame(); });
    CompactLists();
}

void Engine::CompactLists() {
    if (listsDirty_) {
        for (int h = 0; h < kHookCount; ++h) {
            std::erase_if(hookLists_[h], [h](Script* s) {
                if (!s) return true;
                // Clearing inHook_ goes with dropping the entry; otherwise RegisterHooks would not
                // list the script again when it is next enabled.
                if (s->dying_ || !s->enabledNotified_) {
                    s->inHook_[h] = false;
                    return true;
                }
                return false;
            });
        }
        // Ended and stopped routines go; the others keep their order and learn their new slot.
        std::size_t kept = 0;
        fixedWaiters_ = 0;
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            RoutineTask* task = tasks_[i];
            // The routine passes of this frame are over, so the coroutine can be destroyed. Its
            // record is wiped, id included, and goes back to the free list, so an old handle no
            // longer matches it.
            if (slots_[i].ended()) {
                if (task->root) task->root.destroy();
                *task = RoutineTask{};
                freeTasks_.push_back(task);
                continue;
            }
            if (slots_[i].kind() == WaitKind::FixedUpdate) ++fixedWaiters_;
            if (kept != i) {
                slots_[kept] = slots_[i];
                tasks_[kept] = task;
                task->slot = kept;
            }
            ++kept;
        }
        slots_.resize(kept);
        tasks_.resize(kept);
        // Cancelled entries have left invokesByDue_ already, so no bare pointer there outlives
        // them.
        std::erase_if(invokes_, [](const std::unique_ptr<InvokeEntry>& e) { return e->cancelled; });
        listsDirty_ = false;
    }
    // Drop empty object slots once they make up a good share of the list.
    if (emptySlots_ > 64 && emptySlots_ * 4 > objects_.size()) {
        // Closing the gaps moves objects to lower indices, and DestroyObjectNow frees by slot_, so
        // the numbers are rewritten at once. With 400 slots this starts at 101 empty ones.
        std::erase(objects_, nullptr);
        for (std::size_t i = 0; i < objects_.size(); ++i)
            objects_[i]->slot_ = i;
        emptySlots_ = 0;
    }
}

// ---------------------------------------------------------------- tracked classes

Engine::TrackedType& Engine::Track(std::size_t key, bool (*isA)(Component*)) {
    // Builds the list for a class on first request and returns the same one afterwards. Holes left
    // by TrackDropped are closed here once there are more than 16 and they fill over half the
    // list: 20 in 30 entries go, 20 in 50 stay.
    for (TrackedType& t : tracked_) {
        if (t.key != key) continue;
        if (t.holes > 16 && t.holes * 2 > t.entries.size()) {
            std::erase_if(t.entries, [](const TrackedEntry& e) { return e.c == nullptr; });
            t.holes = 0;
        }
        return t;
    }
    // First asked: every live object's components, already in the list's order.
    TrackedType t;
    t.key = key;
    t.isA = isA;
    for (auto& owned : objects_) {
        GameObject* g = owned.get();
        if (!g) continue;
        for (auto& c : g->components_) {
            if (isA(c.get())) t.entries.push_back({g->sequence_, c->sequence_, c.get()});
        }
    }
    tracked_.push_back(std::move(t));
    return tracked_.back();
}

void Engine::TrackAttached(Component* c) {
    const TrackedEntry e{c->gameObject_->sequence_, c->sequence_, c};
    for (TrackedType& t : tracked_) {
        if (!t.isA(c)) continue;
        // Usually the newest of all; an old object's new component goes among the others.
        auto at = std::upper_bound(t.entries.begin(), t.entries.end(), e, TrackedEntry::Before);
        t.entries.insert(at, e);
    }
}

void Engine::TrackDropped(Component* c) {
    // The entry is emptied in place and keeps its sequence numbers, so the list stays sorted for
    // later searches. The component's object must not be freed yet.
    const TrackedEntry e{c->gameObject_->sequence_, c->sequence_, c};
    for (TrackedType& t : tracked_) {
        auto at = std::lower_bound(t.entries.begin(), t.entries.end(), e, TrackedEntry::Before);
        if (at != t.entries.end() && at->c == c) {
            at->c = nullptr;
            ++t.holes;
        }
    }
}

// ---------------------------------------------------------------- services

EngineService& Engine::AddService(std::size_t key, std::unique_ptr<EngineService> service, int rank,
                                  const std::type_info& type) {
    auto clash = [rank](const ServiceEntry& e) { return e.rank == rank; };
    auto it = std::find_if(services_.begin(), services_.end(), clash);
    const ServiceEntry* other = it != services_.end() ? &*it : nullptr;
    if (!other) {
        auto jt = std::find_if(newServices_.begin(), newServices_.end(), clash);
        if (jt != newServices_.end()) other = &*jt;
    }
    if (other) {
        // Their order within a hook would be an accident of which came first.
        Debug::LogError("Engine services " + TypeName(*other->type) + " and " + TypeName(type) +
                        " share the frame rank " + std::to_string(rank));
    }
    if (serviceByKey_.size() <= key) serviceByKey_.resize(key + 1, nullptr);
    EngineService* raw = service.get();
    serviceByKey_[key] = raw;
    // Held apart from services_ until JoinNewServices, so adding a service does not shift that
    // list at once; lookup by key works immediately.
    newServices_.push_back({std::move(service), rank, &type});
    return *raw;
}

void Engine::JoinNewServices() {
    for (auto& e : newServices_) {
        auto at =
            std::upper_bound(services_.begin(), services_.end(), e.rank,
                             [](int rank, const ServiceEntry& other) { return rank < other.rank; });
        services_.insert(at, std::move(e));
    }
    newServices_.clear();
}

// ---------------------------------------------------------------- objects

GameObject* Engine::CreateObject(std::string name) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* g = owned.get();
    g->sequence_ = ++g_sequence;
    g->transform_->sequence_ = g->sequence_;
    g->transform_->clone_ = nullptr;
    bool templateBuild = !buildTemplates_.empty() && buildTemplates_.back();
    if (templateBuild) {
        g->isTemplate_ = true;
        g->slot_ = templates_.size();
        templates_.push_back(std::move(owned));
    } else {
        g->slot_ = objects_.size();
        objects_.push_back(std::move(owned));
    }
    // Inside a build the object is only noted and sleeps until EndBuild. Outside one it counts as
    // woken from the start, so a component attached while it is active wakes right away.
    if (!buildStack_.empty()) {
        buildStack_.back().push_back(g);
    } else {
        g->woken_ = true;
    }
    return g;
}

// Builds nest, and each call needs its EndBuild. The two stacks grow and shrink together: one
// holds the objects made, the other whether they are templates.
void Engine::BeginBuild(bool templates) {
    buildStack_.emplace_back();
    buildTemplates_.push_back(templates);
}

std::vector<GameObject*> Engine::EndBuild() {
    std::vector<GameObject*> built = std::move(buildStack_.back());
    bool templates = buildTemplates_.back();
    buildStack_.pop_back();
    buildTemplates_.pop_back();
    // Templates stay asleep. A build directly inside another normal build hands its objects
    // outward, so they do not wake before the outer one has finished.
    if (templates) return built;
    if (!buildStack_.empty() && !buildTemplates_.back()) {
        auto& outer = buildStack_.back();
        outer.insert(outer.end(), built.begin(), built.end());
        return built;
    }
    WakeObjects(built);
    return built;
}

void Engine::WakeObjects(const std::vector<GameObject*>& objects) {
    std::vector<RefBase> alive;
    // The whole batch is marked before any hook runs, so a component that an Awake adds to another
    // active object of the batch wakes by itself.
    for (GameObject* g : objects) {
        g->woken_ = true;
        alive.emplace_back(g);
    }
    std::vector<Component*> comps;
    for (auto& r : alive) {
        auto* g = static_cast<GameObject*>(r.raw());
        // Inactive objects are marked, but their components wait until OnActiveChanged wakes them.
        if (!g || !g->activeInHierarchy_) continue;
        for (auto& c : g->components_)
            comps.push_back(c.get());
    }
    EnableComponents(std::move(comps));
}

void Engine::EnableComponents(std::vector<Component*> comps) {
    // Ordered across the whole batch, not object by object, so execution order holds for
    // everything that wakes together. Awake and OnEnable run back to back for one script before
    // the next gets its turn.
    std::stable_sort(comps.begin(), comps.end(), ComponentOrder);
    std::vector<RefBase> refs;
    refs.reserve(comps.size());
    for (Component* c : comps)
        refs.emplace_back(c);
    for (auto& r : refs) {
        auto* c = static_cast<Component*>(r.raw());
        if (!c) continue;
        GameObject* g = c->gameObject_;
        if (!g->activeInHierarchy_ || g->markedForDestroy_) continue;
        if (auto* s = ComponentAs<Script>(c)) {
            // Awake comes once and does not depend on enabled_; a script that is switched off gets
            // Awake without OnEnable.
            if (!s->awoken_) {
                s->awoken_ = true;
                s->Awake();
            }
            // Awake may have destroyed the script, so the reference is asked before s is touched
            // again.
            if (r.raw() && s->enabled_ && g->activeInHierarchy_ && !g->markedForDestroy_)
                EnableScript(s);
        } else if (auto* b = ComponentAs<Behaviour>(c)) {
            if (b->enabled_) b->NotifyEnabled();
        }
    }
}

void Engine::EnableScript(Script* s) {
    if (s->enabledNotified_) return;
    // Set ahead of OnEnable, so that disabling from inside it is seen as a change and gets its
    // OnDisable.
    s->enabledNotified_ = true;
    s->OnEnable();
    if (!s->enabledNotified_) return;  // disabled itself in OnEnable
    RegisterHooks(s);
    // Two flags keep Start to one call: started_ once it has run, and pendingStart_ against
    // queueing twice when the script is switched off and on before that.
    if (!s->started_ && !s->pendingStart_) {
        s->pendingStart_ = true;
        pendingStarts_.push_back(s);
    }
}

void Engine::DisableScript(Script* s) {
    if (!s->enabledNotified_) return;
    // The hook entries stay in their lists, skipped by RunHook, until CompactLists takes them out,
    // as a pass may be walking those lists now.
    s->enabledNotified_ = false;
    listsDirty_ = true;
    s->OnDisable();
}

void Engine::RegisterHooks(Script* s) {
    for (int h = 0; h < kHookCount; ++h) {
        // inHook_ stays set while the entry is in the list, so switching a script off and on
        // within a frame does not list it twice.
        if ((s->hooks_ & (1u << h)) && !s->inHook_[h]) {
            s->inHook_[h] = true;
            hookLists_[h].push_back(s);
            hookUnsorted_[h] = true;
        }
    }
}

void Engine::OnComponentAttached(Component* c) {
    // Numbered first, since tracking and waking both sort by it. In a build the object is not
    // woken yet, and WakeObjects picks the component up later.
    c->sequence_ = ++g_sequence;
    GameObject* g = c->gameObject_;
    if (!tracked_.empty() && !g->isTemplate_) TrackAttached(c);
    if (!g->woken_ || !g->activeInHierarchy_) return;
    EnableComponents({c});
}

// Breadth first, starting from go's own place in out, so earlier contents are not walked. Parents
// come before their children, which DestroyObjectNow needs for its reverse pass.
void Engine::CollectTree(GameObject* go, std::vector<GameObject*>& out) const {
    out.push_back(go);
    for (std::size_t i = out.size() - 1; i < out.size(); ++i) {
        for (Transform* c : out[i]->transform_->children_)
            out.push_back(c->gameObject());
    }
}

void Engine::OnActiveChanged(GameObject* go, bool wasActive) {
    if (!go->woken_ || go->isTemplate_) return;
    bool now = go->activeInHierarchy_;
    if (now == wasActive) return;
    // The objects whose state changed: the subtree below go along active-self links.
    std::vector<GameObject*> changed{go};
    // A child switched off by itself was inactive before and still is, so its branch is left out.
    for (std::size_t i = 0; i < changed.size(); ++i) {
        for (Transform* c : changed[i]->transform_->children_) {
            if (c->gameObject()->activeSelf_) changed.push_back(c->gameObject());
        }
    }
    if (now) {
        std::vector<Component*> comps;
        for (GameObject* g : changed) {
            for (auto& c : g->components_)
                comps.push_back(c.get());
        }
        EnableComponents(std::move(comps));
        return;
    }
    // An OnDisable may destroy objects of this list (outside a frame at once): handles only.
    const std::vector<RefBase> guard(changed.begin(), changed.end());
    for (const RefBase& r : guard) {
        // The handle and the component count are asked again at each step, because the last
        // OnDisable may have changed either.
        for (std::size_t k = 0;; ++k) {
            auto* g = static_cast<GameObject*>(r.raw());
            if (!g || k >= g->components_.size()) break;
            Component* c = g->components_[k].get();
            if (auto* s = ComponentAs<Script>(c)) {
                const RefBase self(s);
                DisableScript(s);
                // Routines stop when the object goes inactive; switching off just the script, in
                // OnBehaviourEnabledChanged, leaves them running.
                if (self.raw()) StopTasksOf(s);
            } else if (auto* b = ComponentAs<Behaviour>(c)) {
                if (b->enabled_) b->NotifyDisabled();
            }
        }
    }
}

void Engine::OnBehaviourEnabledChanged(Behaviour* b) {
    GameObject* g = b->gameObject_;
    if (!g->woken_ || !g->activeInHierarchy_ || g->markedForDestroy_) return;
    if (auto* s = ComponentAs<Script>(b)) {
        if (s->enabled_) {
            if (!s->awoken_) {
                s->awoken_ = true;
                s->Awake();
            }
            EnableScript(s);
        } else {
            DisableScript(s);
        }
    } else if (b->enabled_) {
        b->NotifyEnabled();
    } else {
        b->NotifyDisabled();
    }
}

void Engine::Destroy(Object* target, float delaySeconds) {
    if (!target || !target->IsAlive()) return;
    // A delayed destroy leaves no mark: the object stays in use until EndOfFrame finds it due. The
    // delay counts game time, so it stands still while the time scale is 0.
    if (delaySeconds > 0) {
        delayedDestroys_.push_back({RefBase(target), gameMicros_ + SecondsToMicros(delaySeconds)});
        return;
    }
    if (!inFrame_) {
        DestroyImmediate(target);
        return;
    }
    if (auto* g = dynamic_cast<GameObject*>(target)) {
        if (g->markedForDestroy_) return;
        // The whole branch is marked now, so its scripts get no further Start or update, while the
        // freeing waits for EndOfFrame. Only the top goes into the queue.
        std::vector<GameObject*> tree;
        CollectTree(g, tree);
        for (GameObject* t : tree)
            t->markedForDestroy_ = true;
        endOfFrameDestroys_.push_back(g);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        if (ComponentAs<Transform>(c)) {
            Debug::LogError("Destroying a Transform is not allowed; destroy its object instead");
            return;
        }
        // A component carries no mark, so its script keeps getting hooks until the frame ends.
        endOfFrameComponentDestroys_.push_back(c);
    }
}

void Engine::DestroyImmediate(Object* target) {
    if (!target || !target->IsAlive()) return;
    if (auto* g = dynamic_cast<GameObject*>(target)) {
        DestroyObjectNow(g);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        if (ComponentAs<Transform>(c)) {
            Debug::LogError("Destroying a Transform is not allowed; destroy its object instead");
            return;
        }
        DestroyComponentNow(c);
    }
}

void Engine::DestroyComponentNow(Component* c) {
    GameObject* g = c->gameObject_;
    if (auto* s = ComponentAs<Script>(c)) {
        // OnDisable precedes OnDestroy, and OnDestroy is kept for scripts that had their Awake.
        if (g->woken_) {
            DisableScript(s);
            if (s->awoken_) s->OnDestroy();
        }
        StopTasksOf(s);
        CancelInvoke(s, nullptr);
        s->dying_ = true;
    } else if (auto* b = ComponentAs<Behaviour>(c)) {
        if (g->woken_ && g->activeInHierarchy_ && b->enabled_) b->NotifyDisabled();
    }
    // Only scripts are on the hook lists (and a cast of anything else would be undefined).
    if (auto* s = ComponentAs<Script>(c)) {
        // Emptied in place instead of erased: RunHook may be in the middle of a list, and erasing
        // would shift the scripts behind the entry.
        for (int h = 0; h < kHookCount; ++h)
            std::replace(hookLists_[h].begin(), hookLists_[h].end(), s,
                         static_cast<Script*>(nullptr));
        std::replace(pendingStarts_.begin(), pendingStarts_.end(), s,
                     static_cast<Script*>(nullptr));
    }
    auto& comps = g->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; });
    if (it != comps.end()) {
        g->transform_->HierarchyChanged();
        if (!tracked_.empty() && !g->isTemplate_) TrackDropped(c);
        std::unique_ptr<Component> owned = std::move(*it);
        comps.erase(it);
        owned->MarkDead();
    }
}

void Engine::DestroyObjectNow(GameObject* go) {
    // An OnDestroy handler that destroys part of the tree being torn down leaves it to the
    // teardown (freeing it here would pull the tree out from under the outer call).
    if (!go->IsAlive() || go->tearingDown_) return;
    // The branch is taken down in passes: OnDisable, OnDestroy, then routines, invokes and list
    // entries, the link to the parent, and freeing last. An OnDestroy can thus still reach other
    // objects of the branch.
    std::vector<GameObject*> tree;
    CollectTree(go, tree);
    std::vector<RefBase> guard;
    for (GameObject* g : tree) {
        g->markedForDestroy_ = true;
        g->tearingDown_ = true;
        guard.emplace_back(g);
    }
    // OnDisable, then OnDestroy, for the whole tree before anything is freed.
    for (GameObject* g : tree) {
        if (!g->woken_) continue;
        for (std::size_t k = 0; k < g->components_.size(); ++k) {
            Component* c = g->components_[k].get();
            if (auto* s = ComponentAs<Script>(c)) {
                DisableScript(s);
            } else if (auto* b = ComponentAs<Behaviour>(c)) {
                if (g->activeInHierarchy_ && b->enabled_) b->NotifyDisabled();
            }
        }
    }
    for (GameObject* g : tree) {
        if (!g->woken_) continue;
        for (std::size_t k = 0; k < g->components_.size(); ++k) {
            if (auto* s = ComponentAs<Script>(g->components_[k].get())) {
                if (s->awoken_ && !s->dying_) {
                    // Set before the call, so StartRoutine refuses new routines from inside
                    // OnDestroy.
                    s->dying_ = true;
                    s->OnDestroy();
                }
            }
        }
    }
    if (!go->IsAlive()) return;  // an OnDestroy handler finished the job
    bool anyScript = false;
    for (GameObject* g : tree) {
        for (auto& c : g->components_) {
            if (auto* s = ComponentAs<Script>(c.get())) {
                s->dying_ = true;
                StopTasksOf(s);
                CancelInvoke(s, nullptr);
                anyScript = true;
            }
        }
    }
    if (anyScript) {
        for (int h = 0; h < kHookCount; ++h) {
            for (Script*& s : hookLists_[h]) {
                if (s && s->dying_) s = nullptr;
            }
        }
        for (Script*& s : pendingStarts_) {
            if (s && s->dying_) s = nullptr;
        }
    }
    // A root skips this. Otherwise the parent forgets the branch and its listening count goes down
    // by the number the branch's top carried.
    if (Transform* p = go->transform_->parent_) {
        p->HierarchyChanged();
        auto& s = p->children_;
        s.erase(std::find(s.begin(), s.end(), go->transform_));
        if (const std::uint32_t n = go->transform_->listening_; n != 0)
            p->AddListening(-static_cast<std::int64_t>(n));
        go->transform_->parent_ = nullptr;
    }
    // Free children before parents.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* g = *it;
        if (!g->IsAlive()) continue;
        for (auto& c : g->components_) {
            if (!tracked_.empty() && !g->isTemplate_) TrackDropped(c.get());
            c->MarkDead();
        }
        g->MarkDead();
        const bool isTemplate = g->isTemplate_;
        auto& list = isTemplate ? templates_ : objects_;
        // The slot is checked against g before it is emptied. It stays as a gap so that the slot_
        // of other objects remains right; CompactLists closes the gaps in objects_.
        if (g->slot_ < list.size() && list[g->slot_].get() == g) {
            list[g->slot_].reset();  // frees g
            if (!isTemplate) ++emptySlots_;
        }
    }
}

void Engine::DestroyEverything(bool callHooks) {
    // OnDestroy handlers may create objects, so roots are looked for again, up to eight rounds.
    // Whatever is left after that is freed by the clear below without this teardown.
    for (int round = 0; round < 8; ++round) {
        std::vector<RefBase> roots;
        for (auto& g : objects_) {
            if (g && !g->transform_->parent_) roots.emplace_back(g.get());
        }
        if (roots.empty()) break;
        for (auto& r : roots) {
            auto* g = static_cast<GameObject*>(r.raw());
            if (!g) continue;
            if (callHooks) {
                DestroyObjectNow(g);
            } else {
                g->woken_ = false;
                DestroyObjectNow(g);
            }
        }
    }
    objects_.clear();
    tracked_.clear();
    emptySlots_ = 0;
    endOfFrameDestroys_.clear();
    endOfFrameComponentDestroys_.clear();
    delayedDestroys_.clear();
    for (auto& l : hookLists_)
        l.clear();
    pendingStarts_.clear();
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // The mark goes on the root because LoadSceneNow looks at roots only; the whole tree around go
    // is kept.
    go->transform_->root()->gameObject()->persistent_ = true;
}

GameObject* Engine::Instantiate(const GameObject* original, Transform* parent,
                                const Vector3* position, const Quaternion* rotation) {
    if (!original || !original->IsAlive()) {
        Debug::LogError("Instantiate: the object to copy is missing or destroyed");
        return nullptr;
    }
    // Takes on the template mode of the surrounding build, so a copy made while building a
    // template is a template itself and does not wake.
    BeginBuild(!buildTemplates_.empty() && buildTemplates_.back());
    GameObject* rootCopy = nullptr;
    {
        CloneContext ctx;
        struct Item {
            const GameObject* src;
            Transform* parent;
        };
        // An explicit stack instead of recursion. Children are pushed in reverse, so they are
        // popped, and linked to the new parent, in their original order.
        std::vector<Item> work{{original, nullptr}};
        while (!work.empty()) {
            Item item = work.back();
            work.pop_back();
            const GameObject* src = item.src;
            GameObject* g = CreateObject(src == original ? src->name_ + " (Clone)" : src->name_);
            if (!rootCopy) rootCopy = g;
            g->tag_ = src->tag_;
            g->layer_ = src->layer_;
            g->activeSelf_ = src->activeSelf_;
            ctx.Map(src, g);
            ctx.Map(src->transform_, g->transform_);
            g->transform_->localPosition_ = src->transform_->localPosition_;
            g->transform_->localRotation_ = src->transform_->localRotation_;
            g->transform_->localScale_ = src->transform_->localScale_;
            g->transform_->Restamp();
            if (item.parent) {
                g->transform_->parent_ = item.parent;
                item.parent->children_.push_back(g->transform_);
            }
            for (auto& c : src->components_) {
                if (c.get() == src->transform_) continue;
                std::unique_ptr<Component> copy = c->clone_ ? c->clone_(*c) : nullptr;
                // A component that gives no copy is reported and skipped; the rest of the object
                // is still copied.
                if (!copy) {
                    Debug::LogError("Instantiate: a component of '" + src->name_ +
                                    "' cannot be copied and was left out");
                    continue;
                }
                Component* raw = copy.get();
                ctx.Map(c.get(), raw);
                g->Attach(std::move(copy), c->clone_, c->executionOrder_, c->hooks_, c->classKey_);
            }
            const auto& kids = src->transform_->children_;
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
                work.push_back({(*it)->gameObject(), g->transform_});
            }
        }
        // Runs once the whole branch is in the map, as a component may refer to one that was
        // copied after it.
        ctx.Remap();
    }
    // Linked only after copying, so that copying an object under itself does not meet the new copy
    // among its children.
    if (parent) {
        rootCopy->transform_->parent_ = parent;
        parent->children_.push_back(rootCopy->transform_);
        rootCopy->transform_->Restamp();
        rootCopy->transform_->HierarchyChanged();
    }
    if (position) rootCopy->transform_->SetPosition(*position);
    if (rotation) rootCopy->transform_->SetRotation(*rotation);
    // Works out the active state before EndBuild, because WakeObjects skips inactive objects.
    rootCopy->RefreshActive();
    EndBuild();
    return rootCopy;
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::StartRoutine(Script* owner, Routine routine) {
    if (!routine.Valid()) return {};
    if (!owner || !owner->gameObject_->activeInHierarchy_ || owner->dying_) {
        Debug::LogWarning("A routine could not be started because its object '" +
                          (owner ? owner->gameObject_->name_ : std::string("?")) +
                          "' is inactive or destroyed");
        return {};
    }
    RoutineTask* task = NewTask();
    task->engine = this;
    task->slot = slots_.size();
    task->id = ++nextTaskId_;
    task->owner = owner;
    // From here the engine owns the coroutine and destroys it in CompactLists or in its own
    // destructor.
    Routine::Handle root = routine.Release();
    root.promise().task = task;
    task->root = root;
    slots_.push_back(RoutineSlot{root});
    tasks_.push_back(task);
    const RoutineHandle handle{task->id};
    // Runs to the first wait before returning, so the routine's opening part takes effect within
    // the caller's call. The handle is built beforehand from the id alone.
    ResumeTask(slots_.size() - 1);
    return handle;
}

RoutineTask* Engine::NewTask() {
    if (freeTasks_.empty()) {
        constexpr std::size_t kChunk = 256;
        // Chunks are neither moved nor freed before the engine ends, so the task pointers held in
        // promises stay valid while the lists around them grow.
        taskChunks_.push_back(std::make_unique<RoutineTask[]>(kChunk));
        RoutineTask* chunk = taskChunks_.back().get();
        // Handed out from the front of the chunk first.
        for (std::size_t i = kChunk; i-- > 0;)
            freeTasks_.push_back(chunk + i);
    }
    RoutineTask* task = freeTasks_.back();
    freeTasks_.pop_back();
    return task;
}

// Runs a routine to its next wait, which begins now and is the next frame unless the routine's
// awaiter says otherwise. Whatever the routine does meanwhile (start routines, stop them, end),
// the lists only grow until the end of the frame, so the slot stays at its index.
inline void Engine::ResumeTask(std::size_t slot) {
    // Stamped before resuming, because the wait the routine reaches next may write its own kind
    // into this word.
    slots_[slot].state = static_cast<std::uint64_t>(frame_);
    slots_[slot].current.resume();
}

bool Engine::WaitOver(std::size_t slot) const {
    const RoutineTask& t = *tasks_[slot];
    switch (slots_[slot].kind()) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameTime:
            return gameMicros_ >= t.untilMicros;
        case WaitKind::RealTime:
            return realMicros_ >= t.untilMicros;
        case WaitKind::Until:
            // A missing or empty condition counts as met, so the routine is not held for good; the
            // While case does the same.
            return !t.predicate || !*t.predicate || (*t.predicate)();
        case WaitKind::While:
            return !t.predicate || !*t.predicate || !(*t.predicate)();
        case WaitKind::FixedUpdate:
            return false;
    }
    return false;
}

void Engine::RunRoutines(bool fixedPhase) {
    // Routines started meanwhile (at the end of the list) wait for the next pass.
    const std::size_t n = slots_.size();
    if (fixedPhase) {
        if (fixedWaiters_ == 0) return;
        for (std::size_t i = 0; i < n; ++i) {
            // A wait that began in step 7 is over from step 8 on, since fixedSteps_ has to exceed
            // the step the task holds.
            const RoutineSlot& s = slots_[i];
            if (s.ended() || s.kind() != WaitKind::FixedUpdate ||
                fixedSteps_ <= tasks_[i]->fixedStep)
                continue;
            if (fixedWaiters_ > 0) --fixedWaiters_;
            ResumeTask(i);
        }
        return;
    }
    const auto now = static_cast<std::uint64_t>(frame_);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t state = slots_[i].state;
        // Below the frame count: a next-frame wait from an earlier frame, no flag set. Its word
        // stays as it is: the next wait is the next frame again, this pass does not come back
        // to it, and any later frame is past the frame it holds.
        if (state < now) {
            slots_[i].current.resume();
            continue;
        }
        // A wait that began in this frame is not looked at before the next, even when a fixed step
        // or an Update began it.
        if (slots_[i].ended() || slots_[i].frame() >= now) continue;
        // The other waits look at clocks or conditions; a condition may stop its routine.
        if (WaitOver(i) && !slots_[i].ended()) ResumeTask(i);
    }
}

void Engine::StopTasksOf(Script* owner) {
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        if (tasks_[i]->owner == owner && !(slots_[i].state & RoutineSlot::kStopped)) {
            // Only flagged: the routine may be the one now running, and its frame must not be
            // destroyed under it. CompactLists does that later.
            slots_[i].state |= RoutineSlot::kStopped;
            listsDirty_ = true;
        }
    }
}

void Engine::StopRoutine(Script* owner, RoutineHandle handle) {
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        if (tasks_[i]->id == handle.id && tasks_[i]->owner == owner) {
            slots_[i].state |= RoutineSlot::kStopped;
            listsDirty_ = true;
        }
    }
}

void Engine::StopAllRoutines(Script* owner) {
    StopTasksOf(owner);
}

void Engine::AddInvoke(Script* owner, std::string key, std::function<void()> fn, float delay,
                       float rate) {
    // A negative rate means a single call and is stored as -1. A repeating invoke gets at least 1
    // microsecond, so each call moves the due time on.
    std::int64_t interval = rate < 0 ? -1 : std::max<std::int64_t>(SecondsToMicros(rate), 1);
    auto e = std::make_unique<InvokeEntry>(InvokeEntry{
        owner, std::move(key), std::move(fn),
        gameMicros_ + std::max<std::int64_t>(SecondsToMicros(delay), 0), interval, ++invokeOrder_});
    // Sorted by due time and then by order number, so calls due together run in the order they
    // were booked.
    invokesByDue_.emplace(std::pair{e->due, e->order}, e.get());
    invokes_.push_back(std::move(e));
}

void Engine::CancelInvoke(Script* owner, const std::string* key) {
    for (auto& e : invokes_) {
        // A null key cancels all of the owner's invokes. The map entry is found by due and order,
        // so RunInvokes changes these only while the entry is out of the map.
        if (!e->cancelled && e->owner == owner && (!key || e->key == *key)) {
            e->cancelled = true;
            invokesByDue_.erase({e->due, e->order});
            listsDirty_ = true;
        }
    }
}

bool Engine::IsInvoking(const Script* owner, const std::string* key) const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const std::unique_ptr<InvokeEntry>& e) {
                           return !e->cancelled && e->owner == owner && (!key || e->key == *key);
                       });
}

void Engine::RunInvokes() {
    // Fire due invokes in time order; repeating ones catch up when frames are long. An entry
    // stays in invokes_ until the end of the frame, so it outlives its own call.
    for (int guard = 0; guard < 100000 && !invokesByDue_.empty(); ++guard) {
        auto first = invokesByDue_.begin();
        // With an interval of 100000, a first due time of 50000 and the game clock at 250000, the
        // calls for 50000, 150000 and 250000 run in this pass and the next is due at 350000.
        if (first->first.first > gameMicros_) break;
        InvokeEntry* next = first->second;
        invokesByDue_.erase(first);
        if (next->interval < 0) {
            next->cancelled = true;
            listsDirty_ = true;
        } else {
            // Booked again before the call, so that the call itself can cancel it.
            next->due += next->interval;
            next->order = ++invokeOrder_;
            invokesByDue_.emplace(std::pair{next->due, next->order}, next);
        }
        next->fn();
    }
}

// ---------------------------------------------------------------- application

void Engine::Pause(bool paused) {
    app_.paused = paused;
    ForEachScript([paused](Script* s) { s->OnApplicationPause(paused); });
    // Saved after the handlers so what they write is kept too.
    if (paused && !prefs_->IsClosed()) prefs_->Save();
}

void Engine::Focus(bool focused) {
    app_.focused = focused;
    ForEachScript([focused](Script* s) { s->OnApplicationFocus(focused); });
}

void Engine::Quit() {
    if (quit_) return;
    // Runs while the scripts are still alive; the destroy hooks follow, and the save comes after
    // both so that it includes what they wrote.
    ForEachScript([](Script* s) { s->OnApplicationQuit(); });
    DestroyEverything(true);
    if (!prefs_->IsClosed()) {
        prefs_->Save();
        prefs_->Close();
    }
    // Step and RunFor do nothing from here on, and the destructor does not run the hooks again.
    quit_ = true;
}

// ---------------------------------------------------------------- scenes

void Engine::RequestSceneLoad(const std::string& name) {
    if (inFrame_) {
        // Holds one name: the last request before EndOfFrame carries it out wins.
        pendingScene_ = name;
    } else {
        LoadSceneNow(name);
    }
}

void Engine::AddStartupHook(StartupPhase phase, std::function<void()> hook) {
    if (!hook) return;
    const int index = phase == StartupPhase::BeforeFirstSceneLoad ? 0 : 1;
    if (startupPhasesRun_ > index) {
        hook();
        return;
    }
    startupHooks_[index].push_back(std::move(hook));
}

void Engine::RunStartupHooks(int index) {
    // Raised before the hooks run, so one that adds another for the same phase has it called at
    // once.
    startupPhasesRun_ = index + 1;
    // A hook may add hooks: run until the list stays empty.
    while (!startupHooks_[index].empty()) {
        auto hooks = std::move(startupHooks_[index]);
        startupHooks_[index].clear();
        for (auto& h : hooks)
            h();
    }
}

void Engine::LoadSceneNow(std::string name) {
    const SceneBuilder* builder = scenes_->Find(name);
    if (!builder) {
        Debug::LogError("Scene '" + name +
                        "' couldn't be loaded because it has not been registered");
        return;
    }
    // The first load runs one set of hooks before the old objects go and the other after the new
    // scene is built. Objects the first set creates are replaced like the rest unless marked by
    // DontDestroyOnLoad.
    const bool first = startupPhasesRun_ == 0;
    if (first) RunStartupHooks(0);
    // Replace every object that is not kept across loads.
    std::vector<RefBase> roots;
    for (auto& g : objects_) {
        if (g && !g->transform_->parent_ && !g->persistent_) roots.emplace_back(g.get());
    }
    for (auto& r : roots) {
        if (auto* g = static_cast<GameObject*>(r.raw())) DestroyObjectNow(g);
    }
    scenes_->activeScene = name;
    SceneBuilder build = *builder;  // the builder may register scenes
    // The scene wakes as one batch at EndBuild, after its builder has put the last object in
    // place.
    BeginBuild(false);
    build();
    EndBuild();
    scenes_->sceneLoaded.Raise(name);
    if (first) RunStartupHooks(1);
}

// ---------------------------------------------------------------- free functions

void Destroy(Object* target, float delaySeconds) {
    Engine::Current().Destroy(target, delaySeconds);
}
void DestroyImmediate(Object* target) {
    Engine::Current().DestroyImmediate(target);
}
GameObject* Instantiate(const GameObject* original, Transform* parent) {
    return Engine::Current().Instantiate(original, parent);
}
GameObject* Instantiate(const GameObject* original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
    // Passed by address, so the engine can tell a given placement from none; without one the copy
    // keeps the original's local values.
    return Engine::Current().Instantiate(original, parent, &position, &rotation);
}
void DontDestroyOnLoad(GameObject* go) {
    Engine::Current().DontDestroyOnLoad(go);
}

}  // namespace engine
