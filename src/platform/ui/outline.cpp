/*
 * Outlines a mesh by putting four shifted, tinted copies of its vertices ahead of the originals.
 */
#include "platform/ui/outline.h"

namespace engine {

void Outline::ModifyMesh(std::vector<UIVertex>& vertices) {
    const std::vector<UIVertex> original = vertices;
    const float dx = effectDistance.x;
    const float dy = effectDistance.y;
    const Vector2 shifts[4] = {{dx, dy}, {dx, -dy}, {-dx, dy}, {-dx, -dy}};
    vertices.clear();
    // Four copies plus the original: 6 vertices become 30.
    vertices.reserve(original.size() * 5);
    // The copies come first so the graphic is drawn over them.
    for (const Vector2& s : shifts) {
        for (const UIVertex& v : original) {
            UIVertex copy = v;
            copy.position.x += s.x;
            copy.position.y += s.y;
            copy.color = effectColor;
            // An effect alpha of 0.5 on a vertex with alpha 0.5 gives 0.25.
            if (useGraphicAlpha) copy.color.a *= v.color.a;
            vertices.push_back(copy);
        }
    }
    vertices.insert(vertices.end(), original.begin(), original.end());
}

}  // namespace engine
