#pragma once

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/rect_transform.h"

namespace game {

// Moves a container out of the screen's unsafe left and right edges.
class UIPosition : public engine::Script {
  public:
    UIPosition() = default;
    UIPosition(const UIPosition&) = default;

    engine::Ref<engine::RectTransform> RectCavas;  // the root's box when not set
    engine::Vector2 LandscapeRect{1920, 1080};     // nothing reads it
    engine::Vector3 Offset;                        // x and y are used
    engine::Ref<engine::RectTransform> ContainerUGUI;
    engine::Vector2 SetVec;
    engine::Vector2 SetVec2;

    void SetUGUI();
    void ForceUpdate() { SetUGUI(); }

    void Start() override;
};

}  // namespace game
