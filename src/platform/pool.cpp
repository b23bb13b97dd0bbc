/*
 * Hands out copies of template objects and takes them back for reuse. Each sub-pool holds one
 * template and two lists, spawned and despawned, and a copy moves between them as Spawn and
 * DespawnNow run. A table keyed by transform address records a copy's sub-pool, whether it is out,
 * and how often it has gone out. Delayed despawns wait in a queue that Update checks against game
 * time. Each pool enters itself in a per-run list, which PoolManager searches by name.
 */
#include "platform/pool.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/per_run.h"

namespace engine {

namespace {
// Every pool made this run, in creation order (templates and destroyed ones are skipped by Get).
std::vector<Ref<SpawnPool>>& Registry() {
    static PerRun<std::vector<Ref<SpawnPool>>> pools;
    return pools.get();
}

std::int64_t NowMicros() {
    return Engine::Current().gameMicros();
}
}  // namespace

SpawnPool::SpawnPool() {
    // Both constructors register the pool; nothing here unregisters it, and Get drops the entry
    // once the reference has gone null.
    Registry().emplace_back(this);
}

SpawnPool::SpawnPool(const SpawnPool& other) : Script(other), poolName(other.poolName) {
    // A copy has the same sub-pools, without the other's copies.
    for (const PrefabPool& p : other.pools_) {
        // The fields left out keep their defaults: both lists are empty and made is 0, so the
        // names count from 001 again. members_ and pending_ start empty too.
        PrefabPool mine;
        mine.name = p.name;
        mine.prefab = p.prefab;
        mine.limitAmount = p.limitAmount;
        pools_.push_back(std::move(mine));
    }
    byName_ = other.byName_;
    Registry().emplace_back(this);
}

SpawnPool* PoolManager::Get(std::string_view poolName) {
    auto& pools = Registry();
    std::erase_if(pools, [](const Ref<SpawnPool>& r) { return !r; });
    for (const Ref<SpawnPool>& r : pools) {
        SpawnPool* p = r.get();
        const GameObject* g = p->gameObject();
        if (!g || g->isTemplate() || g->isMarkedForDestroy()) continue;
        if (p->poolName == poolName) return p;
    }
    return nullptr;
}

// ---------------------------------------------------------------- sub-pools

SpawnPool::PrefabPool* SpawnPool::Find(std::string_view name) {
    // The map holds positions, not pointers, because adding a sub-pool can reallocate pools_. The
    // returned pointer lasts only until then.
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &pools_[static_cast<std::size_t>(it->second)];
}

const SpawnPool::PrefabPool* SpawnPool::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &pools_[static_cast<std::size_t>(it->second)];
}

bool SpawnPool::HasPrefabPool(std::string_view templateName) const {
    return Find(templateName) != nullptr;
}

GameObject* SpawnPool::GetPrefab(std::string_view templateName) const {
    const PrefabPool* p = Find(templateName);
    return p ? p->prefab.get() : nullptr;
}

void SpawnPool::CreatePrefabPool(GameObject* prefab, int preloadAmount, int limitAmount) {
    if (!prefab) {
        Debug::LogWarning("Pool '" + poolName + "': no template given for a sub-pool");
        return;
    }
    if (HasPrefabPool(prefab->name())) {
        Debug::LogWarning("Pool '" + poolName + "' already has a sub-pool for '" + prefab->name() +
                          "'");
        return;
    }
    // Sub-pools are appended and never removed, so this position stays valid for byName_ and for
    // each Member.
    const int index = static_cast<int>(pools_.size());
    PrefabPool p;
    p.name = prefab->name();
    p.prefab = prefab;
    p.limitAmount = std::max(limitAmount, 0);
    byName_.emplace(p.name, index);
    pools_.push_back(std::move(p));
    // The limit does not hold back preloading: with a preload of 5 and a limit of 3, five copies
    // are made but at most three are out at once.
    for (int i = 0; i < preloadAmount; ++i) {
        Transform* t = Make(pools_.back(), index, false, transform(), nullptr, nullptr);
        if (!t) break;
        pools_.back().despawned.emplace_back(t);
    }
}

Transform* SpawnPool::Make(PrefabPool& pool, int poolIndex, bool active, Transform* parent,
                           const Vector3* pos, const Quaternion* rot) {
    GameObject* prefab = pool.prefab.get();
    if (!prefab) return nullptr;
    GameObject* go = nullptr;
    {
        // Named, placed and switched on or off before anything in the copy wakes.
        BuildScope scope;
        go = pos ? Instantiate(prefab, *pos, rot ? *rot : Quaternion::identity, parent)
                 : Instantiate(prefab, parent);
        if (!go) return nullptr;
        go->SetName(fmt::format("{}(Clone){:03}", pool.name, ++pool.made));
        go->SetActive(active);
        // operator[] may find an entry left by a destroyed copy at the same address, so all four
        // fields are written.
        Member& m = members_[go->transform()];
        m.instance = go->transform();
        m.pool = poolIndex;
        m.spawned = active;
        // A copy made for Spawn is already on its first outing; a preloaded one starts at 0 and
        // gets 1 when Spawn first takes it.
        m.generation = active ? 1 : 0;
    }
    return go->transform();
}

void SpawnPool::Prune(std::vector<Ref<Transform>>& list) {
    std::erase_if(
        list, [](const Ref<Transform>& r) { return !r || r->gameObject()->isMarkedForDestroy(); });
}

// Looks up by address, then confirms through the stored reference, since a new transform can get a
// dead copy's address. Only this overload erases the stale entry.
SpawnPool::Member* SpawnPool::MemberOf(const Transform* instance) {
    auto it = members_.find(instance);
    if (it == members_.end()) return nullptr;
    if (it->second.instance.get() != instance) {
        members_.erase(it);  // a destroyed copy's address, now someone else's
        return nullptr;
    }
    return &it->second;
}

const SpawnPool::Member* SpawnPool::MemberOf(const Transform* instance) const {
    auto it = members_.find(instance);
    if (it == members_.end() || it->second.instance.get() != instance) return nullptr;
    return &it->second;
}

// ---------------------------------------------------------------- spawn and despawn

Transform* SpawnPool::Spawn(std::string_view templateName, const Vector3& pos,
                            const Quaternion& rot, Transform* parent) {
    auto it = byName_.find(templateName);
    if (it == byName_.end()) {
        Debug::LogWarning("Pool '" + poolName + "' has no sub-pool for '" +
                          std::string(templateName) + "'");
        return nullptr;
    }
    const int index = it->second;
    PrefabPool& pool = pools_[static_cast<std::size_t>(index)];
    // Pruning comes before the limit check so destroyed copies free their places: with a limit of
    // 3 and one of three copies destroyed, the size drops to 2 and the spawn goes ahead.
    Prune(pool.spawned);
    if (pool.limitAmount > 0 && static_cast<int>(pool.spawned.size()) >= pool.limitAmount)
        return nullptr;
    Transform* under = parent ? parent : transform();
    Prune(pool.despawned);
    if (pool.despawned.empty()) {
        Transform* t = Make(pool, index, true, under, &pos, &rot);
        // The copy has woken: its hooks may have added sub-pools and moved `pool`.
        PrefabPool& same = pools_[static_cast<std::size_t>(index)];
        if (!t) {
            Debug::LogWarning("Pool '" + poolName + "': the template of '" + same.name +
                              "' is gone");
            return nullptr;
        }
        same.spawned.emplace_back(t);
        return t;
    }
    Transform* t = pool.despawned.front().get();
    pool.despawned.erase(pool.despawned.begin());
    Member* m = MemberOf(t);
    if (!m) return nullptr;
    m->spawned = true;
    // The new count makes delayed despawns queued during an earlier outing stale.
    ++m->generation;
    pool.spawned.emplace_back(t);
    t->SetParent(under, false);
    t->SetPositionAndRotation(pos, rot);
    // Switching on comes last, since hooks may run here and change pools_; neither pool nor m is
    // used afterwards.
    t->gameObject()->SetActive(true);
    return t;
}

void SpawnPool::Despawn(Transform* instance, float delaySeconds) {
    if (!instance || !instance->IsAlive()) return;
    Member* m = MemberOf(instance);
    if (!m) {
        Debug::LogWarning("Pool '" + poolName + "' did not spawn '" +
                          instance->gameObject()->name() + "'; it is left as it is");
        return;
    }
    if (!m->spawned) return;
    if (delaySeconds > 0.0f) {
        const auto delay = static_cast<std::int64_t>(std::llround(delaySeconds * 1e6));
        // The copy stays spawned while it waits. One copy may have several entries; the first to
        // fall due takes effect and the others fail the check in Update.
        pending_.push_back({Ref<Transform>(instance), NowMicros() + delay, m->generation});
        return;
    }
    DespawnNow(instance);
}

void SpawnPool::DespawnNow(Transform* instance) {
    Member* m = MemberOf(instance);
    if (!m || !m->spawned) return;
    // Cleared before any hook runs, so a nested despawn of this copy from OnDisable stops at the
    // check above.
    m->spawned = false;
    PrefabPool& pool = pools_[static_cast<std::size_t>(m->pool)];
    std::erase_if(pool.spawned,
                  [instance](const Ref<Transform>& r) { return r.get() == instance; });
    GameObject* g = instance->gameObject();
    // A copy on its way to destruction leaves the spawned list but is not offered for reuse.
    if (g->isMarkedForDestroy()) return;
    pool.despawned.emplace_back(instance);
    Ref<Transform> alive(instance);
    g->SetActive(false);  // its OnDisable may despawn or destroy it again: both are safe
    if (alive && !g->isMarkedForDestroy()) instance->SetParent(transform(), false);
}

void SpawnPool::DespawnAll() {
    // By index: an OnDisable may add sub-pools.
    for (std::size_t i = 0; i < pools_.size(); ++i) {
        // A snapshot, because DespawnNow erases from the list being walked. Delayed entries for
        // these copies stay queued and are dropped by Update.
        const std::vector<Ref<Transform>> live = pools_[i].spawned;
        for (const Ref<Transform>& r : live) {
            if (Transform* t = r.get()) DespawnNow(t);
        }
    }
}

void SpawnPool::Update() {
    if (pending_.empty()) return;
    const std::int64_t now = NowMicros();
    std::vector<Pending> due;
    for (const Pending& p : pending_) {
        if (p.dueMicros <= now) due.push_back(p);
    }
    if (due.empty()) return;
    // Due entries leave the queue before any despawn, since an OnDisable may call Despawn with a
    // delay and grow pending_. The same `now` picks the same entries as the loop above.
    std::erase_if(pending_, [now](const Pending& p) { return p.dueMicros <= now; });
    std::stable_sort(due.begin(), due.end(),
                     [](const Pending& a, const Pending& b) { return a.dueMicros < b.dueMicros; });
    for (const Pending& p : due) {
        Transform* t = p.instance.get();
        if (!t) continue;
        const Member* m = MemberOf(t);
        // An entry queued at count 1 is ignored if the copy was despawned and spawned again, as
        // its count is now 2.
        if (m && m->spawned && m->generation == p.generation) DespawnNow(t);
    }
}

// ---------------------------------------------------------------- queries

bool SpawnPool::IsSpawned(const Transform* instance) const {
    const Member* m = MemberOf(instance);
    return m && m->spawned;
}

int SpawnPool::CountSpawned(std::string_view templateName) const {
    // Being const, the counts filter out dead copies instead of pruning them, so the result can be
    // smaller than the list.
    const PrefabPool* p = Find(templateName);
    if (!p) return 0;
    return static_cast<int>(std::count_if(p->spawned.begin(), p->spawned.end(), [](const auto& r) {
        return r && !r->gameObject()->isMarkedForDestroy();
    }));
}

int SpawnPool::CountDespawned(std::string_view templateName) const {
    const PrefabPool* p = Find(templateName);
    if (!p) return 0;
    return static_cast<int>(
        std::count_if(p->despawned.begin(), p->despawned.end(),
                      [](const auto& r) { return r && !r->gameObject()->isMarkedForDestroy(); }));
}

std::vector<Transform*> SpawnPool::Spawned(std::string_view templateName) const {
    std::vector<Transform*> out;
    if (const PrefabPool* p = Find(templateName)) {
        for (const auto& r : p->spawned) {
            if (r && !r->gameObject()->isMarkedForDestroy()) out.push_back(r.get());
        }
    }
    return out;
}

std::vector<std::string> SpawnPool::PrefabPoolNames() const {
    std::vector<std::string> out;
    for (const PrefabPool& p : pools_)
        out.push_back(p.name);
    return out;
}

}  // namespace engine
