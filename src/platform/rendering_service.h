#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine.h"
#include "platform/math.h"

namespace engine {

class Camera;
class Renderer;

// A camera's view volume as six planes facing inwards (near, far, left, right, bottom, top).
struct Frustum {
    // A plane keeps the points p with Dot(normal, p) + distance >= 0.
    struct Plane {
        Vector3 normal;
        float distance = 0.0f;
    };
    Plane planes[6];

    static Frustum FromCamera(const Camera& camera);
    // Whether the box touches the volume (conservative near the corners, like any plane test).
    bool Intersects(const Bounds& box) const;
};

// Keeps the active renderers and cameras. Once a frame, after LateUpdate, each renderer's world box
// is tested against the main camera's frustum; a renderer whose result changed tells every script
// of its object (OnBecameVisible / OnBecameInvisible), in renderer creation order once all
// renderers are tested. With no main camera nothing is visible. Allocation-free once its lists
// have grown.
class RenderingService : public EngineService {
  public:
    static constexpr int kRank = kRankRendering;
    void EndOfFrame() override { UpdateVisibility(); }

    // Tests every renderer now and sends the changes (the engine calls it every frame).
    void UpdateVisibility();

    // The first registered camera tagged "MainCamera", in creation order; null when none.
    Camera* MainCamera() const;

    std::size_t rendererCount() const { return renderers_.size() - holes_; }
    // The registered renderers for a read-only walk (a removed one leaves a null hole).
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    std::size_t visibleCount() const { return visible_; }

  private:
    friend class Renderer;
    friend class Camera;
    void Add(Renderer* r);
    void Remove(Renderer* r);
    void AddCamera(Camera* c);
    void RemoveCamera(Camera* c);
    void Compact();

    std::vector<Renderer*> renderers_;  // by creation order once compacted; holes are null
    std::size_t holes_ = 0;
    bool unsorted_ = false;
    std::uint64_t maxSequence_ = 0;
    std::vector<Camera*> cameras_;  // by creation order
    std::vector<std::size_t> changes_;
    std::size_t visible_ = 0;
    // The last frame's view (planes, culling mask, whether there was a camera), and a count
    // that moves on whenever a frame's view differs from the one before.
    Frustum lastFrustum_;
    unsigned lastMask_ = 0;
    bool lastHadCamera_ = false;
    std::uint64_t view_ = 1;
};

}  // namespace engine
