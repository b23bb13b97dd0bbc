/*
 * Recolours a UI mesh by height, first finding the lowest and highest vertex, then blending each
 * one by its share of that span.
 */
#include "creatures/x_gradient.h"

#include <algorithm>

namespace game {

void XGradient::ModifyMesh(std::vector<engine::UIVertex>& vertices) {
    if (vertices.empty()) return;
    const auto [lo, hi] = std::minmax_element(
        vertices.begin(), vertices.end(), [](const engine::UIVertex& a, const engine::UIVertex& b) {
            return a.position.y < b.position.y;
        });
    const float bottom = lo->position.y;
    const float height = hi->position.y - bottom;
    for (engine::UIVertex& v : vertices) {
        // A flat element takes the bottom colour.
        const float t = height > 0.0f ? (v.position.y - bottom) / height : 0.0f;
        // This replaces the vertex's earlier colour, alpha included, rather than tinting it.
        v.color = engine::Color(engine::Color32::Lerp(bottomColor, topColor, t));
    }
}

}  // namespace game
