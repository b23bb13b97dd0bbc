/*
 * Converts the safe area's side margins from screen pixels to canvas units and shifts
 * ContainerUGUI by the one its horizontal anchors call for, or by both when it is stretched.
 */
#include "core/ui/ui_position.h"

#include "core/save_store.h"
#include "platform/application.h"

namespace game {

void UIPosition::Start() {
    if (!RectCavas.get())
        RectCavas = transform()->root()->gameObject()->GetComponent<engine::RectTransform>();
    SetUGUI();
}

void UIPosition::SetUGUI() {
    const float sw = static_cast<float>(engine::Screen::width());
    engine::RectTransform* canvas = RectCavas.get();
    if (sw <= 0 || !canvas) return;
    const engine::Rect safe = SaveStore::SafeArea.get();
    const float cw = canvas->rect().width;
    const float left = safe.x / sw * cw;
    // With sw 2000, cw 1000 and a safe area of x 100 and width 1800, left and right both come to
    // 100 / 2000 * 1000 = 50.
    const float right = (sw - (safe.x + safe.width)) / sw * cw;
    engine::RectTransform* box = ContainerUGUI.get();
    if (!box) return;
    const engine::Vector2 lo = box->anchorMin();
    const engine::Vector2 hi = box->anchorMax();
    if (lo.x == 1 && hi.x == 1) {
        SetVec = engine::Vector2(Offset.x - right, Offset.y);
        box->SetAnchoredPosition(SetVec);
    } else if (lo.x == 0 && hi.x == 1) {
        // A stretched box keeps its vertical offsets: Offset.x moves the left edge only, and
        // Offset.y has no effect.
        SetVec = engine::Vector2(left + Offset.x, box->offsetMin().y);
        SetVec2 = engine::Vector2(-right, box->offsetMax().y);
        box->SetOffsetMin(SetVec);
        box->SetOffsetMax(SetVec2);
    } else {
        SetVec = engine::Vector2(left + Offset.x, Offset.y);
        box->SetAnchoredPosition(SetVec);
    }
}

}  // namespace game
