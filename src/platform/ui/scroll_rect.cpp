/*
 * Scrolls a content box by changing its anchoredPosition, with drags, wheel steps and normalized
 * positions all expressed in the viewport's space. Drag events move the content at once and add to
 * frameDrag_; LateUpdate blends that sum into the velocity, and once the drag is over it coasts or
 * springs the content back. Offset supplies the correction both for clamping and for the spring.
 * Change events are raised from LateUpdate alone, by comparing positions between frames, so
 * several moves in one frame give one event.
 */
#include "platform/ui/scroll_rect.h"

#include <cmath>

#include "platform/time.h"
#include "platform/ui/rect_transform.h"

namespace engine {

// Velocity, drag state and the last reported position start at their defaults, so the first
// LateUpdate of a copy records where it is without raising an event.
ScrollRect::ScrollRect(const ScrollRect& other)
    : Script(other),
      IBeginDragHandler(other),
      IDragHandler(other),
      IEndDragHandler(other),
      IScrollHandler(other),
      content(other.content),
      viewport(other.viewport),
      horizontal(other.horizontal),
      vertical(other.vertical),
      movementType(other.movementType),
      elasticity(other.elasticity),
      inertia(other.inertia),
      decelerationRate(other.decelerationRate),
      scrollSensitivity(other.scrollSensitivity),
      onValueChanged(other.onValueChanged) {}

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

bool ScrollRect::Bounds(Rect& view, Rect& contentBox) const {
    RectTransform* v = viewRect();
    RectTransform* c = content.get();
    if (!v || !c) return false;
    view = v->rect();
    // Starting from inverted infinities lets the first corner set both limits. Using all four
    // corners keeps the box right when the content is scaled or rotated against the viewport.
    Vector2 lo(Mathf::Infinity, Mathf::Infinity);
    Vector2 hi(Mathf::NegativeInfinity, Mathf::NegativeInfinity);
    for (const Vector3& corner : c->GetWorldCorners()) {
        const Vector2 p(v->transform()->InverseTransformPoint(corner));
        lo = Vector2::Min(lo, p);
        hi = Vector2::Max(hi, p);
    }
    contentBox = Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
    return true;
}

float ScrollRect::NormalizedOnAxis(int axis) const {
    Rect view;
    Rect box;
    if (!Bounds(view, box)) return 0;
    const float hidden = box.size()[axis] - view.size()[axis];
    // With nothing hidden there is no range to divide by, so the result is 1 or 0 depending on
    // whether the content begins before the view's lower edge.
    if (hidden <= 0) return view.min()[axis] > box.min()[axis] ? 1.0f : 0.0f;
    // A view from 0 to 100 over content from -50 to 250 hides 200 units and gives 50 / 200 = 0.25.
    return (view.min()[axis] - box.min()[axis]) / hidden;
}

Vector2 ScrollRect::normalizedPosition() const {
    return Vector2(NormalizedOnAxis(0), NormalizedOnAxis(1));
}

void ScrollRect::SetNormalizedOnAxis(int axis, float value) {
    Rect view;
    Rect box;
    if (!Bounds(view, box)) return;
    const float hidden = box.size()[axis] - view.size()[axis];
    // The inverse of NormalizedOnAxis: 0.25 with 200 hidden and the view starting at 0 puts the
    // content's lower edge at -50.
    const float wantedMin = view.min()[axis] - value * hidden;
    Vector2 delta;
    delta[axis] = wantedMin - box.min()[axis];
    // A request that is already met leaves the velocity alone, while a real jump stops coasting on
    // that axis.
    if (std::abs(delta[axis]) > 0.001f) {
        MoveContent(delta);
        velocity_[axis] = 0;
    }
}

void ScrollRect::SetNormalizedPosition(const Vector2& p) {
    SetNormalizedOnAxis(0, p.x);
    SetNormalizedOnAxis(1, p.y);
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    SetNormalizedOnAxis(0, v);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    SetNormalizedOnAxis(1, v);
}

Vector2 ScrollRect::Offset(const Vector2& delta) const {
    Vector2 offset;
    Rect view;
    Rect box;
    if (movementType == MovementType::Unrestricted || !Bounds(view, box)) return offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        const float lo = box.min()[axis] + delta[axis];
        const float hi = box.max()[axis] + delta[axis];
        if (box.size()[axis] <= view.size()[axis]) {
            // Content smaller than the view rests at the left or the top.
            offset[axis] = axis == 0 ? view.min()[axis] - lo : view.max()[axis] - hi;
        } else if (lo > view.min()[axis]) {
            // The result is a correction to add to delta. With the view at 0 to 100 and content at
            // -10 to 290, a delta of 25 puts the lower edge at 15, so -15 is returned and the move
            // becomes 10.
            offset[axis] = view.min()[axis] - lo;
        } else if (hi < view.max()[axis]) {
            offset[axis] = view.max()[axis] - hi;
        }
    }
    return offset;
}

void ScrollRect::MoveContent(const Vector2& delta) {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v) return;
    const Vector3 from = v->transform()->TransformPoint(Vector3::zero);
    const Vector3 to = v->transform()->TransformPoint(Vector3(delta.x, delta.y, 0));
    // Subtracting two transformed points cancels the translation and leaves just scale and
    // rotation. The difference is then taken into the parent's space, where anchoredPosition is
    // measured.
    Vector2 local(to - from);
    if (Transform* parent = c->transform()->parent())
        local = Vector2(parent->InverseTransformPoint(to) - parent->InverseTransformPoint(from));
    c->SetAnchoredPosition(c->anchoredPosition() + local);
}

float ScrollRect::ScreenToViewScale() const {
    RectTransform* v = viewRect();
    const float s = v ? v->transform()->lossyScale().x : 1.0f;
    // Callers divide by this, so a zero or negative scale falls back to 1.
    return s > 0 ? s : 1.0f;
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left || !isActiveAndEnabled()) return;
    dragging_ = true;
    // Leftover coasting speed would otherwise be blended into the velocity of the new drag.
    StopMovement();
    lastPosition_ = data.position;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!dragging_ || data.button != PointerEventData::InputButton::Left) return;
    Vector2 delta = (data.position - lastPosition_) / ScreenToViewScale();
    lastPosition_ = data.position;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    if (movementType == MovementType::Clamped) delta += Offset(delta);
    MoveContent(delta);
    // Several drag events can arrive before LateUpdate, so they are summed, after clamping, to
    // count only the movement asked of the content.
    frameDrag_ += delta;
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!isActiveAndEnabled()) return;
    Vector2 delta = data.scrollDelta;
    // Wheel up shows what is above: the content moves down.
    delta.y = -delta.y;
    if (vertical && !horizontal) {
        // With one scroll axis, the stronger wheel direction drives it: (3, -1) on a vertical list
        // becomes y = 3.
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    delta *= scrollSensitivity;
    if (movementType == MovementType::Clamped) delta += Offset(delta);
    MoveContent(delta);
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    const float dt = Time::unscaledDeltaTime();
    Rect view;
    Rect box;
    if (!Bounds(view, box)) return;
    if (dragging_ && inertia && dt > 0) {
        // At dt 0.02 the velocity goes 20% of the way to this frame's drag speed, which evens out
        // jerky input and lets the speed fade while the pointer is held still.
        velocity_ = Vector2::Lerp(velocity_, frameDrag_ / dt, dt * 10);
    }
    frameDrag_ = Vector2::zero;
    if (!dragging_ && dt > 0) {
        const Vector2 offset = Offset(Vector2::zero);
        Vector2 move;
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = velocity_[axis];
                const float current = box.min()[axis];
                // SmoothDamp keeps its state in speed, so it is loaded from velocity_ and stored
                // back each frame; a fling past the edge carries its speed into the spring.
                const float next = Mathf::SmoothDamp(current, current + offset[axis], speed,
                                                     elasticity, Mathf::Infinity, dt);
                velocity_[axis] = speed;
                move[axis] = next - current;
            } else if (inertia) {
                // The power makes slowing independent of frame rate: at rate 0.135, a speed of 100
                // falls to 13.5 after one second, whatever the number of frames.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                // Decay by a factor does not reach zero by itself, so speeds below 1 unit per
                // second are cut off.
                if (std::abs(velocity_[axis]) < 1) velocity_[axis] = 0;
                move[axis] = velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        if (!horizontal) move.x = 0;
        if (!vertical) move.y = 0;
        // This runs even when move is zero, so content left out of bounds by a resize is pulled
        // back.
        if (movementType == MovementType::Clamped) move += Offset(move);
        if (move != Vector2::zero) MoveContent(move);
    }
    const Vector2 now = normalizedPosition();
    if (!now.Equals(prevNormalized_)) {
        // (-1, -1) marks that nothing has been reported yet.
        const bool first = prevNormalized_.Equals(Vector2(-1, -1));
        prevNormalized_ = now;
        if (!first) onValueChanged.Invoke(now);
    }
}

}  // namespace engine
