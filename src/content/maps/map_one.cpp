#include "content/maps/map_def.h"
#include "content/maps/shapes.h"

namespace content {

// Land around the start, a lake to the east. Wolves, rabbits and goats live near the start;
// deer, boars and bears are met anywhere; foxes wake when the player walks north-east.
MapDef MapOneDef() {
    MapDef m;
    m.id = 1;
    m.layout.defaultPosition = engine::Vector3(900.0f, 0.0f, 900.0f);
    m.layout.waterLevel = 24.0f;
    m.layout.waterCenter = engine::Vector3(1150.0f, 0.0f, 1000.0f);
    m.layout.waterExtent = engine::Vector2(140.0f, 140.0f);
    // Rolling land around 34 m with a lake basin down to about 10 m.
    m.layout.height = [](const MapLayout& l, float x, float z) {
        return 34.0f + shapes::Hills(x, z) -
               24.0f * shapes::Bowl(x, z, l.waterCenter.x, l.waterCenter.z, 130.0f);
    };
    m.species = {
        {.name = "Wolf", .minNumber = 6, .maxNumber = 7, .points = {{960, 850}}, .pack = true},
        {.name = "Deer", .minNumber = 6, .maxNumber = 8, .spawnSize = 0.0f},
        {.name = "Rabbit",
         .minNumber = 6,
         .maxNumber = 8,
         .points = {{860, 960}, {830, 860}},
         .spawnSize = 40.0f},
        {.name = "Boar", .minNumber = 4, .maxNumber = 5, .spawnSize = 0.0f},
        {.name = "Goat", .minNumber = 5, .maxNumber = 6, .points = {{1000, 780}}},
        {.name = "Fox",
         .minNumber = 4,
         .maxNumber = 5,
         .points = {{800, 980}},
         .spawnSize = 40.0f,
         .awake = false},
        {.name = "Bear", .minNumber = 3, .maxNumber = 4, .spawnSize = 0.0f},
    };
    // Beside the start, where the autopilot hunts and roams.
    m.zone = ZonePlan{.species = "Fox", .offset = {25, 25}, .size = {30, 40, 30}};
    m.cameraDistance = 6.0f;
    m.cameraHeight = 2.5f;
    // Along the first leg of the autopilot's loop around its start (east of it).
    m.coins = {{.east = 6, .north = 0, .coins = 5},
               {.east = 12, .north = 2, .coins = 5},
               {.east = 18, .north = 4, .coins = 10}};
    // South of the start: the flock on open land, the scene animals on the way to it, and four
    // creatures by the lake's west shore (a fed hunter and three grazers, one of them thirsty).
    m.world.flock = FlockPlan{.offset = {0, -40}};
    m.world.sceneAnimals = SceneAnimalsPlan{.offset = {0, -20}};
    m.world.grassRadius = 260.0f;
    m.world.lakeCreatures = {
        {.species = "Spinosaurus", .bearing = 210, .canAttack = true},
        {.species = "Parasaurolophus", .bearing = 250, .herbivorous = true},
        {.species = "Parasaurolophus", .bearing = 270, .herbivorous = true, .water = 10},
        {.species = "Parasaurolophus", .bearing = 290, .herbivorous = true},
    };
    return m;
}

}  // namespace content
