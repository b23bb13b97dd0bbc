#pragma once

#include "platform/game_object.h"
#include "platform/object.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class SpawnManager;

// A trigger zone that wakes one dormant species of the spawner the first time an animal walks
// in, then switches itself off for good.
class EmenySpawnManager : public engine::Script {
  public:
    engine::Ref<SpawnManager> Manager;
    int SpawnIndex = 0;  // into Manager->Enemys
    engine::Ref<engine::Collider> Col;
    engine::Ref<engine::Rigidbody> Rig;

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace game
