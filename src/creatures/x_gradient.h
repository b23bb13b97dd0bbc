#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/ui/graphic.h"

namespace game {

// Colours a UI element's vertices with a vertical gradient: bottomColor at the lowest vertex,
// topColor at the highest.
class XGradient : public engine::BaseMeshEffect {
  public:
    engine::Color32 topColor = engine::Color32(255, 255, 255, 255);
    engine::Color32 bottomColor = engine::Color32(0, 0, 0, 255);

    void ModifyMesh(std::vector<engine::UIVertex>& vertices) override;
};

}  // namespace game
