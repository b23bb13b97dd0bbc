/*
 * Lays out UI boxes from anchors, pivot, offset and size, and writes the resulting pivot position
 * into each Transform. Setters store their fields and then call Changed, which walks down through
 * SyncTree and hands each child box its parent's computed box. Sizes are not stored: rect() works
 * them out again by climbing the parent boxes, so it follows the fields at once, while Transform
 * positions are right only after a sync. World-space corner queries therefore sync the chain above
 * them first.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/camera.h"
#include "platform/ui/canvas.h"

namespace engine {

namespace {

Vector2 Mul(const Vector2& a, const Vector2& b) {
    return Vector2::Scale(a, b);
}

}  // namespace

void RectTransform::SetAnchorMin(const Vector2& v) {
    anchorMin_ = v;
    Changed();
}
void RectTransform::SetAnchorMax(const Vector2& v) {
    anchorMax_ = v;
    Changed();
}
void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    anchorMin_ = min;
    anchorMax_ = max;
    Changed();
}
void RectTransform::SetPivot(const Vector2& v) {
    pivot_ = v;
    Changed();
}
void RectTransform::SetAnchoredPosition(const Vector2& v) {
    anchoredPosition_ = v;
    Changed();
}
void RectTransform::SetSizeDelta(const Vector2& v) {
    sizeDelta_ = v;
    Changed();
}

void RectTransform::Set(const Vector2& anchorMin, const Vector2& anchorMax, const Vector2& pivot,
                        const Vector2& anchoredPosition, const Vector2& sizeDelta) {
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = sizeDelta;
    Changed();
}

Vector2 RectTransform::offsetMin() const {
    // With anchoredPosition 10, sizeDelta 100 and pivot 0.25 on one axis, offsetMin is 10 - 25 =
    // -15 and offsetMax is 10 + 75 = 85.
    return anchoredPosition_ - Mul(sizeDelta_, pivot_);
}
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Mul(sizeDelta_, Vector2::one - pivot_);
}
void RectTransform::SetOffsetMin(const Vector2& v) {
    const Vector2 move = v - offsetMin();
    sizeDelta_ -= move;
    // The position takes the (1 - pivot) share of the move so that offsetMax stays put. Moving
    // offsetMin from -15 to -5 at pivot 0.25 turns size 100 into 90 and position 10 into 17.5, and
    // offsetMax is still 17.5 + 67.5 = 85.
    anchoredPosition_ += Mul(move, Vector2::one - pivot_);
    Changed();
}
void RectTransform::SetOffsetMax(const Vector2& v) {
    const Vector2 move = v - offsetMax();
    sizeDelta_ += move;
    // Here the pivot share of the move is what holds offsetMin still while the size grows.
    anchoredPosition_ += Mul(move, pivot_);
    Changed();
}
void RectTransform::StretchToParent() {
    anchorMin_ = Vector2::zero;
    anchorMax_ = Vector2::one;
    anchoredPosition_ = Vector2::zero;
    sizeDelta_ = Vector2::zero;
    Changed();
}

RectTransform* RectTransform::parentRectTransform() const {
    Transform* p = gameObject() ? transform()->parent() : nullptr;
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentRect() const {
    RectTransform* p = parentRectTransform();
    return p ? p->rect() : Rect::zero;
}

Rect RectTransform::rect() const {
    const Rect parent = parentRect();
    // Anchors set apart contribute a share of the parent's size. In a parent 200 wide, anchors 0
    // and 1 with sizeDelta -20 give a width of 180, which at pivot 0.5 runs from -90 to 90.
    const Vector2 size = Mul(anchorMax_ - anchorMin_, parent.size()) + sizeDelta_;
    return Rect(-Mul(pivot_, size), size);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0),
            Vector3(r.xMax(), r.yMax(), 0), Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    // Bring every box above up to date first: a parent may have been set on the Transform alone.
    std::vector<const RectTransform*> chain;
    for (const RectTransform* r = this; r; r = r->parentRectTransform())
        chain.push_back(r);
    // Each local position comes from the layout fields alone, but TransformPoint below goes
    // through all of these Transforms, so the whole chain must be written before it is called.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->SyncSelf((*it)->parentRect());
    std::array<Vector3, 4> corners = GetLocalCorners();
    for (Vector3& c : corners)
        c = transform()->TransformPoint(c);
    return corners;
}

Rect RectTransform::worldRect() const {
    const auto corners = GetWorldCorners();
    Vector2 lo(corners[0]);
    Vector2 hi(corners[0]);
    for (const Vector3& c : corners) {
        lo = Vector2::Min(lo, Vector2(c));
        hi = Vector2::Max(hi, Vector2(c));
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

bool RectTransform::ContainsWorldPoint(const Vector2& point) const {
    // The test uses the upright box around the corners, so for a rotated box it also accepts
    // points in the gaps between that box and the real edges.
    return worldRect().Contains(point);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const Vector2 parentSize = parentRect().size();
    // Whatever the anchors already span is subtracted. In a parent of 200, anchors 0.25 and 0.75
    // span 100, so a wanted size of 130 stores a sizeDelta of 30.
    sizeDelta_[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
    Changed();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool fromMax = edge == Edge::Top || edge == Edge::Right;
    const float anchor = fromMax ? 1.0f : 0.0f;
    anchorMin_[axis] = anchor;
    anchorMax_[axis] = anchor;
    sizeDelta_[axis] = size;
    // The offset runs from the edge to the pivot, and is negative from the top or right. Inset 10,
    // size 40 and pivot 0.5 give 30 from the left edge and -30 from the right.
    anchoredPosition_[axis] =
        fromMax ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    Changed();
}

void RectTransform::ForceUpdateRectTransforms() const {
    SyncTree(parentRect());
}

void RectTransform::Changed() const {
    // Fields may be set before the component belongs to an object; there is no Transform to write
    // then.
    if (gameObject()) SyncTree(parentRect());
}

Vector2 RectTransform::AnchorReference(const Rect& parent) const {
    // The parent's space has its origin at the parent's pivot.
    return parent.min() + Mul(anchorMin_ + Mul(pivot_, anchorMax_ - anchorMin_), parent.size());
}

void RectTransform::SetWorldPosition(const Vector3& world) {
    Transform* t = transform();
    Transform* parent = t->parent();
    const Vector3 local = parent ? parent->InverseTransformPoint(world) : world;
    // This is SyncSelf solved for anchoredPosition, so the sync in Changed arrives at the same x
    // and y instead of undoing the move.
    anchoredPosition_ = Vector2(local.x, local.y) - AnchorReference(parentRect());
    t->SetLocalPosition(Vector3(local.x, local.y, t->localPosition().z));
    Changed();
}

void RectTransform::SetLocalPoint(const Vector3& local) {
    anchoredPosition_ = Vector2(local.x, local.y) - AnchorReference(parentRect());
    // SyncSelf keeps the z it finds on the Transform, so the new z has to be written before
    // Changed runs.
    transform()->SetLocalPosition(local);
    Changed();
}

void RectTransform::SetParentKeepWorld(Transform* parent) {
    const Vector3 world = transform()->position();
    transform()->SetParent(parent, true);
    // anchoredPosition still describes a place in the old parent's box. It is recomputed against
    // the new one, or the next sync would shift the box.
    SetWorldPosition(world);
}

void RectTransform::SyncSelf(const Rect& parent) const {
    const Vector2 p = AnchorReference(parent) + anchoredPosition_;
    Transform* t = transform();
    t->SetLocalPosition(Vector3(p.x, p.y, t->localPosition().z));
}

void RectTransform::SyncTree(const Rect& parent) const {
    SyncSelf(parent);
    const Vector2 size = Mul(anchorMax_ - anchorMin_, parent.size()) + sizeDelta_;
    // Passing the finished box down spares each child the climb through parentRect.
    const Rect own(-Mul(pivot_, size), size);
    for (Transform* child : transform()->children()) {
        // Children without a RectTransform end the walk: a box beneath one is laid out against a
        // zero parent box, so it does not depend on this one.
        if (auto* r = child->GetComponent<RectTransform>()) r->SyncTree(own);
    }
}

}  // namespace engine

namespace engine {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                              const Vector2& screenPoint,
                                                              const Camera* cam,
                                                              Vector2& localPoint) {
    localPoint = Vector2::zero;
    if (!rect) return false;
    const Transform* t = rect->transform();
    // A screen-space canvas lays its boxes out in screen pixels whatever camera it names.
    const Canvas* canvas = rect->gameObject()->GetComponentInParent<Canvas>(true);
    // The root canvas decides, so a box under a nested canvas follows the render mode of the
    // outermost one.
    const bool screenSpace = canvas && canvas->rootCanvas()->renderMode != RenderMode::WorldSpace;
    Vector3 world(screenPoint.x, screenPoint.y, t->position().z);
    if (cam && !screenSpace) {
        const Ray ray = cam->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0));
        const Vector3 normal = t->forward();
        const float along = Vector3::Dot(ray.direction, normal);
        if (std::fabs(along) < 1e-6f) return false;
        // Distance along the ray to the box's plane: if the plane is 10 away along its normal and
        // the ray has 0.5 of its direction on that normal, the hit is at 20.
        const float distance = Vector3::Dot(t->position() - ray.origin, normal) / along;
        if (distance < 0) return false;
        world = ray.GetPoint(distance);
    }
    const Vector3 local = t->InverseTransformPoint(world);
    localPoint = Vector2(local.x, local.y);
    return true;
}

}  // namespace engine
