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

float LayoutUtility::GetLayoutSize(const RectTransform* rt, LayoutSize kind, int axis,
                                   float defaultValue) {
    if (!rt) return defaultValue;
    float value = defaultValue;
    int bestPriority = std::numeric_limits<int>::min();
    for (ILayoutElement* e : rt->GetComponents<ILayoutElement>()) {
        if (auto* b = dynamic_cast<Behaviour*>(e); b && !b->isActiveAndEnabled()) continue;
        const float v = e->GetLayoutSize(kind, axis);
        if (v < 0) continue;
        const int priority = e->LayoutPriority();
        if (priority > bestPriority) {
            bestPriority = priority;
            value = v;
        } else if (priority == bestPriority && v > value) {
            value = v;
        }
    }
    return value;
}

float LayoutUtility::GetMinSize(const RectTransform* rt, int axis) {
    return GetLayoutSize(rt, LayoutSize::Min, axis, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rt, int axis) {
    return Mathf::Max(GetMinSize(rt, axis), GetLayoutSize(rt, LayoutSize::Preferred, axis, 0));
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rt, int axis) {
    return GetLayoutSize(rt, LayoutSize::Flexible, axis, 0);
}

bool LayoutUtility::IgnoresLayout(const RectTransform* rt) {
    if (!rt || !rt->gameObject()->activeInHierarchy()) return true;
    for (LayoutElement* e : rt->GetComponents<LayoutElement>()) {
        if (e->enabled() && e->ignoreLayout) return true;
    }
    return false;
}

}  // namespace engine
