#pragma once

#include <cstdint>
#include <string>

#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace game {

// Shows a slider's value as a percentage of its maximum (Rate) or as "value / maximum".
class SliderAmountLegacyText : public engine::Script {
  public:
    SliderAmountLegacyText() = default;
    // A copy starts without the listener; it adds its own when it starts.
    SliderAmountLegacyText(const SliderAmountLegacyText& other)
        : Script(other),
          slider(other.slider),
          text(other.text),
          Suffix(other.Suffix),
          Rate(other.Rate) {}

    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Text> text;  // the one on this object
    std::string Suffix;
    bool Rate = true;

    // The text shown for a value; a zero maximum shows 0 rather than dividing by it.
    std::string Format(float value) const;
    void OnValueChanged(float value);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Ref<engine::Slider> listenedSlider_;
    std::uint64_t listener_ = 0;
};

}  // namespace game
