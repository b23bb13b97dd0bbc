#pragma once

#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_event.h"

namespace engine {

// The widget kit's bar: a fill amount from 0 to 1 shown by a filled target image.
class ProgressBar : public Behaviour {
  public:
    // The image whose fill shows the amount (filled horizontally when the bar sets it up).
    Ref<Image> targetImage;
    UIEvent<float> onValueChanged;

    float fillAmount() const { return fill_; }
    // Clamped to 0..1 (NaN is ignored); writes the target image's fill and raises
    // onValueChanged when the amount changes.
    void SetFillAmount(float amount);
    // Writes the amount to the target image again (after the image was replaced).
    void UpdateVisuals();

  protected:
    void NotifyEnabled() override { UpdateVisuals(); }

  private:
    float fill_ = 0.0f;
};

// The kit's own name for the bar.
using UIProgressBar = ProgressBar;

}  // namespace engine
