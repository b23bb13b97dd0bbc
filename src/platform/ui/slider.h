#pragma once

#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace engine {

// A value between minValue and maxValue, shown by a fill box and a handle box and set by
// pressing or dragging along it.
class Slider : public Selectable, public IDragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UIEvent<float> onValueChanged;
    // Stretched from the start to the value (or, for a filled image, filled to it).
    Ref<RectTransform> fillRect;
    // Anchored at the value.
    Ref<RectTransform> handleRect;

    Direction direction() const { return direction_; }
    void SetDirection(Direction d);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    // Changing the range or the rounding clamps the value again (raising onValueChanged when
    // that changes it).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool v);

    float value() const { return value_; }
    // Clamped to the range and rounded with wholeNumbers; raises onValueChanged when the value
    // changes. NaN is ignored.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // The value as 0..1 of the range (0 for an empty range).
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

    // Places the fill and the handle for the value.
    void UpdateVisuals();

  protected:
    void NotifyEnabled() override;

  private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void SetFromPointer(const PointerEventData& data);
    int axis() const;
    bool reversed() const;

    Direction direction_ = Direction::LeftToRight;
    float min_ = 0;
    float max_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
};

}  // namespace engine
