/*
 * Makes one rectangle follow another's size plus an offset, writing only when the result changes.
 * Its two modes exclude each other: ContainRect set means work per frame, unset means one rebuild
 * on enabling.
 */
#include "core/ui/adapt_content_size.h"

#include "platform/ui/layout_rebuilder.h"

namespace game {

void AdaptContentSize::OnEnable() {
    if (ContainRect.get()) return;
    auto* own = GetComponent<engine::RectTransform>();
    if (!own) return;
    // The own rectangle goes first, so the parent is laid out around its new size.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(own);
    if (engine::RectTransform* parent = own->parentRectTransform())
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
}

void AdaptContentSize::Update() {
    engine::RectTransform* contain = ContainRect.get();
    if (!contain) return;
    engine::RectTransform* target = TargetRect.get();
    const engine::Rect r = contain->rect();
    SetVec = engine::Vector2(r.width + Offset.x, r.height + Offset.y);
    engine::Vector2 size = SetVec;
    // With IsEditX off the target keeps its width and just the height follows.
    if (!IsEditX && target) size.x = target->rect().width;
    if (size.x == currentX && size.y == currentY) return;
    currentX = size.x;
    currentY = size.y;
    if (target) target->SetSizeDelta(size);
    if (engine::LayoutElement* e = Element.get()) {
        e->preferredWidth = size.x;
        e->preferredHeight = size.y;
    }
}

}  // namespace game
