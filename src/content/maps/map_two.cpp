#include <algorithm>
#include <cmath>

#include "content/creatures.h"
#include "content/maps/map_def.h"
#include "content/maps/shapes.h"

namespace content {

// Open sea with three islands. Fish schools in the deep water around the start, land species on
// the islands; bears wake when the player swims out of the start.
MapDef MapTwoDef() {
    MapDef m;
    m.id = 2;
    m.layout.defaultPosition = engine::Vector3(1000.0f, 0.0f, 1000.0f);
    m.layout.waterLevel = 30.0f;
    m.layout.waterCenter = engine::Vector3(1024.0f, 0.0f, 1024.0f);
    m.layout.waterExtent = engine::Vector2(900.0f, 900.0f);
    m.layout.height = [](const MapLayout& l, float x, float z) {
        // Sea floor around 12 m; three islands rise above the surface at 30 m.
        float h = 12.0f + 0.5f * shapes::Hills(x, z);
        h += 34.0f * shapes::Bowl(x, z, 600.0f, 600.0f, 220.0f);
        h += 30.0f * shapes::Bowl(x, z, 1500.0f, 700.0f, 180.0f);
        h += 38.0f * shapes::Bowl(x, z, 1300.0f, 1550.0f, 260.0f);
        // Land beyond the sea's edges keeps the map closed.
        const float edge = std::max(std::abs(x - l.size * 0.5f), std::abs(z - l.size * 0.5f));
        if (edge > 950.0f) h += std::min(40.0f, (edge - 950.0f) * 0.5f);
        return h;
    };
    m.species = {
        {.name = FishSchoolName(),
         .minNumber = 3,
         .maxNumber = 4,
         .points = {{1000, 1080}, {1080, 960}, {940, 940}},
         .spawnSize = 30.0f,
         .group = true},
        {.name = "Deer",
         .minNumber = 3,
         .maxNumber = 5,
         .points = {{600, 600}},
         .spawnSize = 70.0f},
        {.name = "Goat", .minNumber = 3, .maxNumber = 4, .points = {{1500, 700}}},
        {.name = "Rabbit",
         .minNumber = 3,
         .maxNumber = 5,
         .points = {{1300, 1550}},
         .spawnSize = 90.0f},
        // On the south-west island's shore that faces the start: the land nearest to it.
        {.name = "Wolf",
         .minNumber = 6,
         .maxNumber = 7,
         .points = {{640, 640}},
         .spawnSize = 40.0f,
         .pack = true},
        {.name = "Boar", .minNumber = 2, .maxNumber = 3, .points = {{1500, 700}}},
        {.name = "Bear",
         .minNumber = 1,
         .maxNumber = 2,
         .points = {{600, 600}},
         .spawnSize = 70.0f,
         .awake = false},
    };
    // Beside the start, where the autopilot swims.
    m.zone = ZonePlan{.species = "Bear", .offset = {20, -20}, .size = {40, 60, 40}};
    m.cameraDistance = 8.0f;
    m.cameraHeight = 1.5f;
    m.coins = {{.east = 6, .north = 0, .coins = 5},
               {.east = 12, .north = 2, .coins = 5},
               {.east = 18, .north = 4, .coins = 10}};
    return m;
}

}  // namespace content
