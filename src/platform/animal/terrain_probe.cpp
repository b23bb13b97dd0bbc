#include "platform/animal/terrain_probe.h"

#include "platform/terrain.h"

namespace engine {

std::optional<float> TerrainProbe::GroundHeight(const Vector3& point, float above,
                                                float below) const {
    const Terrain* terrain = Terrain::activeTerrain.get();
    if (!terrain || !terrain->terrainData) return GroundProbe::GroundHeight(point, above, below);
    const std::optional<float> h = TerrainSurface(point);
    if (!h || *h > point.y + above || *h < point.y - below) return std::nullopt;
    return h;
}

std::optional<float> TerrainProbe::WaterSurface(const Vector3& point, float radius) const {
    if (!water_) return GroundProbe::WaterSurface(point, radius);
    const Vector3 lo = water_->min();
    const Vector3 hi = water_->max();
    if (point.x < lo.x - radius || point.x > hi.x + radius || point.z < lo.z - radius ||
        point.z > hi.z + radius || point.y < lo.y - radius || point.y > hi.y + radius) {
        return std::nullopt;
    }
    return hi.y;
}

}  // namespace engine
