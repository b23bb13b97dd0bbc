/*
 * Answers ground and water queries from the active terrain and one stored box, and hands each
 * question to the physics-backed base class when its own source is not there.
 */
#include "platform/animal/terrain_probe.h"

#include "platform/terrain.h"

namespace engine {

std::optional<float> TerrainProbe::GroundHeight(const Vector3& point, float above,
                                                float below) const {
    const Terrain* terrain = Terrain::activeTerrain.get();
    if (!terrain || !terrain->terrainData) return GroundProbe::GroundHeight(point, above, below);
    const std::optional<float> h = TerrainSurface(point);
    // Off the terrain or outside the vertical window means no ground; physics is not asked here.
    if (!h || *h > point.y + above || *h < point.y - below) return std::nullopt;
    return h;
}

std::optional<float> TerrainProbe::WaterSurface(const Vector3& point, float radius) const {
    if (!water_) return GroundProbe::WaterSurface(point, radius);
    // The box is widened by the radius on each side, corners included.
    if (point.x < lo_.x - radius || point.x > hi_.x + radius || point.z < lo_.z - radius ||
        point.z > hi_.z + radius || point.y < lo_.y - radius || point.y > hi_.y + radius) {
        return std::nullopt;
    }
    return hi_.y;
}

}  // namespace engine
