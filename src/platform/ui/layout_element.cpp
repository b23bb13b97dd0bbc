/*
 * Merges the size wishes of the components on one object into a minimum, preferred and flexible
 * size along an axis, where 0 is width and anything else height. GetSizes does the merging, and
 * the single-size getters each run it in full and pick one result. A negative value means no
 * opinion.
 */
#include "platform/ui/layout_element.h"

#include <limits>

#include "platform/ui/rect_transform.h"

namespace engine {

float LayoutElement::GetLayoutSize(LayoutSize kind, int axis) const {
    switch (kind) {
        case LayoutSize::Min:
            return axis == 0 ? minWidth : minHeight;
        case LayoutSize::Preferred:
            return axis == 0 ? preferredWidth : preferredHeight;
        case LayoutSize::Flexible:
            return axis == 0 ? flexibleWidth : flexibleHeight;
    }
    return -1;
}

LayoutSizes LayoutUtility::GetSizes(const RectTransform* rt, int axis) {
    if (!rt) return {};
    // Per kind, among the sources with an opinion (not below zero), the highest priority wins
    // and the largest value on a tie; none: 0.
    float value[3] = {0, 0, 0};
    // Starting at the lowest int lets a source with a negative priority still replace the initial
    // 0.
    int best[3] = {std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
                   std::numeric_limits<int>::min()};
    for (const auto& c : rt->gameObject()->components()) {
        const ILayoutElement* e = ComponentAs<ILayoutElement>(c.get());
        if (!e) continue;
        // Sources that are not behaviours have no enabled state and are counted regardless.
        if (const auto* b = ComponentAs<Behaviour>(c.get()); b && !b->isActiveAndEnabled())
            continue;
        float v[3];
        e->GetLayoutSizes(axis, v[0], v[1], v[2]);
        const int priority = e->LayoutPriority();
        for (int k = 0; k < 3; ++k) {
            if (v[k] < 0) continue;
            // Each kind is settled separately, so one source may win the minimum and another the
            // preferred size. Values 50 and 80 at priority 1 give 80, but a 30 at priority 2 beats
            // both.
            if (priority > best[k]) {
                best[k] = priority;
                value[k] = v[k];
            } else if (priority == best[k] && v[k] > value[k]) {
                value[k] = v[k];
            }
        }
    }
    // Preferred never falls below the minimum: 100 and 60 return 100 for both.
    return {value[0], Mathf::Max(value[0], value[1]), value[2]};
}

float LayoutUtility::GetMinSize(const RectTransform* rt, int axis) {
    return GetSizes(rt, axis).min;
}

float LayoutUtility::GetPreferredSize(const RectTransform* rt, int axis) {
    return GetSizes(rt, axis).preferred;
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rt, int axis) {
    return GetSizes(rt, axis).flexible;
}

bool LayoutUtility::IgnoresLayout(const RectTransform* rt) {
    if (!rt || !rt->gameObject()->activeInHierarchy()) return true;
    for (const auto& c : rt->gameObject()->components()) {
        const auto* e = ComponentAs<LayoutElement>(c.get());
        // Checking enabled alone is enough, as inactive objects have already returned above.
        if (e && e->enabled() && e->ignoreLayout) return true;
    }
    return false;
}

}  // namespace engine
