/*
 * Declares the settings, running state and entry points of a scroll view script. Drag events,
 * enabling, disabling and the per-frame Update arrive through the overrides, while other code can
 * ask for a rebuild, an immediate scale pass or a snap to an index. The fields are public, so the
 * drag and snap flags, the target position and the current index are shared state that outside
 * code can change too.
 */
#pragma once

#include <vector>

#include "platform/animation_curve.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_event.h"

namespace game {

// A scroll view whose item nearest the viewport centre is scaled up and snapped to the centre.
// It sits on the scroll view's object, so it hears the same drags.
class CenterScaleSnapScroll : public engine::Script,
                              public engine::IBeginDragHandler,
                              public engine::IEndDragHandler {
  public:
    CenterScaleSnapScroll() = default;
    CenterScaleSnapScroll(const CenterScaleSnapScroll&) = default;

    engine::Ref<engine::ScrollRect> scrollView;
    float maxScale = 1.0f;
    float minScale = 0.7f;
    engine::AnimationCurve scaleCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float scaleSmoothTime = 10.0f;
    float falloffDistance = 0.0f;  // 0: half the viewport
    bool snapOnEndDrag = true;
    float snapSpeed = 12.0f;
    float snapStopThreshold = 0.1f;
    bool autoSnapOnVelocityStop = true;
    float autoSnapVelocityThreshold = 50.0f;
    bool horizontal = true;
    bool vertical = false;
    bool autoRebuildChildrenOnEnable = true;
    bool includeInactiveChildren = false;
    engine::UIEvent<int> OnCenterIndexChanged;
    engine::Ref<engine::RectTransform> viewport;
    engine::Ref<engine::RectTransform> content;
    std::vector<engine::Ref<engine::RectTransform>> items;
    bool isDragging = false;
    bool isSnapping = false;
    engine::Vector2 targetAnchoredPosition;
    // Starts at -1, which is not a valid index, so check the result of GetCurrentCenterIndex
    // before using it on items.
    int currentCenterIndex = -1;

    void RebuildChildren();
    void ForceUpdateScales() { UpdateScales(true); }
    void SnapToCenter(int index);
    int GetCurrentCenterIndex() const { return currentCenterIndex; }
    engine::RectTransform* GetCurrentCenterItem() const;

    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void UpdateScales(bool instant);
    void SnapStep();
    // A box's centre in the content's local space.
    engine::Vector2 CentreInContent(const engine::RectTransform* rt) const;
    // Reads one axis only: horizontal wins when both flags are set, and y is the answer whenever
    // it is off. With the defaults, (3, 5) gives 3.
    float AxisOf(const engine::Vector2& v) const { return horizontal ? v.x : v.y; }
};

}  // namespace game
