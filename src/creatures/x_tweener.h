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

// Alpha of the object's image, raw image or text (the first found; with includeChildren every
// child graphic of that kind).
class XTweenAlpha : public XTweener {
  public:
    float from = 0.0f;
    float to = 1.0f;
    bool includeChildren = false;
    float startValue = 0.0f;
    float endValue = 1.0f;
    float value = 1.0f;

    void SetValue() override;
    void ChangeValue(float factor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;

  private:
    float Current() const;
};

// Colour of the same graphics as XTweenAlpha.
class XTweenColor : public XTweener {
  public:
    engine::Color from = engine::Color::white;
    engine::Color to = engine::Color::white;
    bool includeChildren = false;
    engine::Color startValue = engine::Color::white;
    engine::Color endValue = engine::Color::white;
    engine::Color value = engine::Color::white;

    void SetValue() override;
    void ChangeValue(float factor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;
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
class XTweenPosition : public XTweener {
  public:
    engine::Vector3 from;
    engine::Vector3 to;
    bool relativeToObject = false;  // from and to are offsets from the position when captured
    engine::Vector3 startValue;
    engine::Vector3 endValue;
    engine::Vector3 value;

    void SetValue() override;
    void ChangeValue(float factor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;

  private:
    engine::Vector3 Current() const;
};

// Local rotation angles of the node.
class XTweenRotation : public XTweener {
  public:
    engine::Vector3 from;
    engine::Vector3 to;
    engine::Vector3 startValue;
    engine::Vector3 endValue;
    engine::Vector3 value;

    void SetValue() override;
    void ChangeValue(float factor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;
};

// Local scale of the node.
class XTweenScale : public XTweener {
  public:
    engine::Vector3 from = engine::Vector3::one;
    engine::Vector3 to = engine::Vector3::one;
    engine::Vector3 startValue = engine::Vector3::one;
    engine::Vector3 endValue = engine::Vector3::one;
    engine::Vector3 value = engine::Vector3::one;

    void SetValue() override;
    void ChangeValue(float factor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;
};

// Size of the element's box, both sides.
class XTweenSize : public XTweener {
  public:
    engine::Vector2 from;
    engine::Vector2 to;
    engine::Vector2 startValue;
    engine::Vector2 endValue;
    engine::Vector2 value;

    void SetValue() override;
    void ChangeValue(float factor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;
};

// Width (axis 0) or height (axis 1) of the element's box.
class XTweenSide : public XTweener {
  public:
    float from = 0.0f;
    float to = 0.0f;
    float startValue = 0.0f;
    float endValue = 0.0f;
    float value = 0.0f;

    void SetValue() override;
    void ChangeValue(float factor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;

  protected:
    explicit XTweenSide(int axis) : axis_(axis) {}
    XTweenSide(const XTweenSide&) = default;

  private:
    float Current() const;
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
class XTweenFOV : public XTweener {
  public:
    float from = 60.0f;
    float to = 60.0f;
    float startValue = 60.0f;
    float endValue = 60.0f;
    float value = 60.0f;

    void Awake() override;
    void SetValue() override;
    void ChangeValue(float factor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;

  private:
    float Current() const;
};

}  // namespace game
