#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/registry_slot.h"

namespace engine {

// Headless materials and meshes: the state the game reads and writes.
class Material : public Asset {
  public:
    std::string shader = "Standard";
    Color color = Color::white;
    std::map<std::string, float, std::less<>> floats;

    bool HasProperty(std::string_view name) const { return floats.find(name) != floats.end(); }
    // 0 for a float the material does not have.
    float GetFloat(std::string_view name) const {
        auto it = floats.find(name);
        return it == floats.end() ? 0.0f : it->second;
    }
    void SetFloat(std::string_view name, float value) {
        auto it = floats.find(name);
        if (it == floats.end()) {
            floats.emplace(std::string(name), value);
        } else {
            it->second = value;
        }
    }
};

class Mesh : public Asset {
  public:
    Bounds bounds = Bounds(Vector3::zero, Vector3::one);
    int vertexCount = 0;
};

// Something drawn: materials and local bounds; the world bounds follow the transform. While
// active and enabled it is on the rendering service's list, which tests it against the main
// camera's view once a frame.
class Renderer : public Behaviour {
  public:
    Renderer() = default;
    Renderer(const Renderer&) = default;
    ~Renderer() override;

    std::vector<std::shared_ptr<Material>> materials;
    Bounds localBounds = Bounds(Vector3::zero, Vector3::one);
    int sortingOrder = 0;

    // World-space box around the local bounds.
    Bounds bounds() const;
    std::shared_ptr<Material> material() const {
        return materials.empty() ? nullptr : materials[0];
    }
    // Set by the rendering service from the main camera's view, once a frame after LateUpdate;
    // false while the renderer is disabled or its object inactive.
    bool isVisible = false;

  protected:
    void NotifyEnabled() override;
    void NotifyDisabled() override;

  private:
    friend class RenderingService;
    // Whether the local bounds are, bit for bit, ones a cache kept (a float compare would find
    // a NaN changed every time). Three word compares: a frame makes this test per renderer.
    bool SameLocalBounds(const Bounds& kept) const {
        static_assert(sizeof(Bounds) == 3 * sizeof(std::uint64_t));
        std::uint64_t x[3], y[3];
        std::memcpy(x, &kept, sizeof(x));
        std::memcpy(y, &localBounds, sizeof(y));
        return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2])) == 0;
    }
    // The rendering service's last test of it: the ball around its world box at that placement
    // version and those local bounds, and what the view of that frustum version made of it on
    // that layer. A copy starts without one. Declared next to the fields the test reads with it.
    struct ViewCache {
        std::uint64_t at = 0, view = 0;
        int layer = 0;
        bool placed = false, seen = false;
        Vector3 centre;
        float radius = 0.0f;
        Bounds local;
        ViewCache() = default;
        ViewCache(const ViewCache&) {}
        ViewCache& operator=(const ViewCache&) { return *this; }
    };
    ViewCache view_;
    RegistrySlot slot_;
    // The world box as last computed, from these local bounds at that placement version of the
    // transform. A copy starts without one.
    struct BoundsCache {
        Bounds world, local;
        std::uint64_t at = 0;
        BoundsCache() = default;
        BoundsCache(const BoundsCache&) {}
        BoundsCache& operator=(const BoundsCache&) { return *this; }
    };
    mutable BoundsCache bounds_;
};

class MeshRenderer : public Renderer {
  public:
    std::shared_ptr<Mesh> mesh;
};

class SkinnedMeshRenderer : public Renderer {
  public:
    std::shared_ptr<Mesh> sharedMesh;
    Ref<Transform> rootBone;
    std::vector<Ref<Transform>> bones;
};

}  // namespace engine

// Particle systems sit beside the renderers (their renderer is one).
#include "platform/particle_system.h"  // IWYU pragma: export
