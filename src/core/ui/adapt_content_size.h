#pragma once

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/rect_transform.h"

namespace game {

// Sizes TargetRect after ContainRect (plus Offset); without ContainRect it only rebuilds the
// layout around itself when enabled.
class AdaptContentSize : public engine::Script {
  public:
    AdaptContentSize() = default;
    AdaptContentSize(const AdaptContentSize&) = default;

    engine::Ref<engine::RectTransform> TargetRect;
    engine::Ref<engine::RectTransform> ContainRect;
    engine::Ref<engine::LayoutElement> Element;
    bool IsEditX = true;
    engine::Vector2 Offset{0, 0};
    engine::Vector2 SetVec{0, 0};
    float currentX = 0;
    float currentY = 0;

    void OnEnable() override;
    void Update() override;
};

}  // namespace game
