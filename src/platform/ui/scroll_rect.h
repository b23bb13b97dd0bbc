#pragma once

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

namespace engine {

// Scrolls a content box inside a viewport by dragging, scrolling or code. Normalized positions
// run 0..1 from the content's left (bottom) edge at the viewport's left (bottom) edge to its right
// (top) edge at the viewport's right (top) edge. After a drag the content coasts with its
// velocity, slowing by decelerationRate per second.
class ScrollRect : public Script,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    ScrollRect() = default;
    // A copy is at rest.
    ScrollRect(const ScrollRect& other);

    Ref<RectTransform> content;
    // Null: this object's box.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;
    UIEvent<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(const Vector2& v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vector2::zero; }

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(const Vector2& p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

    void LateUpdate() override;

  private:
    RectTransform* viewRect() const;
    // The content's box and the viewport's box in the viewport's space.
    bool Bounds(Rect& view, Rect& contentBox) const;
    float NormalizedOnAxis(int axis) const;
    void SetNormalizedOnAxis(int axis, float value);
    // How far the content must move to be back inside the bounds.
    Vector2 Offset(const Vector2& delta) const;
    // Moves the content by a delta in the viewport's space.
    void MoveContent(const Vector2& delta);
    // The content's scale relative to the viewport, to turn screen deltas into content units.
    float ScreenToViewScale() const;

    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 lastPosition_;
    Vector2 frameDrag_;  // moved by dragging this frame, for the velocity
    Vector2 prevNormalized_{-1, -1};
};

}  // namespace engine
