/*
 * Each frame, shifts a panel by the distance its corner lies outside the allowed range. Overlay
 * panels are handled in pixels, others in units around a centred origin.
 */
#include "core/ui/ui_keep_in_screen.h"

#include <algorithm>

#include "platform/application.h"
#include "platform/ui/rect_transform.h"

namespace game {

void UIKeepInScreen::Update() {
    auto* rt = GetComponent<engine::RectTransform>();
    const float sw = static_cast<float>(engine::Screen::width());
    const float sh = static_cast<float>(engine::Screen::height());
    if (!rt || sw <= 0 || sh <= 0) return;
    if (IsOverlay) {
        const auto corners = rt->GetWorldCorners();
        const float w = corners[2].x - corners[0].x;
        const float h = corners[2].y - corners[0].y;
        // A panel larger than the screen keeps its lower-left corner at the origin.
        const float x = std::clamp(corners[0].x, 0.0f, std::max(0.0f, sw - w));
        // On a 1080-pixel-high screen, a 300-pixel-high panel with its bottom at 900 is clamped to
        // 780 and so moves down 120.
        const float y = std::clamp(corners[0].y, 0.0f, std::max(0.0f, sh - h));
        const engine::Vector3 pos = transform()->position();
        rt->SetWorldPosition(
            engine::Vector3(pos.x + (x - corners[0].x), pos.y + (y - corners[0].y), 0));
        return;
    }
    // Width in units follows the screen's shape: 1920 by 1080 gives 1920 * 720 / 1080 = 1280.
    const float W = sw * kUnitsHigh / sh;
    const engine::Vector2 half = rt->rect().size() * 0.5f;
    const engine::Vector3 local = transform()->localPosition();
    // At that width, a local x of 600 with a half width of 100 gives 700, clamped to 640, so the
    // move is -60.
    const float px = std::clamp(local.x + half.x, -W / 2, W / 2);
    const float py = std::clamp(local.y + half.y, -kUnitsHigh / 2, kUnitsHigh / 2);
    const engine::Vector2 move(px - half.x - local.x, py - half.y - local.y);
    rt->SetAnchoredPosition(rt->anchoredPosition() + move);
    engine::Transform* t = transform();
    const engine::Vector3 now = t->localPosition();
    t->SetLocalPosition(engine::Vector3(now.x, now.y, 0));
}

}  // namespace game
