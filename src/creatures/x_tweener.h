#pragma once

#include <vector>

#include "platform/animation_curve.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class Camera;
class Graphic;
class RectTransform;
}  // namespace engine

namespace game {

// Interpolates one property of its own object over `duration` seconds of real time (steps
// capped at 0.2 s, so a hitch never skips an animation). The popups restart their tweens by
// enabling them: with resetAndPlayOnEnable every enable starts over from the start value.
class XTweener : public engine::Script {
  public:
    enum class Style { Once = 0, Loop = 1, PingPong = 2 };
    static constexpr float kMaxStep = 0.2f;

    XTweener() = default;
    XTweener(const XTweener&) = default;

    bool tweenerVisible = true;  // editor display only
    Style playStyle = Style::Once;
    engine::AnimationCurve animationCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float duration = 1.0f;
    float startDelay = 0.0f;
    bool ignoreTimescale = true;
    float tweenTimer = 0.0f;
    int reverse = 0;  // 0 forward, -1 backward
    bool playing = true;
    bool resetAndPlayOnEnable = true;

    // Captures the current property and sets the start and end values.
    virtual void SetValue() = 0;
    // Sets the value at `factor` between start and end and applies it.
    virtual void ChangeValue(float factor) = 0;
    // Applies the current value to the property.
    virtual void ObjectType() = 0;
    // From the current value towards `to`.
    virtual void SetStartValue() = 0;
    // From `from` towards the current value.
    virtual void SetEndValue() = 0;

    void PlayForward();
    void ResetToBegin() { PlayForward(); }
    void Play();
    void PlayReverse();
    void PlayBack();
    void Stop() { playing = false; }
    void Sample(float factor);
    void SetPlayStyle(Style style) { playStyle = style; }
    void SetActive(bool on) { SetEnabled(on); }
    // Disables and enables it again: a restart even when it was still enabled.
    void Replay();

    void OnEnable() override;
    void Start() override;
    void Update() override;

  protected:
    // Factor of the curve at the timer, clamped to 0..1.
    float Factor() const;

  private:
    void Finish();
    bool capturedOnEnable_ = false;
};

inline float TweenLerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline engine::Vector2 TweenLerp(const engine::Vector2& a, const engine::Vector2& b, float t) {
    return engine::Vector2::LerpUnclamped(a, b, t);
}
inline engine::Vector3 TweenLerp(const engine::Vector3& a, const engine::Vector3& b, float t) {
    return engine::Vector3::LerpUnclamped(a, b, t);
}
inline engine::Color TweenLerp(const engine::Color& a, const engine::Color& b, float t) {
    return engine::Color::LerpUnclamped(a, b, t);
}

// A tween of one value of type T: each kind says how to read and write its property.
template <class T>
class XTweenValue : public XTweener {
  public:
    T from;
    T to;
    T startValue;
    T endValue;
    T value;

    void SetValue() override {
        value = Current();
        startValue = from;
        endValue = to;
    }
    void ChangeValue(float factor) override {
        value = TweenLerp(startValue, endValue, factor);
        ObjectType();
    }
    void SetStartValue() override {
        startValue = Current();
        endValue = to;
    }
    void SetEndValue() override {
        startValue = from;
        endValue = Current();
    }

  protected:
    XTweenValue(T f, T t, T start, T end, T v)
        : from(f), to(t), startValue(start), endValue(end), value(v) {}
    XTweenValue(const XTweenValue&) = default;
    // The property as it is now.
    virtual T Current() const = 0;
};

// Alpha of the object's image, raw image or text (the first found; with includeChildren every
// child graphic of that kind).
class XTweenAlpha : public XTweenValue<float> {
  public:
    XTweenAlpha() : XTweenValue(0.0f, 1.0f, 0.0f, 1.0f, 1.0f) {}
    XTweenAlpha(const XTweenAlpha&) = default;
    bool includeChildren = false;

    void ObjectType() override;

  protected:
    float Current() const override;
};

// Colour of the same graphics as XTweenAlpha.
class XTweenColor : public XTweenValue<engine::Color> {
  public:
    XTweenColor()
        : XTweenValue(engine::Color::white, engine::Color::white, engine::Color::white,
                      engine::Color::white, engine::Color::white) {}
    XTweenColor(const XTweenColor&) = default;
    bool includeChildren = false;

    void ObjectType() override;

  protected:
    engine::Color Current() const override;
};

// Switches the same graphics on for `from` seconds and off for `to` seconds, `count` times
// (0 or less: for ever); they end switched on, or the object is deactivated with
// deactivateWhenDone.
class XTweenBlink : public XTweener {
  public:
    float from = 0.5f;
    float to = 0.5f;
    int count = 3;
    bool deactivateWhenDone = false;
    bool includeChildren = false;
    bool value = true;

    void SetValue() override;
    void ChangeValue(float factor) override;
    void ObjectType() override;
    void SetStartValue() override {}
    void SetEndValue() override {}
    void Update() override;

  private:
    float elapsed_ = 0.0f;
};

// Anchored position of the element (x, y); the local position of an object without a box.
class XTweenPosition : public XTweenValue<engine::Vector3> {
  public:
    XTweenPosition() : XTweenValue({}, {}, {}, {}, {}) {}
    XTweenPosition(const XTweenPosition&) = default;
    bool relativeToObject = false;  // from and to are offsets from the position when captured

    void SetValue() override;
    void ObjectType() override;

  protected:
    engine::Vector3 Current() const override;
};

// Local rotation angles of the node.
class XTweenRotation : public XTweenValue<engine::Vector3> {
  public:
    XTweenRotation() : XTweenValue({}, {}, {}, {}, {}) {}
    XTweenRotation(const XTweenRotation&) = default;

    void ObjectType() override;

  protected:
    engine::Vector3 Current() const override;
};

// Local scale of the node.
class XTweenScale : public XTweenValue<engine::Vector3> {
  public:
    XTweenScale()
        : XTweenValue(engine::Vector3::one, engine::Vector3::one, engine::Vector3::one,
                      engine::Vector3::one, engine::Vector3::one) {}
    XTweenScale(const XTweenScale&) = default;

    void ObjectType() override;

  protected:
    engine::Vector3 Current() const override;
};

// Size of the element's box, both sides.
class XTweenSize : public XTweenValue<engine::Vector2> {
  public:
    XTweenSize() : XTweenValue({}, {}, {}, {}, {}) {}
    XTweenSize(const XTweenSize&) = default;

    void ObjectType() override;

  protected:
    engine::Vector2 Current() const override;
};

// Width (axis 0) or height (axis 1) of the element's box.
class XTweenSide : public XTweenValue<float> {
  public:
    void ObjectType() override;

  protected:
    explicit XTweenSide(int axis) : XTweenValue(0.0f, 0.0f, 0.0f, 0.0f, 0.0f), axis_(axis) {}
    XTweenSide(const XTweenSide&) = default;
    float Current() const override;

  private:
    int axis_;
};

class XTweenWidth : public XTweenSide {
  public:
    XTweenWidth() : XTweenSide(0) {}
    XTweenWidth(const XTweenWidth&) = default;
};

class XTweenHeight : public XTweenSide {
  public:
    XTweenHeight() : XTweenSide(1) {}
    XTweenHeight(const XTweenHeight&) = default;
};

// Field of view of the object's camera.
class XTweenFOV : public XTweenValue<float> {
  public:
    XTweenFOV() : XTweenValue(60.0f, 60.0f, 60.0f, 60.0f, 60.0f) {}
    XTweenFOV(const XTweenFOV&) = default;

    void Awake() override;
    void ObjectType() override;

  protected:
    float Current() const override;
};

}  // namespace game
