#pragma once

#include <array>

#include "platform/game_object.h"
#include "platform/math.h"

namespace engine {

// The box of a UI object, laid out against its parent's box. Every UI object has one beside its
// Transform. The anchors are fractions of the parent box (min = max: a point; apart: a stretch),
// the pivot a fraction of this box, and anchoredPosition the pivot's offset from the anchor
// reference point. The object's Transform keeps the position (x, y) these describe: it is
// rewritten whenever this box or a parent box changes, so UI code moves boxes through this
// component rather than through the Transform.
class RectTransform : public Component {
  public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform() = default;
    RectTransform(const RectTransform&) = default;

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(const Vector2& v);
    void SetAnchorMax(const Vector2& v);
    void SetAnchors(const Vector2& min, const Vector2& max);
    void SetPivot(const Vector2& v);
    void SetAnchoredPosition(const Vector2& v);
    void SetSizeDelta(const Vector2& v);
    // All five at once (one update of the boxes below).
    void Set(const Vector2& anchorMin, const Vector2& anchorMax, const Vector2& pivot,
             const Vector2& anchoredPosition, const Vector2& sizeDelta);

    // Lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(const Vector2& v);
    void SetOffsetMax(const Vector2& v);
    // Anchors at the parent's corners and no offsets: fills the parent.
    void StretchToParent();

    // This box in its own space (origin at the pivot).
    Rect rect() const;
    // The parent's box, or a zero box at the origin for a root or a non-UI parent.
    Rect parentRect() const;
    RectTransform* parentRectTransform() const;

    // Corners in this order: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    // The corners in world space; on a screen-space canvas, world space is screen pixels.
    std::array<Vector3, 4> GetWorldCorners() const;
    // The world-space box around the corners.
    Rect worldRect() const;
    bool ContainsWorldPoint(const Vector2& point) const;

    // Moves the box (through anchoredPosition) so that its pivot lands on the world point; the
    // Transform alone would be rewritten by the next layout of the box.
    void SetWorldPosition(const Vector3& world);
    // Moves the box (through anchoredPosition) so that its pivot lands on the point of the
    // parent's space, z included.
    void SetLocalPoint(const Vector3& local);
    // Reparents keeping the box where it is on screen (anchors, pivot and size stay).
    void SetParentKeepWorld(Transform* parent);

    // Sets the size along an axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one edge of the parent and places this box `inset` inside it with the size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Rewrites the Transform position of this box and of every box below it.
    void ForceUpdateRectTransforms() const;

  private:
    // The pivot's place in the parent's space when anchoredPosition is zero.
    Vector2 AnchorReference(const Rect& parent) const;
    void Changed() const;
    void SyncSelf(const Rect& parent) const;
    void SyncTree(const Rect& parent) const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
};

class Camera;

// Conversions between screen points and boxes.
class RectTransformUtility {
  public:
    // The screen point in the box's own space (origin at its pivot, the box's scale and rotation
    // undone). Without a camera the point is taken as it lies on a screen-space canvas, whose
    // world space is screen pixels; with one, the camera's ray through the point meets the box's
    // plane. False when that ray runs along the plane or meets it behind the camera.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                   const Vector2& screenPoint, const Camera* cam,
                                                   Vector2& localPoint);
};

}  // namespace engine
