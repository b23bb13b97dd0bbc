/*
 * Answers where the ground and the water surface are around a point. GroundHeight tries a physics
 * ray first and falls back to the active terrain's heights, while WaterSurface looks through
 * nearby trigger colliders. Both return an empty value rather than a default height when nothing
 * fits.
 */
#include "platform/animal/ground_probe.h"

#include "platform/collider.h"
#include "platform/physics.h"
#include "platform/terrain.h"

namespace engine {

std::optional<float> GroundProbe::TerrainSurface(const Vector3& point) {
    const Terrain* terrain = Terrain::activeTerrain.get();
    if (!terrain || !terrain->terrainData) return std::nullopt;
    const Vector3 corner = terrain->GetPosition();
    const Vector3 size = terrain->terrainData->size();
    if (point.x < corner.x || point.x > corner.x + size.x || point.z < corner.z ||
        point.z > corner.z + size.z)
        return std::nullopt;
    // The sampled height is relative to the terrain's base, so the base's own height is added.
    return terrain->SampleHeight(point) + corner.y;
}

std::optional<float> GroundProbe::GroundHeight(const Vector3& point, float above,
                                               float below) const {
    RaycastHit hit;
    const Vector3 origin = point + Vector3::up * above;
    // With above 1 and below 2 the ray is 3 m long and ends 2 m under the point.
    if (Physics::Raycast(origin, Vector3::down, hit, above + below,
                         LayerMask::GetMask({"WalkLayer"}), QueryTriggerInteraction::Ignore)) {
        return hit.point.y;
    }
    // A terrain without a walkable collider still carries the animals.
    if (const std::optional<float> h = TerrainSurface(point)) {
        // Holds the terrain to the same vertical window as the ray.
        if (*h <= point.y + above && *h >= point.y - below) return h;
    }
    return std::nullopt;
}

std::optional<float> GroundProbe::WaterSurface(const Vector3& point, float radius) const {
    std::optional<float> surface;
    for (Collider* c : Physics::OverlapSphere(point, radius, LayerMask::GetMask({"Water"}),
                                              QueryTriggerInteraction::Collide)) {
        if (!c || !c->isTrigger) continue;
        const float top = c->bounds().max().y;
        // Where volumes overlap, the highest top wins.
        if (!surface || top > *surface) surface = top;
    }
    return surface;
}

const GroundProbe& GroundProbe::Default() {
    static const GroundProbe probe;
    return probe;
}

}  // namespace engine
