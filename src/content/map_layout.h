#pragma once

#include "platform/math.h"

namespace content {

// The shape of one default map: a height function over a square terrain and one water volume.
struct MapLayout {
    int id = 1;
    float size = 2048.0f;      // terrain width and length (m)
    float maxHeight = 200.0f;  // height scale: every point lies below it
    int resolution = 257;      // height samples per side
    engine::Vector3 defaultPosition;
    float waterLevel = 0.0f;      // world height of the water surface
    engine::Vector3 waterCenter;  // centre of the water volume's footprint
    engine::Vector2 waterExtent;  // half sizes of the water volume in x and z
    // Ground height (m) at a world point.
    float Height(float x, float z) const;
};

const MapLayout& MapOne();  // mostly land, with a lake
const MapLayout& MapTwo();  // wide water with islands
const MapLayout* FindMap(int id);

}  // namespace content
