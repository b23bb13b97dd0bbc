#pragma once

#include <optional>

#include "platform/math.h"

namespace engine {

// The controller's view of the world: where the walkable ground is and where water is. The
// default answers come from physics (rays on layer "WalkLayer", else the active terrain, for the
// ground; trigger volumes on layer "Water"); a test or a tool may hand the controller its own.
class GroundProbe {
  public:
    virtual ~GroundProbe() = default;

    // Height of the walkable ground under `point`: a ray straight down from `above` metres over it,
    // `above` + `below` long. Empty when nothing is hit.
    virtual std::optional<float> GroundHeight(const Vector3& point, float above, float below) const;
    // Top of a water volume that holds `point` (or comes within `radius` of it). Empty on dry land.
    virtual std::optional<float> WaterSurface(const Vector3& point, float radius) const;

    // The physics-backed probe every controller uses unless given another.
    static const GroundProbe& Default();

  protected:
    // The active terrain's surface under `point`; empty off the terrain's area or without one.
    static std::optional<float> TerrainSurface(const Vector3& point);
};

}  // namespace engine
