#pragma once

// One definition per map of the default game: its ground and water, which species live where,
// the zone that wakes a dormant species, the camera and the coins. Everything that differs
// between maps is a field here; the scene builders read it and never ask for a map by id.
// A new map is one more map_<n>.cpp whose definition joins the list in map_def.cpp.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace engine {
class TerrainData;
}

namespace content {

struct MapLayout;
using HeightFunction = std::function<float(const MapLayout&, float x, float z)>;

// The ground and water of a map: a height function over a square terrain and one water volume.
struct MapLayout {
    float size = 2048.0f;      // terrain width and length (m)
    float maxHeight = 200.0f;  // height scale: every point lies below it
    int resolution = 257;      // height samples per side
    engine::Vector3 defaultPosition{};
    float waterLevel = 0.0f;        // world height of the water surface
    engine::Vector3 waterCenter{};  // centre of the water volume's footprint
    engine::Vector2 waterExtent{};  // half sizes of the water volume in x and z
    HeightFunction height{};        // the map's own ground; none: flat at 0

    // Ground height (m) at a world point, kept inside the terrain's height range.
    float Height(float x, float z) const;
    // Whether the point's footprint lies over the water volume.
    bool OverWater(float x, float z) const;
};

// The terrain data of the layout: its height function sampled at the layout's resolution.
std::shared_ptr<engine::TerrainData> MakeTerrainData(const MapLayout& layout);

// One species of a map's list, as the spawner sets it up.
struct SpeciesPlan {
    std::string name{};  // a land species, or the fish school's name
    int minNumber = 1;
    int maxNumber = 3;
    std::vector<engine::Vector2> points{};  // spawn points (x, z); none: the ring around the camera
    float spawnSize = 50.0f;
    bool awake = true;  // false: dormant until a trigger zone, a quest or a spawn by name
    bool group = false;
    bool pack = false;  // the spawner may found a pack of it
};

// The trigger zone that wakes one dormant species when the player walks into it.
struct ZonePlan {
    std::string species{};     // a species of the map's list, by name
    engine::Vector2 offset{};  // from the map's default position (x, z)
    engine::Vector3 size{};
};

// A coin object placed from the map's default position.
struct CoinSpot {
    float east = 0.0f;
    float north = 0.0f;
    int coins = 5;
};

// The bird flock of a map: where it rests, from the map's default position (x, z).
struct FlockPlan {
    engine::Vector2 offset{};
    float height = 3.0f;  // of its centre above the ground
    int birds = 38;
    engine::Vector3 flightLimits{10.0f, 2.5f, 10.0f};  // half size of the flight box
    float triggerRadius = 6.0f;                        // inside the flight box
    engine::Vector2 restOffset{4.0f, 0.0f};            // the resting goal, from the flock
};

// A group of decorative scene animals, from the map's default position.
struct SceneAnimalsPlan {
    engine::Vector2 offset{};
    int maxAnimals = 4;
    int radius = 4;
};

// One stand-alone creature by the map's lake: on the bearing (degrees, 0 north, 90 east) from
// the water's centre, this far beyond the shore.
struct LakeCreaturePlan {
    std::string species{};
    float bearing = 0.0f;
    float fromShore = 40.0f;
    bool herbivorous = false;
    bool canAttack = false;
    float water = 100.0f;
};

// What makes the world alive: the sky's weather, and the map's own flock, scene animals and
// lake creatures.
struct WorldPlan {
    std::vector<std::string> weather{"Clear", "Rain", "Cloudy", "LightRain"};
    float weatherInterval = 60.0f;  // seconds of game time per preset
    std::optional<FlockPlan> flock{};
    std::optional<SceneAnimalsPlan> sceneAnimals{};
    std::vector<LakeCreaturePlan> lakeCreatures{};
    float grassRadius = 0.0f;  // grass on the land within this of the water's centre
};

struct MapDef {
    int id = 0;
    MapLayout layout{};
    std::vector<SpeciesPlan> species{};
    std::optional<ZonePlan> zone{};
    float cameraDistance = 6.0f;  // the follow camera's state "Camera/CSState" + id
    float cameraHeight = 2.5f;
    std::vector<CoinSpot> coins{};
    WorldPlan world{};

    // The index of the species in the list; -1 when the map has none of that name.
    int SpeciesIndex(const std::string& name) const;
};

// The maps of the default game, in id order, checked once.
const std::vector<MapDef>& Maps();
// The map with this id; null when there is none.
const MapDef* FindMap(int id);

// Checks a list of definitions: a second map with an id already listed is left out, a zone
// naming a species its map lacks is dropped (the map keeps the rest); each with an error that
// names it. Returns what remains.
std::vector<MapDef> CheckedMaps(std::vector<MapDef> maps);

// The definitions of the default maps (map_one.cpp, map_two.cpp).
MapDef MapOneDef();  // mostly land, with a lake
MapDef MapTwoDef();  // wide water with islands

}  // namespace content
