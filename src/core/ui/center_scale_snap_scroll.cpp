/*
 * Scales the children of a scroll view by their distance from the viewport's centre and eases the
 * content until a chosen child rests there. Each frame first rescales and picks the nearest item,
 * then advances the snap, which may start from that pick. Distances are measured in the content's
 * local space, while the snap target is an anchored position of the content. A drag cancels a
 * snap; its end, or a slow enough scroll, starts one if the settings allow it.
 */
#include "core/ui/center_scale_snap_scroll.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/time.h"

namespace game {

void CenterScaleSnapScroll::Awake() {
    if (!scrollView.get()) scrollView = GetComponent<engine::ScrollRect>();
    // A scroll view, when there is one, overrides the viewport, content and axis fields, so values
    // set by hand hold only without it.
    if (engine::ScrollRect* sr = scrollView.get()) {
        viewport =
            sr->viewport.get() ? sr->viewport.get() : sr->GetComponent<engine::RectTransform>();
        content = sr->content;
        horizontal = sr->horizontal;
        vertical = sr->vertical;
    }
    if (!viewport.get() || !content.get())
        engine::Debug::LogWarning(
            "CenterScaleSnapScroll: bind the scroll view's viewport and content");
}

void CenterScaleSnapScroll::OnEnable() {
    if (autoRebuildChildrenOnEnable) RebuildChildren();
}

void CenterScaleSnapScroll::OnDisable() {
    // A snap cut off by disabling is dropped, not resumed on the next enable.
    isSnapping = false;
    if (engine::ScrollRect* sr = scrollView.get()) sr->StopMovement();
}

void CenterScaleSnapScroll::RebuildChildren() {
    items.clear();
    if (engine::RectTransform* c = content.get()) {
        engine::Transform* t = c->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            engine::Transform* child = t->GetChild(i);
            auto* rt = child->gameObject()->GetComponent<engine::RectTransform>();
            // Children left out here make item indexes differ from child indexes, so SnapToCenter
            // must be given an index into items.
            if (!rt) continue;
            if (!includeInactiveChildren && !child->gameObject()->activeSelf()) continue;
            items.emplace_back(rt);
        }
    }
    if (items.empty()) engine::Debug::LogWarning("CenterScaleSnapScroll: Content 下未找到可用子项");
    // Applied at once, so that a rebuilt list does not ease in from old scales.
    UpdateScales(true);
}

engine::RectTransform* CenterScaleSnapScroll::GetCurrentCenterItem() const {
    // The index can outlive its items, since UpdateScales returns early on an empty list and
    // leaves it unchanged.
    if (currentCenterIndex < 0 || currentCenterIndex >= static_cast<int>(items.size()))
        return nullptr;
    return items[static_cast<std::size_t>(currentCenterIndex)].get();
}

engine::Vector2 CenterScaleSnapScroll::CentreInContent(const engine::RectTransform* rt) const {
    engine::Transform* t = rt->transform();
    if (t->parent() == content.get()->transform()) {
        // An item: its centre follows from its local placement, without the world round trip.
        // A box on point anchors is as big as its size delta, so the parents need not be asked.
        const engine::Vector2 size =
            rt->anchorMin() == rt->anchorMax() ? rt->sizeDelta() : rt->rect().size();
        const engine::Vector2 pivot = rt->pivot();
        // The step from pivot to centre, before scale and rotation: a 200 by 100 box with pivot
        // (0, 1) gives (100, -50).
        const engine::Vector3 c((0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0);
        const engine::Vector3 local =
            t->localPosition() + t->localRotation() * engine::Vector3::Scale(t->localScale(), c);
        return {local.x, local.y};
    }
    const auto corners = rt->GetWorldCorners();
    // Opposite corners, so their midpoint is the centre even when the box is rotated.
    const engine::Vector3 world = (corners[0] + corners[2]) * 0.5f;
    const engine::Vector3 local = content.get()->transform()->InverseTransformPoint(world);
    return {local.x, local.y};
}

void CenterScaleSnapScroll::UpdateScales(bool instant) {
    // Walks backwards, so that erasing a destroyed item does not shift those still to be visited.
    for (std::size_t i = items.size(); i-- > 0;) {
        if (!items[i].get()) items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    }
    engine::RectTransform* view = viewport.get();
    if (items.empty() || !view || !content.get()) return;

    const engine::Vector2 c = CentreInContent(view);
    const engine::Rect vr = view->rect();
    // The horizontal axis wins when both are enabled.
    const float half = (horizontal ? vr.width : vr.height) * 0.5f;
    const float f = falloffDistance > 0 ? falloffDistance : half;
    // scaleSmoothTime acts as a rate: at 10, a frame of 0.02 s closes 20% of the gap, and larger
    // values are faster. Unscaled time keeps it moving while the game clock is stopped.
    const float k = std::clamp(engine::Time::unscaledDeltaTime() * scaleSmoothTime, 0.0f, 1.0f);

    int centre = -1;
    float best = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        engine::RectTransform* item = items[i].get();
        const engine::Vector2 p = CentreInContent(item);
        const float d = horizontal ? std::fabs(p.x - c.x) : std::fabs(p.y - c.y);
        // The floor of 1 avoids dividing by zero for an empty viewport. At distance 150 with
        // falloff 300, t is 0.5; if the curve gives 0.5 there, scales of 0.8 to 1.2 yield 1.0.
        const float t = std::clamp(d / std::max(f, 1.0f), 0.0f, 1.0f);
        const float curve = std::clamp(scaleCurve.Evaluate(1.0f - t), 0.0f, 1.0f);
        const float s = minScale + (maxScale - minScale) * curve;
        engine::Transform* tr = item->transform();
        if (instant) {
            tr->SetLocalScale(engine::Vector3(s, s, 1));
        } else {
            const engine::Vector3 now = tr->localScale();
            tr->SetLocalScale(engine::Vector3(now.x + (s - now.x) * k, now.y + (s - now.y) * k,
                                              now.z + (1.0f - now.z) * k));
        }
        // The first of equals wins, and items at or past the falloff all tie at 1.
        if (centre < 0 || t < best) {
            centre = static_cast<int>(i);
            best = t;
        }
    }
    if (centre != currentCenterIndex) {
        // Stored before the event, so that a listener asking for the centre item gets the new one.
        currentCenterIndex = centre;
        OnCenterIndexChanged.Invoke(centre);
    }
}

void CenterScaleSnapScroll::SnapToCenter(int index) {
    engine::RectTransform* view = viewport.get();
    engine::RectTransform* box = content.get();
    if (index < 0 || index >= static_cast<int>(items.size()) || !view || !box) return;
    engine::RectTransform* item = items[static_cast<std::size_t>(index)].get();
    if (!item) return;
    const engine::Vector2 vc = CentreInContent(view);
    const engine::Vector2 ic = CentreInContent(item);
    // With the viewport's centre at 0 and the item at 250, the content moves by -250. Both points
    // are in content units, so this fits content that is not scaled itself.
    targetAnchoredPosition = box->anchoredPosition() + (vc - ic);
    isSnapping = true;
    // Leftover scroll speed would pull against the snap.
    if (engine::ScrollRect* sr = scrollView.get()) sr->StopMovement();
}

void CenterScaleSnapScroll::SnapStep() {
    engine::ScrollRect* sr = scrollView.get();
    engine::RectTransform* box = content.get();
    // Content at rest passes this test again after a snap ends, so the item is centred anew if its
    // place shifts.
    if (autoSnapOnVelocityStop && !isDragging && !isSnapping && sr &&
        std::fabs(AxisOf(sr->velocity())) <= autoSnapVelocityThreshold && currentCenterIndex >= 0)
        SnapToCenter(currentCenterIndex);
    if (!isSnapping || !box) return;
    const float k = std::clamp(engine::Time::unscaledDeltaTime() * snapSpeed, 0.0f, 1.0f);
    const engine::Vector2 now = box->anchoredPosition();
    const engine::Vector2 next = now + (targetAnchoredPosition - now) * k;
    // Each step covers a share of what is left (100 becomes 80 at k 0.2) and would not quite
    // arrive, so the last stretch is jumped.
    if ((targetAnchoredPosition - next).magnitude() <= snapStopThreshold) {
        box->SetAnchoredPosition(targetAnchoredPosition);
        isSnapping = false;
        if (sr) sr->StopMovement();
    } else {
        box->SetAnchoredPosition(next);
    }
}

void CenterScaleSnapScroll::Update() {
    engine::ScrollRect* sr = scrollView.get();
    if (!sr || !sr->isActiveAndEnabled() || !content.get() || !viewport.get()) return;
    // Scaling comes first, so that the snap starts from this frame's nearest item.
    UpdateScales(false);
    SnapStep();
}

void CenterScaleSnapScroll::OnBeginDrag(engine::PointerEventData&) {
    isDragging = true;
    isSnapping = false;
}

void CenterScaleSnapScroll::OnEndDrag(engine::PointerEventData&) {
    isDragging = false;
    // With no item picked yet the index is -1, which SnapToCenter ignores.
    if (snapOnEndDrag) SnapToCenter(currentCenterIndex);
}

}  // namespace game
