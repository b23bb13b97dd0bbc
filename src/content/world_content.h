#pragma once

// The living world of the default maps: the turning sky and its weather with the rain camera,
// and each map's own bird flock, decorative scene animals and lake creatures (MapDef::world).

#include <map>

#include "platform/animal/attack_trigger.h"
#include "platform/game_object.h"
#include "platform/per_run.h"

namespace engine {
class SkySystem;
class TerrainData;
}  // namespace engine

namespace game {
class SceneWildAnimalAction;
}

namespace content {

struct MapDef;

// The sense of a scene animal, on a trigger child: the player walking in makes the animal flee,
// walking out lets it stand.
class AnimalSense : public engine::Script {
  public:
    AnimalSense() = default;
    AnimalSense(const AnimalSense& other) : Script(other), animal(other.animal) {}

    engine::Ref<game::SceneWildAnimalAction> animal;

    // Flights started by the player, by spawner (instance id; 0 without one), this run.
    static int Evades(int spawnerId);

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

  private:
    static inline engine::PerRun<std::map<int, int>> evades_;
};

// A scene animal's body: a hit is the animal's getDamaged.
class SceneAnimalHit : public engine::DamageReceiver {
  public:
    SceneAnimalHit() = default;
    SceneAnimalHit(const SceneAnimalHit&) = default;

    bool ReceiveDamage(const engine::DamageInfo& info) override;
};

// The world's templates (bird "World/Pigeon", scene animal "World/Fawn"), sounds and the "Tree"
// layer.
void RegisterWorld();
// Grass around the map's lake, as a detail layer at the height-map resolution.
void AddWorldDetail(const MapDef& map, engine::TerrainData& data);
// Builds the map's world into the scene being built: sky and weather on the main camera, then
// the map's flock, scene animals and lake creatures with their manager.
void BuildWorld(const MapDef& map, engine::GameObject* mainCamera, engine::SkySystem* sky);

}  // namespace content
