#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

namespace game {
class AnimalStats;
}

namespace engine {
class Camera;
class GameObject;
class TerrainProbe;
}  // namespace engine

namespace content {

struct MapDef;

// One wild species of the default game.
struct SpeciesInfo {
    std::string name{};    // CreatureName, template "Enemy/" + name, term "Animal_" + name
    bool hostile = false;  // chases and bites the player; prey flees instead
    float health = 50.0f;
    float attack = 0.0f;  // DefaultAttack
    int coins = 5;
    float experience = 100.0f;
    float walkSpeed = 1.5f;  // m/s, wandering
    float runSpeed = 3.5f;   // m/s, chasing or fleeing
    float bodyLength = 1.4f;
    float bodyRadius = 0.45f;
    float wanderRadius = 25.0f;
    float sightDistance = 14.0f;
};

// The land species, in the order of the maps' species lists.
const std::vector<SpeciesInfo>& LandSpecies();
// The fish that schools are made of ("EnemyFish/" + name) and the school's name
// ("Enemy/" + name; a group whose placement rule is "Box").
const SpeciesInfo& SchoolFish();
const std::string& FishSchoolName();

// Templates "Enemy/" + species, "EnemyFish/" + fish, the popups of "EffectPool" and
// "Effect/LevelUpEffect".
void RegisterCreatures();

// The floating name and health bar over a creature, `height` metres over its pivot.
void BuildHealthBar(engine::GameObject* root, game::AnimalStats* stats, float height);

// The ground and water probe every creature template shares: terrain heights, and the water
// box of the map being played (each map scene sets it).
const std::shared_ptr<engine::TerrainProbe>& CreatureProbe();

// A map scene's creature systems: "EffectPool" with every species and popup preset, "FishPool",
// the HUD canvas with the popup anchors, the spawner with the map's species list and spawn points,
// the trigger zone, and the graphics tier component wired to the camera and the water.
void BuildCreatureSystems(const MapDef& map, engine::GameObject* cameraObj,
                          engine::GameObject* waterObj);

}  // namespace content
