/*
 * Turns the screen's width over height into a fraction between aspect 1 and DesignAspect when the
 * script starts, and scales the panel between MinScale and 1 by it.
 */
#include "core/ui/ui_panel_adapt.h"

#include <algorithm>
#include <cmath>

#include "platform/application.h"

namespace game {

float UIPanelAdapt::ScaleFor(float screenAspect) const {
    const float span = DesignAspect - 1.0f;
    float t = 0.0f;
    if (span != 0.0f && std::isfinite(screenAspect)) t = (screenAspect - 1.0f) / span;
    if (!std::isfinite(t)) t = 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    // With the defaults a 4:3 screen gives t = 0.333 / 0.778 = 0.43, so the scale is 0.5 + 0.5 *
    // 0.43 = 0.71.
    const float scale = MinScale + (1.0f - MinScale) * t;
    return MinScale <= 1.0f ? std::clamp(scale, MinScale, 1.0f) : std::clamp(scale, 1.0f, MinScale);
}

void UIPanelAdapt::ApplyScale(float scale) {
    transform()->SetLocalScale(engine::Vector3(scale, scale, 1.0f));
}

void UIPanelAdapt::Start() {
    const int h = engine::Screen::height();
    const float aspect =
        h > 0 ? static_cast<float>(engine::Screen::width()) / static_cast<float>(h) : 1.0f;
    ApplyScale(ScaleFor(aspect));
}

}  // namespace game
