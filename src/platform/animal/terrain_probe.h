#pragma once

#include <optional>

#include "platform/animal/ground_probe.h"
#include "platform/math.h"

namespace engine {

// A probe for crowds of animals that costs no physics query per animal and frame: the ground is
// read straight from the active terrain's heights (nothing off its area), and water from one box
// the probe holds. Without a terrain, or without a box, that question goes to physics as with
// the default probe. Several controllers may share one; the box can change under them (a new
// map sets its own).
class TerrainProbe : public GroundProbe {
  public:
    std::optional<float> GroundHeight(const Vector3& point, float above,
                                      float below) const override;
    // The box's top when the point (or the sphere of `radius` around it) reaches into the box.
    std::optional<float> WaterSurface(const Vector3& point, float radius) const override;

    void SetWater(const Bounds& box) {
        water_ = box;
        lo_ = box.min();
        hi_ = box.max();
    }
    void ClearWater() { water_.reset(); }
    const std::optional<Bounds>& water() const { return water_; }

  private:
    std::optional<Bounds> water_;
    Vector3 lo_, hi_;  // its corners, asked for by every animal every frame
};

}  // namespace engine
