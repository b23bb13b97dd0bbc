#pragma once

#include <string>

#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui/pointer_events.h"

namespace game {

// Puts a copy made under the interface's root at a world point, unrotated, unscaled and drawn on
// top of its siblings (tooltips, dragged images).
void PlaceOnTop(engine::GameObject* go, const engine::Vector3& world);

// Shows a tooltip copy after a short hover, filled with `text`, and removes it when the pointer
// leaves or the component is switched off.
class UIShowToolTip : public engine::Script,
                      public engine::IPointerEnterHandler,
                      public engine::IPointerExitHandler {
  public:
    static constexpr float kHoverSeconds = 0.5f;

    UIShowToolTip() = default;
    // A copy shows no tooltip of its own yet.
    UIShowToolTip(const UIShowToolTip& other)
        : Script(other),
          tooltipPrefab(other.tooltipPrefab),
          tipPosition(other.tipPosition),
          text(other.text) {}

    engine::Ref<engine::GameObject> tooltipPrefab;
    engine::Ref<engine::Transform> tipPosition;  // optional anchor
    std::string text;
    engine::Ref<engine::GameObject> current;

    void ShowToolTip(float delay);
    void CreateToolTip();
    void DestroyToolTip();

    void OnPointerEnter(engine::PointerEventData& data) override;
    void OnPointerExit(engine::PointerEventData& data) override;

    void Update() override;
    void OnDisable() override { DestroyToolTip(); }
    void OnDestroy() override { DestroyToolTip(); }
};

}  // namespace game
