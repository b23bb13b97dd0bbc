/*
 * Keeps a text in step with a slider: Awake finds the text, Start adds a listener and shows the
 * current value, and OnDestroy removes the listener.
 */
#include "core/ui/slider_amount_legacy_text.h"

#include <cmath>

#include "platform/number_text.h"

namespace game {
using engine::FloatText;

std::string SliderAmountLegacyText::Format(float value) const {
    const engine::Slider* s = slider.get();
    const float max = s ? s->maxValue() : 0.0f;
    if (!Rate) return FloatText(value) + " / " + FloatText(max);
    double percent = 0;
    // The fraction is cut off, not rounded: 2 of 3 gives 66. A zero maximum or a non-finite number
    // leaves 0.
    if (max != 0 && std::isfinite(value) && std::isfinite(max))
        percent = std::trunc(static_cast<double>(value) / static_cast<double>(max) * 100.0);
    // A value far outside the range would not fit an int; clamp what is shown.
    if (percent > 2147483647.0) percent = 2147483647.0;
    if (percent < -2147483648.0) percent = -2147483648.0;
    return std::to_string(static_cast<int>(percent)) + Suffix;
}

void SliderAmountLegacyText::OnValueChanged(float value) {
    if (engine::Text* t = text.get()) t->text = Format(value);
}

void SliderAmountLegacyText::Awake() {
    text = GetComponent<engine::Text>();
}

void SliderAmountLegacyText::Start() {
    engine::Slider* s = slider.get();
    if (!s) return;
    engine::Ref<SliderAmountLegacyText> self(this);
    // Remembered apart from slider, so that OnDestroy unhooks the slider that was listened to even
    // if the public field has changed since.
    listenedSlider_ = s;
    listener_ = s->onValueChanged.AddListener([self](float v) {
        if (SliderAmountLegacyText* me = self.get()) me->OnValueChanged(v);
    });
    OnValueChanged(s->value());
}

void SliderAmountLegacyText::OnDestroy() {
    if (engine::Slider* s = listenedSlider_.get()) s->onValueChanged.RemoveListener(listener_);
    listener_ = 0;
}

}  // namespace game
