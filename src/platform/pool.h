#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {

// A scene object that keeps copies of templates for reuse, one sub-pool per template (keyed by
// the template's name). Spawn hands out a despawned copy before making a new one; Despawn
// switches a copy off and puts it back under the pool. Copies are named after their template
// ("Wolf(Clone)001"). The pool and the copies under it go with its scene.
class SpawnPool : public Script {
  public:
    SpawnPool();
    SpawnPool(const SpawnPool& other);

    std::string poolName;

    bool HasPrefabPool(std::string_view templateName) const;
    // Adds the template's sub-pool with `preloadAmount` copies made at once (switched off, not yet
    // woken). limitAmount > 0 caps the copies spawned at a time: Spawn then returns null. A second
    // sub-pool for the same name is refused with a warning.
    void CreatePrefabPool(GameObject* prefab, int preloadAmount = 0, int limitAmount = 0);
    GameObject* GetPrefab(std::string_view templateName) const;

    // Places a copy (under `parent`, else under the pool) and then switches it on, so its
    // components' OnEnable see it placed. Null, with a warning, when there is no such sub-pool.
    Transform* Spawn(std::string_view templateName, const Vector3& pos, const Quaternion& rot,
                     Transform* parent = nullptr);
    Transform* Spawn(std::string_view templateName) {
        return Spawn(templateName, Vector3::zero, Quaternion::identity);
    }
    // Switches the copy off and puts it back under the pool, now or after `delaySeconds` of game
    // time. A delayed despawn is dropped when the copy is despawned and spawned again meanwhile.
    // A copy this pool did not spawn is left alone with a warning.
    void Despawn(Transform* instance, float delaySeconds = 0.0f);
    void DespawnAll();

    bool IsSpawned(const Transform* instance) const;
    int CountSpawned(std::string_view templateName) const;
    int CountDespawned(std::string_view templateName) const;
    // The live spawned copies of a template, oldest first.
    std::vector<Transform*> Spawned(std::string_view templateName) const;
    // Sub-pool names in creation order.
    std::vector<std::string> PrefabPoolNames() const;

    void Update() override;

  private:
    struct PrefabPool {
        std::string name;
        Ref<GameObject> prefab;
        int limitAmount = 0;
        int made = 0;                           // copies made, for their names
        std::vector<Ref<Transform>> spawned;    // oldest first
        std::vector<Ref<Transform>> despawned;  // oldest first
    };
    struct Member {
        Ref<Transform> instance;  // tells a live copy from a reused address
        int pool = -1;
        bool spawned = false;
        std::uint64_t generation = 0;  // spawn count of the copy
    };
    struct Pending {
        Ref<Transform> instance;
        std::int64_t dueMicros;
        std::uint64_t generation;
    };

    PrefabPool* Find(std::string_view name);
    const PrefabPool* Find(std::string_view name) const;
    Transform* Make(PrefabPool& pool, int poolIndex, bool active, Transform* parent,
                    const Vector3* pos, const Quaternion* rot);
    Member* MemberOf(const Transform* instance);
    const Member* MemberOf(const Transform* instance) const;
    void DespawnNow(Transform* instance);
    static void Prune(std::vector<Ref<Transform>>& list);

    std::vector<PrefabPool> pools_;
    std::map<std::string, int, std::less<>> byName_;
    std::unordered_map<const Transform*, Member> members_;
    std::vector<Pending> pending_;
};

// Finds pools by name.
class PoolManager {
  public:
    // The first live pool of that name in the scenes (creation order); null when there is none.
    static SpawnPool* Get(std::string_view poolName);
};

}  // namespace engine
