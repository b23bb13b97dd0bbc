/*
 * Computes the size a row, column or grid needs and places its children, one axis per call.
 * SetLayout gathers the children that take part, works out the content length, takes the aligned
 * start from GetStartOffset and writes each child through SetChildAlongAxis. Size queries from a
 * parent layout or a fitter go through CalcSizes, which rows and columns also use for placing.
 * AppendInputs flattens what a layout depends on into floats, so a later pass can compare them
 * with the previous run. Width must be laid out before height, because a flexible grid gets its
 * row count from the current width.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace engine {

// ---------------------------------------------------------------- LayoutGroup

RectTransform* LayoutGroup::rectTransform() const {
    return GetComponent<RectTransform>();
}

// Children without a RectTransform are left out too, so an index into the result can differ from
// the sibling index.
std::vector<RectTransform*> LayoutGroup::rectChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform()->children()) {
        auto* rt = t->GetComponent<RectTransform>();
        if (rt && !LayoutUtility::IgnoresLayout(rt)) out.push_back(rt);
    }
    return out;
}

// Works out all three sizes and returns one, walking the children on each call. GetLayoutSizes
// gives the three for a single walk.
float LayoutGroup::GetLayoutSize(LayoutSize kind, int axis) const {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
    CalcSizes(axis, rectChildren(), min, preferred, flexible);
    switch (kind) {
        case LayoutSize::Min:
            return min;
        case LayoutSize::Preferred:
            return preferred;
        case LayoutSize::Flexible:
            return flexible;
    }
    // Reached only with a value outside the enum; below zero reads as "no opinion".
    return -1;
}

void LayoutGroup::GetLayoutSizes(int axis, float& min, float& preferred, float& flexible) const {
    CalcSizes(axis, rectChildren(), min, preferred, flexible);
}

// The values are compared in order with those of the last run, so anything a layout starts to read
// must be appended here or in AppendSettings, or a change to it goes unnoticed.
void LayoutGroup::AppendInputs(std::vector<float>& out) const {
    const RectTransform* rt = rectTransform();
    const Vector2 size = rt ? rt->rect().size() : Vector2::zero;
    out.insert(out.end(), {size.x, size.y, padding.left, padding.right, padding.top, padding.bottom,
                           static_cast<float>(childAlignment)});
    AppendSettings(out);
    for (Transform* t : transform()->children()) {
        auto* c = t->GetComponent<RectTransform>();
        if (!c) continue;
        const bool ignored = LayoutUtility::IgnoresLayout(c);
        // The ID makes a reorder visible even when the swapped children have equal sizes.
        out.push_back(static_cast<float>(c->GetInstanceID()));
        out.push_back(ignored ? 1.0f : 0.0f);
        // An ignored child adds only its ID and flag: turning the flag on or off changes the list,
        // resizing the child does not.
        if (ignored) continue;
        const Vector2 childSize = c->rect().size();
        out.insert(out.end(), {childSize.x, childSize.y, c->pivot().x, c->pivot().y});
        for (int axis = 0; axis < 2; ++axis) {
            const LayoutSizes sizes = LayoutUtility::GetSizes(c, axis);
            out.insert(out.end(), {sizes.min, sizes.preferred, sizes.flexible});
        }
    }
}

// The rect is read without a null check, so callers must have made sure there is a RectTransform.
// Example: a width of 200, padding of 10 on each side and content of 100 leave a surplus of 80; an
// alignment factor of 0.5 starts the content at 10 + 40 = 50.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    const float available = rectTransform()->rect().size()[axis];
    // Negative when the content is too large. A factor of 0 then still starts at the padding, and
    // a larger factor moves the start back before it.
    const float surplus = available - (requiredSpaceWithoutPadding + pad);
    return (axis == 0 ? padding.left : padding.top) +
           surplus * AlignmentOnAxis(childAlignment, axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    child->SetInsetAndSizeFromParentEdge(
        axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

// Passes the child's current size back in, so only its place changes.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    SetChildAlongAxis(child, axis, pos, child->rect().size()[axis]);
}

void LayoutGroup::NotifyEnabled() {
    // Forces a run even if the inputs equal those recorded before the group was disabled.
    SetDirty();
    UISystem::Get().AddLayoutController(this);
}

void LayoutGroup::NotifyDisabled() {
    // Find may give null, in which case there is nothing to unregister from.
    if (UISystem* ui = UISystem::Find()) ui->RemoveLayoutController(this);
}

// ---------------------------------------------------------------- rows and columns

void HorizontalOrVerticalLayoutGroup::ChildSizes(const RectTransform* child, int axis, float& min,
                                                 float& preferred, float& flexible) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    if (control) {
        const LayoutSizes sizes = LayoutUtility::GetSizes(child, axis);
        min = sizes.min;
        preferred = sizes.preferred;
        flexible = sizes.flexible;
    } else {
        // A child the group does not control counts with its current size as both min and
        // preferred, so lack of room never shrinks its cell.
        min = child->rect().size()[axis];
        preferred = min;
        flexible = 0;
    }
    // Applies to uncontrolled children too: their cell grows while their own size stays.
    if (expand) flexible = Mathf::Max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcSizes(int axis,
                                                const std::vector<RectTransform*>& children,
                                                float& min, float& preferred,
                                                float& flexible) const {
    const float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    // True on the axis the children are stacked along: height for a column, width for a row.
    // Lengths add up along it; across it the largest child decides.
    const bool along = (axis == 1) == vertical_;
    float totalMin = 0;
    float totalPreferred = 0;
    float totalFlexible = 0;
    for (const RectTransform* child : children) {
        float cMin = 0;
        float cPreferred = 0;
        float cFlexible = 0;
        ChildSizes(child, axis, cMin, cPreferred, cFlexible);
        if (along) {
            totalMin += cMin + spacing;
            totalPreferred += Mathf::Max(cMin, cPreferred) + spacing;
            totalFlexible += cFlexible;
        } else {
            totalMin = Mathf::Max(totalMin, cMin);
            totalPreferred = Mathf::Max(totalPreferred, Mathf::Max(cMin, cPreferred));
            totalFlexible = Mathf::Max(totalFlexible, cFlexible);
        }
    }
    // Each child added one spacing, but there is one gap fewer than children. Children of 30 and
    // 50 with a spacing of 10 sum to 100, less 10 gives 90. An empty group has nothing to take
    // back.
    if (along && !children.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    min = totalMin + pad;
    preferred = Mathf::Max(totalMin, totalPreferred) + pad;
    // Flexible is a weight for sharing free space, not a length, so it gets no padding.
    flexible = totalFlexible;
}

void HorizontalOrVerticalLayoutGroup::AppendSettings(std::vector<float>& out) const {
    // vertical_ is not among the values, as it is set at construction.
    out.insert(out.end(),
               {spacing, childForceExpandWidth ? 1.0f : 0.0f, childForceExpandHeight ? 1.0f : 0.0f,
                childControlWidth ? 1.0f : 0.0f, childControlHeight ? 1.0f : 0.0f});
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const std::vector<RectTransform*> children = rectChildren();
    const float size = rt->rect().size()[axis];
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const float alignment = AlignmentOnAxis(childAlignment, axis);
    const bool along = (axis == 1) == vertical_;

    // Across the stacking axis each child is sized and aligned on its own, without regard to its
    // siblings.
    if (!along) {
        const float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());
        for (RectTransform* child : children) {
            float min = 0;
            float preferred = 0;
            float flexible = 0;
            ChildSizes(child, axis, min, preferred, flexible);
            // The child fills the inner length only if it is flexible. With 180 inside, a min of
            // 50 and a preferred size of 100, it gets 100, or 180 when flexible.
            const float required = Mathf::Clamp(inner, min, flexible > 0 ? size : preferred);
            const float start = GetStartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                // Force expand can make the cell larger than an uncontrolled child, which is then
                // aligned inside it: a child of 60 in a cell of 180 moves by 60 at a factor of
                // 0.5.
                const float inCell = (required - child->rect().size()[axis]) * alignment;
                SetChildAlongAxis(child, axis, start + inCell);
            }
        }
        return;
    }

    float totalMin = 0;
    float totalPreferred = 0;
    float totalFlexible = 0;
    CalcSizes(axis, children, totalMin, totalPreferred, totalFlexible);
    float pos = axis == 0 ? padding.left : padding.top;
    float flexibleShare = 0;
    // The totals already include the padding, so they are compared with the full size of the box.
    const float surplus = size - totalPreferred;
    if (surplus > 0) {
        if (totalFlexible == 0) {
            const float pad = axis == 0 ? padding.horizontal() : padding.vertical();
            // Nobody takes the surplus, so the whole block moves by the alignment. GetStartOffset
            // adds the padding itself, hence it is taken off here.
            pos = GetStartOffset(axis, totalPreferred - pad);
        } else {
            // Length per unit of flexible size. A surplus of 100 over children with 1 and 3 gives
            // 25 per unit, so they grow by 25 and 75.
            flexibleShare = surplus / totalFlexible;
        }
    }
    // Between the min and preferred sizes when there is not room for all preferred sizes.
    float minToPreferred = 0;
    // The test avoids a division by zero. With totals of 100 and 200 in a box of 150 the factor is
    // 0.5, and a child with min 20 and preferred 60 gets 40. Below the total min the factor stays
    // 0, so the children keep their min sizes and run past the box.
    if (totalMin != totalPreferred)
        minToPreferred = Mathf::Clamp01((size - totalMin) / (totalPreferred - totalMin));

    for (RectTransform* child : children) {
        float min = 0;
        float preferred = 0;
        float flexible = 0;
        ChildSizes(child, axis, min, preferred, flexible);
        const float childSize =
            Mathf::Lerp(min, preferred, minToPreferred) + flexible * flexibleShare;
        if (control) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            const float inCell = (childSize - child->rect().size()[axis]) * alignment;
            SetChildAlongAxis(child, axis, pos + inCell);
        }
        // Steps by the cell, not by the child's own size, so an uncontrolled child does not pull
        // the next ones closer.
        pos += childSize + spacing;
    }
}

// ---------------------------------------------------------------- grid

namespace {

// Rounds up for a count of zero or more: 7 children in lines of 3 need 3 lines.
int CeilDiv(int a, int b) {
    return b <= 0 ? 0 : (a + b - 1) / b;
}

// How many cells of this size fit along a length.
int CellsThatFit(float length, float cell, float spacing) {
    if (cell + spacing <= 0) return std::numeric_limits<int>::max();
    // The last cell needs no gap after it, so one spacing is added to the length: 320 with cells
    // of 100 and a spacing of 10 gives 330 / 110 = 3. The small extra keeps an exact fit from
    // losing a cell to rounding. At least one cell is reported, however short the length.
    return std::max(1,
                    static_cast<int>(std::floor((length + spacing + 0.001f) / (cell + spacing))));
}

}  // namespace

void GridLayoutGroup::CalcSizes(int axis, const std::vector<RectTransform*>& children, float& min,
                                float& preferred, float& flexible) const {
    const int n = static_cast<int>(children.size());
    // Counts below 1 are read as 1, here and in SetLayout, so CeilDiv gets a positive divisor.
    const int count = std::max(1, constraintCount);
    int minCells = 0;
    int preferredCells = 0;
    if (axis == 0) {
        if (constraint == Constraint::FixedColumnCount) {
            // The full column count is reported even with fewer children, whereas SetLayout aligns
            // only the columns in use.
            minCells = preferredCells = count;
        } else if (constraint == Constraint::FixedRowCount) {
            minCells = preferredCells = CeilDiv(n, count);
        } else {
            minCells = n > 0 ? 1 : 0;
            // Aims at a roughly square grid: 10 children prefer 4 columns, though one column is
            // enough as a minimum.
            preferredCells = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        }
    } else {
        if (constraint == Constraint::FixedColumnCount) {
            minCells = CeilDiv(n, count);
        } else if (constraint == Constraint::FixedRowCount) {
            minCells = count;
        } else {
            // Rows follow from the width the box has now, so this is right only once the width is
            // settled. Seven children at 3 per row need 3 rows.
            const float width = rectTransform() ? rectTransform()->rect().width : 0;
            minCells =
                CeilDiv(n, CellsThatFit(width - padding.horizontal(), cellSize.x, spacing.x));
        }
        preferredCells = minCells;
    }
    const float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    const auto length = [&](int cells) {
        if (cells <= 0) return pad;
        // One gap fewer than cells: 3 cells of 100 with a spacing of 10 take 320 plus the padding.
        // No cells leave just the padding.
        return pad + (cellSize[axis] + spacing[axis]) * static_cast<float>(cells) - spacing[axis];
    };
    min = length(minCells);
    preferred = Mathf::Max(min, length(preferredCells));
    flexible = 0;
}

void GridLayoutGroup::AppendSettings(std::vector<float>& out) const {
    out.insert(out.end(), {cellSize.x, cellSize.y, spacing.x, spacing.y,
                           static_cast<float>(startCorner), static_cast<float>(startAxis),
                           static_cast<float>(constraint), static_cast<float>(constraintCount)});
}

// Both cell counts are worked out on each call, since a child's row depends on the column count
// and the other way round; only the given axis is written.
void GridLayoutGroup::SetLayout(int axis) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const std::vector<RectTransform*> children = rectChildren();
    const int n = static_cast<int>(children.size());
    // The std::clamp calls below need an upper bound of at least 1, which an empty grid would not
    // give.
    if (n == 0) return;
    const Rect box = rt->rect();
    const int count = std::max(1, constraintCount);

    int cellsX = 1;
    int cellsY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = count;
        cellsY = std::max(1, CeilDiv(n, cellsX));
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = count;
        cellsX = std::max(1, CeilDiv(n, cellsY));
    } else {
        cellsX = CellsThatFit(box.width - padding.horizontal(), cellSize.x, spacing.x);
        cellsY = CellsThatFit(box.height - padding.vertical(), cellSize.y, spacing.y);
    }

    // perMainAxis is how many cells are filled before the next line starts. The used counts cover
    // the occupied cells, so alignment moves the real block: 5 children in 3 columns use 3 by 2
    // cells, while 2 children use 2 by 1.
    int perMainAxis = 0;
    int usedX = 0;
    int usedY = 0;
    if (startAxis == Axis::Horizontal) {
        perMainAxis = cellsX;
        usedX = std::clamp(cellsX, 1, n);
        usedY = std::clamp(cellsY, 1, CeilDiv(n, perMainAxis));
    } else {
        perMainAxis = cellsY;
        usedY = std::clamp(cellsY, 1, n);
        usedX = std::clamp(cellsX, 1, CeilDiv(n, perMainAxis));
    }
    const Vector2 required(
        static_cast<float>(usedX) * cellSize.x + static_cast<float>(usedX - 1) * spacing.x,
        static_cast<float>(usedY) * cellSize.y + static_cast<float>(usedY - 1) * spacing.y);
    const float start = GetStartOffset(axis, required[axis]);
    const bool flipX = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool flipY = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;

    for (int i = 0; i < n; ++i) {
        int x = 0;
        int y = 0;
        // With 3 cells per line, child 4 lands at x 1, y 1 when filling rows first.
        if (startAxis == Axis::Horizontal) {
            x = i % perMainAxis;
            y = i / perMainAxis;
        } else {
            x = i / perMainAxis;
            y = i % perMainAxis;
        }
        // Positions are still measured from the top left, so other start corners mirror the index
        // within the used cells: with 3 columns, 0 becomes 2.
        if (flipX) x = usedX - 1 - x;
        if (flipY) y = usedY - 1 - y;
        const int cell = axis == 0 ? x : y;
        // The cell size is written as well, so the children's own layout sizes play no part in a
        // grid.
        SetChildAlongAxis(children[static_cast<std::size_t>(i)], axis,
                          start + (cellSize[axis] + spacing[axis]) * static_cast<float>(cell),
                          cellSize[axis]);
    }
}

// ---------------------------------------------------------------- ContentSizeFitter

void ContentSizeFitter::SetLayout(int axis) {
    const FitMode fit = axis == 0 ? horizontalFit : verticalFit;
    auto* rt = GetComponent<RectTransform>();
    if (!rt || fit == FitMode::Unconstrained) return;
    const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                               : LayoutUtility::GetPreferredSize(rt, axis);
    // The cast relies on RectTransform::Axis having the same numbering as axis.
    rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

// The box's own size is included, so a resize from elsewhere makes the fitter run again. Flexible
// sizes are left out because no fit mode reads them.
void ContentSizeFitter::AppendInputs(std::vector<float>& out) const {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const Vector2 size = rt->rect().size();
    out.insert(out.end(), {static_cast<float>(horizontalFit), static_cast<float>(verticalFit),
                           size.x, size.y});
    for (int axis = 0; axis < 2; ++axis) {
        const LayoutSizes sizes = LayoutUtility::GetSizes(rt, axis);
        out.insert(out.end(), {sizes.min, sizes.preferred});
    }
}

void ContentSizeFitter::NotifyEnabled() {
    SetDirty();
    UISystem::Get().AddLayoutController(this);
}

void ContentSizeFitter::NotifyDisabled() {
    if (UISystem* ui = UISystem::Find()) ui->RemoveLayoutController(this);
}

}  // namespace engine
