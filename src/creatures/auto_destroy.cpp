/*
 * Start arms the first countdown and each later OnEnable arms the next, since Start runs once
 * while a pooled object is enabled again.
 */
#include "creatures/auto_destroy.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/pool.h"

namespace game {

void AutoDestroy::OnEnable() {
    if (Isfirst) {
        Isfirst = false;
        return;
    }
    Schedule();
}

void AutoDestroy::Start() {
    Schedule();
}

void AutoDestroy::Schedule() {
    if (!IsDespawn) {
        engine::Destroy(gameObject(), DestroyTime);
        return;
    }
    // An empty reference is looked up at each call, so a later pool counts.
    if (!EffectPool) EffectPool = engine::PoolManager::Get("EffectPool");
    engine::SpawnPool* pool = EffectPool.get();
    if (!pool) {
        engine::Debug::LogWarning("[AutoDestroy] no \"EffectPool\": " + name() + " stays");
        return;
    }
    pool->Despawn(transform(), DestroyTime);
}

}  // namespace game
