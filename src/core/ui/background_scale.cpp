/*
 * Enlarges a background by the ratio of the screen's aspect to the reference aspect, when the
 * screen is the wider one.
 */
#include "core/ui/background_scale.h"

#include <cmath>

#include "platform/application.h"

namespace game {

void BackgroundScale::UpdateBgScale() {
    engine::CanvasScaler* scaler = canvasScaler.get();
    engine::Transform* bg = BgTrans.get();
    if (!scaler || !bg || !IsSetBg) return;
    const engine::Vector2 ref = scaler->referenceResolution;
    const int sw = engine::Screen::width();
    const int sh = engine::Screen::height();
    // A degenerate reference or screen leaves the background at its own scale.
    if (ref.y <= 0 || sh <= 0) {
        bg->SetLocalScale(BgScale);
        return;
    }
    rate1 = ref.x / ref.y;
    rate2 = static_cast<float>(sw) / static_cast<float>(sh);
    if (rate1 > 0 && rate1 < rate2 && std::isfinite(rate2)) {
        // A 1920 by 1080 reference on a 2400 by 1080 screen gives 2.222 / 1.778 = 1.25. It
        // multiplies BgScale, not the current scale, so repeated calls do not add up.
        bg->SetLocalScale(BgScale * (rate2 / rate1));
    } else {
        bg->SetLocalScale(BgScale);
    }
}

}  // namespace game
