#pragma once

#include "platform/game_object.h"

namespace engine {

class RectTransform;

enum class LayoutSize { Min, Preferred, Flexible };

// Something on a UI object with an opinion about the object's size in a layout: a text, an
// image, a layout group, a LayoutElement. Sizes below zero mean "no opinion".
class ILayoutElement {
  public:
    virtual ~ILayoutElement() = default;
    // axis 0: width, 1: height.
    virtual float GetLayoutSize(LayoutSize kind, int axis) const = 0;
    // The three at once, for sources that work them out together (a layout group).
    virtual void GetLayoutSizes(int axis, float& min, float& preferred, float& flexible) const {
        min = GetLayoutSize(LayoutSize::Min, axis);
        preferred = GetLayoutSize(LayoutSize::Preferred, axis);
        flexible = GetLayoutSize(LayoutSize::Flexible, axis);
    }
    // Among the sources with an opinion, the highest priority wins (the largest value on a tie).
    virtual int LayoutPriority() const { return 0; }
};

// Overrides the sizes that layouts read for its object, or takes the object out of layouts.
class LayoutElement : public Behaviour, public ILayoutElement {
  public:
    bool ignoreLayout = false;
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;
    int layoutPriority = 1;

    float GetLayoutSize(LayoutSize kind, int axis) const override;
    int LayoutPriority() const override { return layoutPriority; }
};

struct LayoutSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
};

// The sizes a layout reads for a box, from the layout sources on its object.
class LayoutUtility {
  public:
    // The three below in one look at the object's sources.
    static LayoutSizes GetSizes(const RectTransform* rt, int axis);
    static float GetMinSize(const RectTransform* rt, int axis);
    // Never below the min size.
    static float GetPreferredSize(const RectTransform* rt, int axis);
    static float GetFlexibleSize(const RectTransform* rt, int axis);
    // An inactive object, or one with an enabled LayoutElement that ignores layout.
    static bool IgnoresLayout(const RectTransform* rt);
};

}  // namespace engine
