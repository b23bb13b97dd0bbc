#pragma once

#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class FlockAgent;
class Renderer;
class SpawnPool;
}  // namespace engine

namespace game {

class SchoolVolume;

// A group template's state (a fish school): where its members come from ("FishPool"), whether
// the spawner placed it, and its own removal while unseen and far.
class GroupState : public engine::Script {
  public:
    engine::Ref<engine::Renderer> skinRender;  // its visibility stands for the group's
    bool IsVisible = true;
    bool IsSpawned = false;
    bool IsAutoHide = false;
    float AutoHideTime = 0.0f;
    float hideTime = 20.0f;  // rolled again at creation to 30..60 s
    engine::Ref<SchoolVolume> schoolVolume;
    engine::Ref<engine::SpawnPool> FishPool;
    std::vector<std::vector<engine::Ref<engine::GameObject>>> Fishs;  // unused
    bool isScale = false;
    engine::Vector3 fishScale = engine::Vector3(1, 1, 1);
    bool IsActive = true;
    engine::Ref<engine::GameObject> HudObj;

    void Awake() override;
    void FixedUpdate() override;

    // Adds the fish template "EnemyFish/" + name to "FishPool" when it has none.
    void CreatePrefabPool(const std::string& name);
    // A fish from "FishPool" at the group's place, inside the group; its steering agent (null
    // when nothing could be spawned).
    engine::FlockAgent* SpawnerFish(const std::string& name);
    // Marks a fish as this group's member.
    void SetEnemyState(engine::GameObject* fish);
    // One fish leaves: its population is counted down, then it goes back to "FishPool".
    void DespawnCall(engine::Transform* node);
    // The whole group leaves: back to the spawner's pool when it came from there, else destroyed.
    void RemovePlayer();
    void HideHud();
};

}  // namespace game
