#pragma once

#include "platform/game_object.h"
#include "platform/object.h"

namespace engine {
class SpawnPool;
}  // namespace engine

namespace game {

// Ends a popup or effect `DestroyTime` seconds after it appears: back to "EffectPool" with
// IsDespawn, else destroyed. Every reuse from the pool schedules the next return.
class AutoDestroy : public engine::Script {
  public:
    bool IsDespawn = false;
    float DestroyTime = 3.0f;
    bool Isfirst = true;  // the first enable is covered by Start
    engine::Ref<engine::SpawnPool> EffectPool;

    void OnEnable() override;
    void Start() override;

  private:
    void Schedule();
};

}  // namespace game
