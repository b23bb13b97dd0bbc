#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/ui/graphic.h"

namespace engine {

// Draws the graphic four more times behind itself, shifted by effectDistance diagonally and
// tinted effectColor: a border around text.
class Outline : public BaseMeshEffect {
  public:
    Color effectColor = Color(0.0f, 0.0f, 0.0f, 0.5f);
    Vector2 effectDistance = Vector2(1.0f, -1.0f);
    // Multiply the outline's alpha by each vertex's, so it fades with the graphic.
    bool useGraphicAlpha = true;

    void ModifyMesh(std::vector<UIVertex>& vertices) override;
};

}  // namespace engine
