/*
 * Keeps a fill fraction and pushes it into an image, telling listeners only after the image has
 * been updated.
 */
#include "platform/ui/progress_bar.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ProgressBar::SetFillAmount(float amount) {
    // std::clamp lets NaN through, and NaN differs even from itself, so later comparisons would
    // keep reporting a change.
    if (std::isnan(amount)) return;
    const float v = std::clamp(amount, 0.0f, 1.0f);
    const bool changed = v != fill_;
    fill_ = v;
    UpdateVisuals();
    if (changed) onValueChanged.Invoke(v);
}

void ProgressBar::UpdateVisuals() {
    if (Image* img = targetImage.get()) {
        if (img->type != Image::Type::Filled) {
            img->type = Image::Type::Filled;
            img->fillMethod = Image::FillMethod::Horizontal;
        }
        img->SetFillAmount(fill_);
    }
}

}  // namespace engine
