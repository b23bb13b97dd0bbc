#pragma once

#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/object.h"

namespace game {

// One species' quota and placement record, filled by the scene. The spawner and its routines
// share the record (they keep it across frames), so scenes hold it through a shared_ptr.
struct EnemyState {
    std::string EnemyName;  // template "Enemy/" + name and the pool key
    int MinNumber = 1;      // live quota the refill keeps
    int MaxNumber = 5;      // rescaled with the tier; no spawn rule reads it
    int CurrentNumber = 0;  // out of the pool, spawned by the spawner
    bool IsRandomPoint = true;
    float RandomSize = 300.0f;  // unused
    float SpawnSize = 200.0f;   // half side of the square around a spawn point or the player
    bool rndSkin = true;        // unused
    bool rndSize = false;
    float MinSize = 1.0f;
    float MaxSize = 1.5f;
    bool rndSetting = false;  // unused
    bool IsPoolCreated = false;
    bool IsAutoHide = false;
    int BaseMinNumber = 0;
    int BaseMaxNumber = 0;
    bool BaseCaptured = false;
    std::vector<engine::Ref<engine::Transform>> SpawnerPoints;
    engine::Ref<engine::Transform> AITarget;  // unused
    bool IsGroup = false;
    bool canFormPack = false;
    int packMinSize = 2;
    int packMaxSize = 5;
    float packSearchRadius = 80.0f;
};

}  // namespace game
