#pragma once

#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/layout_rebuilder.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_types.h"

namespace engine {

// Places its active children (those not ignoring layout) inside its box, less the padding.
// It also reports the size its children need, so a parent layout or a ContentSizeFitter can
// size it.
class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutController {
  public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    RectTransform* rectTransform() const;
    // The children this group places, in sibling order.
    std::vector<RectTransform*> rectChildren() const;

    float GetLayoutSize(LayoutSize kind, int axis) const override;
    void GetLayoutSizes(int axis, float& min, float& preferred, float& flexible) const override;
    void AppendInputs(std::vector<float>& out) const override;

  protected:
    // The group's min, preferred and flexible size along the axis.
    virtual void CalcSizes(int axis, const std::vector<RectTransform*>& children, float& min,
                           float& preferred, float& flexible) const = 0;
    virtual void AppendSettings(std::vector<float>& out) const = 0;

    // Where content of this size (padding excluded) starts along the axis, by the alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // Anchors the child to the top-left and sets its place (and size) along the axis.
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos);

    void NotifyEnabled() override;
    void NotifyDisabled() override;
};

// Children in a row or a column. With childControl* the group sets the children's sizes from
// their layout sizes; with childForceExpand* they share the free space.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;

    void SetLayout(int axis) override;

  protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;

    void CalcSizes(int axis, const std::vector<RectTransform*>& children, float& min,
                   float& preferred, float& flexible) const override;
    void AppendSettings(std::vector<float>& out) const override;

  private:
    void ChildSizes(const RectTransform* child, int axis, float& min, float& preferred,
                    float& flexible) const;
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Children in cells of one size, filled row by row (or column by column).
class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    // Flexible fits as many cells as the box holds.
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void SetLayout(int axis) override;

  protected:
    void CalcSizes(int axis, const std::vector<RectTransform*>& children, float& min,
                   float& preferred, float& flexible) const override;
    void AppendSettings(std::vector<float>& out) const override;
};

// Sizes its own box to the min or preferred size of what is on its object (a layout group, a
// text, an image).
class ContentSizeFitter : public Behaviour, public ILayoutController {
  public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout(int axis) override;
    void AppendInputs(std::vector<float>& out) const override;
    bool ControlsOwnSize() const override { return true; }

  protected:
    void NotifyEnabled() override;
    void NotifyDisabled() override;
};

}  // namespace engine
