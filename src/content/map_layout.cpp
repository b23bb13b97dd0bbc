#include "content/map_layout.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

float Hills(float x, float z) {
    return 8.0f * std::sin(x / 97.0f) * std::cos(z / 131.0f) + 5.0f * std::sin((x + z) / 53.0f) +
           3.0f * std::cos((x - z) / 211.0f);
}

// 1 at the centre of a bowl, 0 at its rim and beyond, smooth in between.
float Bowl(float x, float z, float cx, float cz, float radius) {
    float d = std::sqrt((x - cx) * (x - cx) + (z - cz) * (z - cz)) / radius;
    if (d >= 1.0f) return 0.0f;
    float t = 1.0f - d;
    return t * t * (3.0f - 2.0f * t);
}

MapLayout MakeOne() {
    MapLayout m;
    m.id = 1;
    m.defaultPosition = engine::Vector3(900.0f, 0.0f, 900.0f);
    m.waterLevel = 24.0f;
    m.waterCenter = engine::Vector3(1150.0f, 0.0f, 1000.0f);
    m.waterExtent = engine::Vector2(140.0f, 140.0f);
    return m;
}

MapLayout MakeTwo() {
    MapLayout m;
    m.id = 2;
    m.defaultPosition = engine::Vector3(1000.0f, 0.0f, 1000.0f);
    m.waterLevel = 30.0f;
    m.waterCenter = engine::Vector3(1024.0f, 0.0f, 1024.0f);
    m.waterExtent = engine::Vector2(900.0f, 900.0f);
    return m;
}

}  // namespace

float MapLayout::Height(float x, float z) const {
    float h = 0.0f;
    if (id == 1) {
        // Rolling land around 34 m with a lake basin down to about 10 m.
        h = 34.0f + Hills(x, z) - 24.0f * Bowl(x, z, waterCenter.x, waterCenter.z, 130.0f);
    } else {
        // Sea floor around 12 m; three islands rise above the surface at 30 m.
        h = 12.0f + 0.5f * Hills(x, z);
        h += 34.0f * Bowl(x, z, 600.0f, 600.0f, 220.0f);
        h += 30.0f * Bowl(x, z, 1500.0f, 700.0f, 180.0f);
        h += 38.0f * Bowl(x, z, 1300.0f, 1550.0f, 260.0f);
        // Land beyond the sea's edges keeps the map closed.
        float edge = std::max(std::abs(x - size * 0.5f), std::abs(z - size * 0.5f));
        if (edge > 950.0f) h += std::min(40.0f, (edge - 950.0f) * 0.5f);
    }
    return std::clamp(h, 0.0f, maxHeight - 1.0f);
}

const MapLayout& MapOne() {
    static const MapLayout m = MakeOne();
    return m;
}
const MapLayout& MapTwo() {
    static const MapLayout m = MakeTwo();
    return m;
}
const MapLayout* FindMap(int id) {
    if (id == 1) return &MapOne();
    if (id == 2) return &MapTwo();
    return nullptr;
}

}  // namespace content
