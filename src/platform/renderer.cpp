#include "platform/renderer.h"

namespace engine {

Bounds Renderer::bounds() const {
    const Transform* t = transform();
    Vector3 c = localBounds.center;
    Vector3 e = localBounds.extents;
    Bounds out(t->TransformPoint(c), Vector3::zero);
    // Enclose the eight transformed corners.
    for (int i = 0; i < 8; ++i) {
        Vector3 corner(c.x + ((i & 1) ? e.x : -e.x), c.y + ((i & 2) ? e.y : -e.y),
                       c.z + ((i & 4) ? e.z : -e.z));
        out.Encapsulate(t->TransformPoint(corner));
    }
    return out;
}

}  // namespace engine
