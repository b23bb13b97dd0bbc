/*
 * Evaluates a map's ground and water, samples the ground into terrain data, and keeps the checked
 * list of maps. Maps() passes the definitions through CheckedMaps once and holds the result;
 * FindMap searches that list, so the pointers it returns stay valid.
 */
#include "content/maps/map_def.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/log.h"
#include "platform/terrain.h"

namespace content {

float MapLayout::Height(float x, float z) const {
    // A layout without a height function is flat at 0. The upper clamp stays 1 m below maxHeight,
    // which keeps the stored fractions under 1.
    const float h = height ? height(*this, x, z) : 0.0f;
    return std::clamp(h, 0.0f, maxHeight - 1.0f);
}

// Only x and z are compared, edges included, so land rising above the surface inside the rectangle
// also counts as over water.
bool MapLayout::OverWater(float x, float z) const {
    return std::fabs(x - waterCenter.x) <= waterExtent.x &&
           std::fabs(z - waterCenter.z) <= waterExtent.y;
}

std::shared_ptr<engine::TerrainData> MakeTerrainData(const MapLayout& m) {
    auto data = std::make_shared<engine::TerrainData>();
    data->SetHeightmapResolution(m.resolution);
    data->SetSize(engine::Vector3(m.size, m.maxHeight, m.size));
    const int n = m.resolution;
    std::vector<float> heights(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    // The resolution must be at least 2, as n samples span n - 1 steps. The last sample lands
    // exactly on the far edge.
    const float step = m.size / static_cast<float>(n - 1);
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            // Rows run along z, and heights are stored as fractions of maxHeight: 34 m of 200
            // becomes 0.17.
            heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(n) +
                    static_cast<std::size_t>(x)] =
                m.Height(static_cast<float>(x) * step, static_cast<float>(z) * step) / m.maxHeight;
        }
    }
    data->SetHeights(heights);
    return data;
}

int MapDef::SpeciesIndex(const std::string& name) const {
    for (std::size_t i = 0; i < species.size(); ++i) {
        if (species[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

std::vector<MapDef> CheckedMaps(std::vector<MapDef> maps) {
    std::vector<MapDef> kept;
    std::set<int> ids;
    for (MapDef& m : maps) {
        if (!ids.insert(m.id).second) {
            engine::Debug::LogError("[Maps] map " + std::to_string(m.id) +
                                    " is defined twice; the first definition is kept");
            continue;
        }
        // This check needs the species list, so it comes before the map is moved into the result.
        if (m.zone && m.SpeciesIndex(m.zone->species) < 0) {
            engine::Debug::LogError("[Maps] the trigger zone of map " + std::to_string(m.id) +
                                    " names \"" + m.zone->species +
                                    "\", which the map has no plan for; the map has no zone");
            m.zone.reset();
        }
        kept.push_back(std::move(m));
    }
    std::sort(kept.begin(), kept.end(),
              [](const MapDef& a, const MapDef& b) { return a.id < b.id; });
    return kept;
}

const std::vector<MapDef>& Maps() {
    // Built on the first call and constant afterwards; a new map's definition is added to this
    // list.
    static const std::vector<MapDef> maps = CheckedMaps({MapOneDef(), MapTwoDef()});
    return maps;
}

const MapDef* FindMap(int id) {
    for (const MapDef& m : Maps()) {
        if (m.id == id) return &m;
    }
    return nullptr;
}

}  // namespace content
