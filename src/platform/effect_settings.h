#pragma once

#include <memory>
#include <vector>

#include "platform/game_object.h"
#include "platform/object.h"

namespace engine {

class Material;
class Renderer;

// The effect package's area settings on an effect template: how far the effect reaches and which
// layers it touches.
class EffectSettings : public Script {
  public:
    EffectSettings() = default;
    EffectSettings(const EffectSettings&) = default;

    float EffectRadius = 1.0f;
    int LayerMask = ~0;
};

// Lays the effect's material over every renderer of a hit object for as long as this effect
// lives; the renderers get their own materials back when it is destroyed.
class MaterialOnHit : public Script {
  public:
    MaterialOnHit() = default;
    // A copy has covered nothing yet.
    MaterialOnHit(const MaterialOnHit& other) : Script(other), material(other.material) {}

    std::shared_ptr<Material> material;

    void SetMaterialToObject(GameObject* target);
    // Renderers this effect covers now.
    int CoveredCount() const;

    void OnDestroy() override;

  private:
    std::vector<Ref<Renderer>> covered_;
};

}  // namespace engine
