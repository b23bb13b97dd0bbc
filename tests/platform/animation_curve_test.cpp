/*
 * Checks a keyframe curve and the colour effect that uses such curves. A table pairs curves with
 * times and expected values: between keys, outside them, and for curves with no span, one key or
 * no keys. The other tests add keys out of time order, then run a colour through an effect whose
 * result depends on its curves being applied before its saturation.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/animation_curve.h"
#include "platform/image_effects.h"

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

TEST(AnimationCurveTest, Evaluate) {
    const float inf = std::numeric_limits<float>::infinity();
    // Slopes that match the line between the keys give the line back.
    const AnimationCurve straight({Keyframe(0, 0, 1, 1), Keyframe(1, 1, 1, 1)});
    // An infinite tangent turns the segment into a step: the value stays 2 until time 1 and is 5
    // exactly there, with nothing in between.
    const AnimationCurve stepped({Keyframe(0, 2, 0, inf), Keyframe(1, 5, inf, 0)});
    const AnimationCurve three({Keyframe(0, 0), Keyframe(1, 10), Keyframe(3, 0)});
    struct Case {
        const char* name;
        AnimationCurve curve;
        float t;
        float expected;
    };
    // The ease rows follow 3t^2 - 2t^3, so a quarter of the way gives 0.1875 - 0.03125 = 0.15625.
    // Before its first key and after its last a curve holds the nearest end value.
    const Case cases[] = {
        {"ease start", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.0f, 0.0f},
        {"ease quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"ease middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease three quarters", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.75f, 0.84375f},
        {"ease held before", AnimationCurve::EaseInOut(1, 3, 2, 7), 0.0f, 3.0f},
        {"ease held after", AnimationCurve::EaseInOut(1, 3, 2, 7), 9.0f, 7.0f},
        {"ease given backwards", AnimationCurve::EaseInOut(2, 7, 1, 3), 1.5f, 5.0f},
        {"ease over no time", AnimationCurve::EaseInOut(1, 3, 1, 7), 1.0f, 7.0f},
        {"linear", AnimationCurve::Linear(0, 2, 4, 10), 1.0f, 4.0f},
        {"constant", AnimationCurve::Constant(0, 1, 0.4f), 0.7f, 0.4f},
        {"tangents", straight, 0.3f, 0.3f},
        {"step holds", stepped, 0.99f, 2.0f},
        {"step lands", stepped, 1.0f, 5.0f},
        {"second segment", three, 2.0f, 5.0f},
        {"on a middle key", three, 1.0f, 10.0f},
        {"one key", AnimationCurve({Keyframe(2, 6)}), -5.0f, 6.0f},
        {"no keys", AnimationCurve(), 0.5f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.name;
}

TEST(AnimationCurveTest, AddKeyKeepsTimeOrder) {
    AnimationCurve c;
    // AddKey returns the index where the key landed, not the number of keys, so a key earlier than
    // the others gives 0 again.
    EXPECT_EQ(c.AddKey(2, 20), 0);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(1, 10), 1);
    EXPECT_EQ(c.AddKey(Keyframe(1, 11)), 2);  // after the key of the same time
    ASSERT_EQ(c.length(), 4);
    EXPECT_EQ(c.keys[3].time, 2.0f);
    EXPECT_NEAR(c.Evaluate(2.0f), 20.0f, 1e-6f);
}

TEST(AnimationCurveTest, ColorCurvesApplyCurvesThenSaturation) {
    engine::ColorCurvesEffect fx;
    const engine::Color c(0.2f, 0.5f, 0.8f, 0.3f);
    EXPECT_EQ(fx.Apply(c), c);
    fx.red = AnimationCurve::Constant(0, 1, 1.0f);
    fx.saturation = 0.0f;
    const engine::Color grey = fx.Apply(c);
    // Red is already 1 from its curve when the grey is weighed: 0.2126 + 0.3576 + 0.05776 =
    // 0.62796. Weighing the original red of 0.2 would give about 0.458.
    const float luminance = 0.2126f * 1.0f + 0.7152f * 0.5f + 0.0722f * 0.8f;
    EXPECT_NEAR(grey.r, luminance, 1e-5f);
    EXPECT_NEAR(grey.g, luminance, 1e-5f);
    EXPECT_NEAR(grey.b, luminance, 1e-5f);
    EXPECT_EQ(grey.a, 0.3f);
}

}  // namespace
