/*
 * Keeps a number within a range and shows it by moving anchors. Value changes from code or from
 * the pointer end in Set, which clamps, stores, redraws and then raises the event, in that order.
 * Pointer input and UpdateVisuals share the same axis and reversed flag, so a press and the
 * drawing agree on which end is the minimum.
 */
#include "platform/ui/slider.h"

#include <cmath>

#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace engine {

void Slider::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::SetMinValue(float v) {
    if (v == min_) return;
    min_ = v;
    Set(value_, true);
    // Needed even after Set, which returns early when the value survives the clamp: with value 5
    // in 0..10, a new minimum of 4 leaves 5 alone but moves it from 1/2 to 1/6 of the range.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (v == max_) return;
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    if (v == wholeNumbers_) return;
    wholeNumbers_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::ClampValue(float v) const {
    v = Mathf::Clamp(v, min_, max_);
    return wholeNumbers_ ? Mathf::Round(v) : v;
}

void Slider::Set(float v, bool notify) {
    // NaN equals nothing, itself included, so the unchanged test below could not stop it.
    if (std::isnan(v)) return;
    const float clamped = ClampValue(v);
    if (clamped == value_) return;
    // Stored before the event, so a listener reads the new value, and one that sets the same value
    // again ends at the test above.
    value_ = clamped;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    if (Mathf::Approximately(min_, max_)) return 0;
    return Mathf::InverseLerp(min_, max_, value_);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(Mathf::Lerp(min_, max_, n));
}

int Slider::axis() const {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
}

void Slider::UpdateVisuals() {
    const int a = axis();
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        Image* image = fill->GetComponent<Image>();
        if (image && image->type == Image::Type::Filled) {
            image->SetFillAmount(n);
        } else {
            Vector2 lo = Vector2::zero;
            Vector2 hi = Vector2::one;
            if (reversed()) {
                // Reversed, the fill keeps its far edge at 1 and moves the near one: 0.25 spans
                // 0.75 to 1.
                lo[a] = 1 - n;
            } else {
                hi[a] = n;
            }
            fill->SetAnchors(lo, hi);
        }
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 lo = Vector2::zero;
        Vector2 hi = Vector2::one;
        lo[a] = hi[a] = reversed() ? 1 - n : n;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::SetFromPointer(const PointerEventData& data) {
    // The area the value runs along: the handle's or the fill's parent box, else this one.
    RectTransform* area = nullptr;
    if (handleRect) area = handleRect->parentRectTransform();
    if (!area && fillRect) area = fillRect->parentRectTransform();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    const Rect r = area->worldRect();
    const int a = axis();
    const float length = r.size()[a];
    if (length <= 0) return;
    float t = Mathf::Clamp01((data.position[a] - r.min()[a]) / length);
    // On a right-to-left slider whose area starts at 100 and is 200 long, a press at 150 gives
    // 0.25, turned here into 0.75.
    if (reversed()) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (data.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable())
        return;
    SetFromPointer(data);
}

void Slider::OnDrag(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable())
        return;
    SetFromPointer(data);
}

void Slider::NotifyEnabled() {
    Selectable::NotifyEnabled();
    Set(value_, false);
    UpdateVisuals();
}

}  // namespace engine
