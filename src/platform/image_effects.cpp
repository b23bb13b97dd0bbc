#include "platform/image_effects.h"

namespace engine {

Color ColorCurvesEffect::Apply(const Color& c) const {
    Color out(red.Evaluate(c.r), green.Evaluate(c.g), blue.Evaluate(c.b), c.a);
    // Saturation moves each channel away from (or towards) the grey of equal luminance.
    const float grey = 0.2126f * out.r + 0.7152f * out.g + 0.0722f * out.b;
    out.r = grey + (out.r - grey) * saturation;
    out.g = grey + (out.g - grey) * saturation;
    out.b = grey + (out.b - grey) * saturation;
    return out;
}

}  // namespace engine
