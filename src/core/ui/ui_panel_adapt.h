#pragma once

#include "platform/game_object.h"

namespace game {

// Shrinks a panel on screens narrower than the design aspect.
class UIPanelAdapt : public engine::Script {
  public:
    UIPanelAdapt() = default;
    UIPanelAdapt(const UIPanelAdapt&) = default;

    float MinScale = 0.5f;
    float DesignAspect = 1.7777778f;

    // The scale for a screen aspect (width / height). A design aspect of 1 (or a screen without
    // height) gives the fraction 0, so the panel takes MinScale instead of an undefined scale.
    float ScaleFor(float screenAspect) const;
    void ApplyScale(float scale);

    void Start() override;
};

}  // namespace game
