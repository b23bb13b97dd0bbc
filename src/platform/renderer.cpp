/*
 * Keeps a renderer listed with the rendering service while it is enabled and works out its
 * world-space box on demand, caching the result.
 */
#include "platform/renderer.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/rendering_service.h"

namespace engine {

namespace {
// The object's local-to-world matrix, composed up the parent chain.
Matrix4x4 LocalToWorld(const Transform* t) {
    Matrix4x4 m = Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
    for (const Transform* p = t->parent(); p; p = p->parent())
        m = Matrix4x4::AffineProduct(
            Matrix4x4::TRS(p->localPosition(), p->localRotation(), p->localScale()), m);
    return m;
}
}  // namespace

Renderer::~Renderer() {
    // Destroyed while still listed, it must leave, or the service would keep a dangling pointer.
    if (slot_.registered()) static_cast<RenderingService*>(slot_.service)->Remove(this);
}

Bounds Renderer::bounds() const {
    const std::uint64_t at = transform()->placementVersion();
    // localBounds can change without the transform moving, so both the version and the local box
    // must match.
    if (bounds_.at == at && SameLocalBounds(bounds_.local)) return bounds_.world;
    // The box around the transformed local box: centre moved, extents through |M|.
    const Matrix4x4 m = LocalToWorld(transform());
    // Absolute values keep extents positive under rotation: a quarter turn about z takes (1, 2, 3)
    // to (2, 1, 3).
    const Vector3 e = localBounds.extents;
    Bounds out;
    out.center = m.MultiplyPoint3x4(localBounds.center);
    out.extents =
        Vector3(std::fabs(m(0, 0)) * e.x + std::fabs(m(0, 1)) * e.y + std::fabs(m(0, 2)) * e.z,
                std::fabs(m(1, 0)) * e.x + std::fabs(m(1, 1)) * e.y + std::fabs(m(1, 2)) * e.z,
                std::fabs(m(2, 0)) * e.x + std::fabs(m(2, 1)) * e.y + std::fabs(m(2, 2)) * e.z);
    bounds_.world = out;
    bounds_.local = localBounds;
    bounds_.at = at;
    return out;
}

void Renderer::NotifyEnabled() {
    Engine::Current().Service<RenderingService>().Add(this);
}

void Renderer::NotifyDisabled() {
    if (slot_.registered()) static_cast<RenderingService*>(slot_.service)->Remove(this);
}

}  // namespace engine
