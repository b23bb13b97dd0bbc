/*
 * Runs a two-vertex mesh through an Outline and checks the vertex order, positions and colours
 * that come out. ModifyMesh grows the vector in place, so a copy of the input is kept to compare
 * with.
 */
#include "platform/ui/outline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Color;
using engine::UIVertex;
using engine::Vector3;

TEST(OutlineTest, FourTintedCopiesBehindTheGraphic) {
    engine::Outline outline;
    outline.effectColor = Color(1, 0, 0, 0.5f);
    outline.effectDistance = engine::Vector2(2, -1);
    std::vector<UIVertex> mesh(2);
    mesh[0].position = Vector3(0, 0, 0);
    mesh[0].color = Color(1, 1, 1, 0.5f);
    mesh[1].position = Vector3(10, 5, 0);
    mesh[1].color = Color::white;
    const std::vector<UIVertex> original = mesh;

    outline.ModifyMesh(mesh);
    // Four shifted copies plus the graphic: 2 * 4 + 2 = 10 vertices.
    ASSERT_EQ(mesh.size(), 10u);
    // Both signs of effectDistance (2, -1), with y flipping fastest; the order matters because
    // copies are matched by index.
    const Vector3 shifts[] = {{2, -1, 0}, {2, 1, 0}, {-2, -1, 0}, {-2, 1, 0}};
    for (int copy = 0; copy < 4; ++copy) {
        for (int v = 0; v < 2; ++v) {
            const UIVertex& out = mesh[static_cast<std::size_t>(copy * 2 + v)];
            EXPECT_EQ(out.position, original[static_cast<std::size_t>(v)].position + shifts[copy]);
            EXPECT_EQ(out.color.r, 1.0f);
            EXPECT_EQ(out.color.g, 0.0f);
            // The outline fades with the graphic.
            EXPECT_FLOAT_EQ(out.color.a, 0.5f * original[static_cast<std::size_t>(v)].color.a);
        }
    }
    // The graphic itself is drawn last, unchanged.
    EXPECT_EQ(mesh[8].position, original[0].position);
    EXPECT_EQ(mesh[9].color, Color::white);

    // Without the graphic's alpha, the first vertex keeps the effect's own 0.5 instead of 0.5 *
    // 0.5 = 0.25.
    outline.useGraphicAlpha = false;
    std::vector<UIVertex> again = original;
    outline.ModifyMesh(again);
    EXPECT_EQ(again[0].color.a, 0.5f);
}

}  // namespace
