/*
 * Fills a fish group from a shared pool, takes single members back and retires the whole group
 * once it has been unseen long enough and is far from the camera. CreatePrefabPool has to register
 * a name before SpawnerFish can spawn it. SetEnemyState links a fish to its group through
 * groupStat, and DespawnCall is the way back. FixedUpdate keeps the visibility clock and ends in
 * RemovePlayer.
 */
#include "creatures/group_state.h"

#include "core/animal_stats.h"
#include "core/save_store.h"
#include "creatures/school_volume.h"
#include "creatures/spawn_manager.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/flock.h"
#include "platform/log.h"
#include "platform/pool.h"
#include "platform/random.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/time.h"

namespace game {

void GroupState::Awake() {
    hideTime = engine::Random::Range(30.0f, 60.0f);
    FishPool = engine::PoolManager::Get("FishPool");
}

void GroupState::CreatePrefabPool(const std::string& name) {
    engine::SpawnPool* pool = FishPool.get();
    if (!pool || pool->HasPrefabPool(name)) return;
    engine::GameObject* prefab = engine::Resources::Load<engine::GameObject>("EnemyFish/" + name);
    if (!prefab) return;  // that population simply has no fish
    pool->CreatePrefabPool(prefab, 0, 0);
}

engine::FlockAgent* GroupState::SpawnerFish(const std::string& name) {
    engine::SpawnPool* pool = FishPool.get();
    if (!pool || !pool->HasPrefabPool(name)) return nullptr;
    // Inside the group, so the fish leave and come back with it.
    engine::Transform* t =
        pool->Spawn(name, transform()->position(), engine::Quaternion::identity, transform());
    if (!t) return nullptr;
    return t->gameObject()->GetComponent<engine::FlockAgent>();
}

void GroupState::SetEnemyState(engine::GameObject* fish) {
    AnimalStats* stats = fish ? fish->GetComponent<AnimalStats>() : nullptr;
    if (!stats) return;
    stats->IsAutoHide = true;
    stats->AutoHideTime = engine::Time::time();
    stats->groupStat = this;
    stats->ResetStats();
}

void GroupState::DespawnCall(engine::Transform* node) {
    if (!node) return;
    // The object's name is the key for the count, so it is read while the node is still out of the
    // pool. The count drops even when the pool is gone and the fish stays in place.
    if (SchoolVolume* volume = schoolVolume.get())
        volume->ResetAgentNum(node->gameObject()->name());
    if (engine::SpawnPool* pool = FishPool.get()) {
        pool->Despawn(node);
    } else {
        engine::Debug::LogWarning("[GroupState] no \"FishPool\": fish " +
                                  node->gameObject()->name() + " left in place");
    }
}

void GroupState::RemovePlayer() {
    if (!IsSpawned) {
        engine::Destroy(gameObject());
        return;
    }
    if (SpawnManager* spawner = SpawnManager::Instance.get()) {
        spawner->DespawnCall(transform());
    } else {
        engine::Debug::LogWarning("[GroupState] no spawner to take back " + gameObject()->name());
    }
}

void GroupState::HideHud() {
    if (engine::GameObject* hud = HudObj.get()) hud->SetActive(false);
}

void GroupState::FixedUpdate() {
    if (!IsAutoHide) return;
    engine::Renderer* r = skinRender.get();
    // A missing renderer counts as unseen, so such a group can still time out.
    const bool visible = r && r->isVisible;
    const float now = engine::Time::time();
    // Only a change of visibility restarts the clock. IsVisible starts true, so a group created
    // out of view is stamped on its first step here.
    if (IsVisible && !visible) {
        IsActive = false;
        AutoHideTime = now;
    } else if (!IsVisible && visible) {
        IsActive = true;
        AutoHideTime = now;
    }
    IsVisible = visible;
    if (visible) return;
    float wait = SaveStore::OffscreenHideWait();
    // A negative stored wait selects the group's own roll: unseen since 100 s with hideTime 40, it
    // stays until 140 s.
    if (wait < 0.0f) wait = hideTime;
    if (now - AutoHideTime < wait) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const float far = SaveStore::OffscreenDespawnDistance();
    if (engine::Vector3::Distance(cam->transform()->position(), transform()->position()) >= far) {
        RemovePlayer();
    }
}

}  // namespace game
