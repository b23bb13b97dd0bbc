/*
 * Turns a collider into a one-shot trigger: the first object on the "Animal" layer to enter it
 * builds the pool of one species from the spawner's Enemys list and calls RespawnEnter for it.
 * IsPoolCreated lives in the species record, so a second zone with the same index finds it set and
 * only switches itself off.
 */
#include "creatures/emeny_spawn_manager.h"

#include <string>

#include "creatures/spawn_manager.h"
#include "platform/collider.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/rigidbody.h"

namespace game {

void EmenySpawnManager::Awake() {
    // The zone only senses: a trigger that physics never moves.
    if (engine::Collider* c = Col.get()) c->isTrigger = true;
    if (engine::Rigidbody* r = Rig.get()) {
        r->isKinematic = true;
        r->useGravity = false;
    }
}

void EmenySpawnManager::OnTriggerEnter(engine::Collider* other) {
    if (!other || other->layer() != engine::LayerMask::NameToLayer("Animal")) return;
    SpawnManager* manager = Manager.get();
    if (!manager) manager = SpawnManager::Instance.get();
    if (!manager) {
        engine::Debug::LogWarning("[EmenySpawnManager] no spawner in the scene");
    } else if (SpawnIndex < 0 || SpawnIndex >= static_cast<int>(manager->Enemys.size()) ||
               !manager->Enemys[static_cast<std::size_t>(SpawnIndex)]) {
        engine::Debug::LogWarning("[EmenySpawnManager] no species at index " +
                                  std::to_string(SpawnIndex));
    } else {
        EnemyState& state = *manager->Enemys[static_cast<std::size_t>(SpawnIndex)];
        if (!state.IsPoolCreated) {
            state.IsPoolCreated = true;
            manager->CreatePrefabPool(state.EnemyName);
            manager->RespawnEnter(SpawnIndex);
        }
    }
    // Reached after the warnings too: a zone with no spawner or a bad index is used up by its
    // first animal.
    gameObject()->SetActive(false);
}

}  // namespace game
