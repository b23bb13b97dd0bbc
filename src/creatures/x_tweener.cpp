/*
 * Runs timed changes of one property: the base keeps the clock, and each kind reads and writes its
 * own property. Enabling or a play call prepares the run; Update then advances the timer and
 * passes the curve's factor to ChangeValue, which applies the result through ObjectType, and
 * Finish decides what follows at either end. A timer below zero means a start delay still to run.
 * The blink kind keeps its own clock in its own Update.
 */
#include "creatures/x_tweener.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// ---------------------------------------------------------------- playing

void XTweener::OnEnable() {
    capturedOnEnable_ = false;
    if (!resetAndPlayOnEnable) return;
    // The capture must come before ChangeValue(0), which overwrites the property with the start
    // value; a relative position tween would otherwise measure from the wrong place.
    SetValue();
    ChangeValue(0.0f);
    playing = true;
    tweenTimer = -startDelay;
    capturedOnEnable_ = true;
}

void XTweener::Start() {
    // The first enable has just captured them from the untouched property.
    if (!capturedOnEnable_) SetValue();
    if (reverse == 0) {
        // A negative delay counts by its size: -2 becomes 2, and the timer starts at -2.
        if (startDelay < 0.0f) startDelay = -startDelay;
        tweenTimer = -startDelay;
    }
}

float XTweener::Factor() const {
    const float t = duration > 0.0f ? tweenTimer / duration : 1.0f;
    return std::clamp(animationCurve.Evaluate(t), 0.0f, 1.0f);
}

void XTweener::Update() {
    // Without ignoreTimescale, a time scale below 1 halts the tween: at 0.5 it stands still
    // instead of running at half speed.
    if (!ignoreTimescale && engine::Time::timeScale() < 1.0f) return;
    if (!playing) return;
    const float step = std::min(engine::Time::unscaledDeltaTime(), kMaxStep);
    if (tweenTimer < 0.0f) {
        // The frame that ends the delay only moves the timer: from -0.1 a step of 0.2 gives 0.1,
        // and interpolation starts a frame later.
        tweenTimer += step;
        return;
    }
    if (duration <= 0.0f) {
        // Factor evaluates the curve at 1 here whatever the direction, so the end is chosen by
        // hand.
        ChangeValue(reverse < 0 ? 0.0f : 1.0f);
        tweenTimer = reverse < 0 ? -1.0f : 1.0f;
        Finish();
        return;
    }
    if (tweenTimer < duration) {
        tweenTimer += reverse < 0 ? -step : step;
        // Applied before the end test, so the last step, say from 0.9 to 1.1 of 1 second, is still
        // written.
        ChangeValue(Factor());
    }
    if (tweenTimer >= duration || tweenTimer < 0.0f) Finish();
}

void XTweener::Finish() {
    // Taken before the switch changes timer and direction; with no duration only the direction
    // tells which end was reached.
    const bool pastEnd = duration <= 0.0f ? reverse == 0 : tweenTimer >= duration;
    switch (playStyle) {
        case Style::Once:
            playing = false;
            tweenTimer = duration;
            SetEnabled(false);  // the next enable replays it
            break;
        case Style::Loop:
            // Stays 0.01 short of the end, since Update does not step a timer that has reached the
            // duration: with 1 second it resumes at 0.99.
            tweenTimer = reverse < 0 ? duration - 0.01f : 0.0f;
            break;
        case Style::PingPong:
            reverse = reverse < 0 ? 0 : -1;
            // Back from the start: from 0, not from a remainder that would count as a delay.
            tweenTimer = pastEnd ? duration - 0.01f : 0.0f;
            break;
    }
}

// A timer of 0 skips the start delay, and the run starts from the property as it stands.
void XTweener::PlayForward() {
    tweenTimer = 0.0f;
    reverse = 0;
    playing = true;
    SetStartValue();
}

void XTweener::Play() {
    playing = true;
    SetStartValue();
}

void XTweener::PlayReverse() {
    reverse = -1;
    playing = true;
    tweenTimer = duration - 0.01f;
    SetEndValue();
}

void XTweener::PlayBack() {
    if (reverse < 0) {
        PlayForward();
    } else {
        PlayReverse();
    }
}

// The factor bypasses the curve and the clamp: 1.5 between 0 and 10 gives 15.
void XTweener::Sample(float factor) {
    playing = false;
    ChangeValue(factor);
}

void XTweener::Replay() {
    SetEnabled(false);
    SetEnabled(true);
}

// ---------------------------------------------------------------- graphics

namespace {

// The object's image, raw image or text (the first kind found), or every one of that kind below
// it with `children`.
std::vector<engine::Graphic*> Graphics(const engine::GameObject* go, bool children) {
    std::vector<engine::Graphic*> out;
    auto take = [&](auto* kind) {
        using T = std::remove_pointer_t<decltype(kind)>;
        if (children) {
            for (T* g : go->GetComponentsInChildren<T>(true))
                out.push_back(g);
        } else if (T* g = go->GetComponent<T>()) {
            out.push_back(g);
        }
        return !out.empty();
    };
    // The null pointers only carry the type to look for. With children, one image found is enough
    // to leave the raw images and texts untouched.
    if (take(static_cast<engine::Image*>(nullptr))) return out;
    if (take(static_cast<engine::RawImage*>(nullptr))) return out;
    take(static_cast<engine::Text*>(nullptr));
    return out;
}

}  // namespace

float XTweenAlpha::Current() const {
    const auto g = Graphics(gameObject(), includeChildren);
    return g.empty() ? 1.0f : g.front()->color.a;
}

void XTweenAlpha::ObjectType() {
    for (engine::Graphic* g : Graphics(gameObject(), includeChildren))
        g->color.a = value;
}

Color XTweenColor::Current() const {
    const auto g = Graphics(gameObject(), includeChildren);
    return g.empty() ? Color::white : g.front()->color;
}

void XTweenColor::ObjectType() {
    for (engine::Graphic* g : Graphics(gameObject(), includeChildren))
        g->color = value;
}

void XTweenBlink::SetValue() {
    elapsed_ = 0.0f;
    value = true;
}

void XTweenBlink::ChangeValue(float factor) {
    value = factor < 0.5f;
    ObjectType();
}

void XTweenBlink::ObjectType() {
    for (engine::Graphic* g : Graphics(gameObject(), includeChildren))
        g->SetEnabled(value);
}

void XTweenBlink::Update() {
    if (!ignoreTimescale && engine::Time::timeScale() < 1.0f) return;
    if (!playing) return;
    const float step = std::min(engine::Time::unscaledDeltaTime(), kMaxStep);
    if (tweenTimer < 0.0f) {
        tweenTimer += step;
        return;
    }
    elapsed_ += step;
    const float period = std::max(from, 0.0f) + std::max(to, 0.0f);
    // The period test comes first because fmod needs a period above zero. With 0.5 on, 0.5 off and
    // count 3, blinking ends at 3 seconds.
    if (period <= 0.0f || (count > 0 && elapsed_ >= period * static_cast<float>(count))) {
        value = true;
        ObjectType();
        playing = false;
        if (deactivateWhenDone) gameObject()->SetActive(false);
        return;
    }
    // At 1.7 seconds of a 1 second period this gives 0.7, past an on time of 0.5, so off.
    const float inPeriod = std::fmod(elapsed_, period);
    const bool on = inPeriod < from;
    if (on != value) {
        value = on;
        ObjectType();
    }
}

// ---------------------------------------------------------------- boxes and nodes

Vector3 XTweenPosition::Current() const {
    if (const auto* box = GetComponent<engine::RectTransform>()) {
        const Vector2 p = box->anchoredPosition();
        return Vector3(p.x, p.y, 0.0f);
    }
    return transform()->localPosition();
}

void XTweenPosition::SetValue() {
    value = Current();
    // Standing at x 10, offsets of -5 and 0 run from 5 to 10.
    startValue = relativeToObject ? value + from : from;
    endValue = relativeToObject ? value + to : to;
}

void XTweenPosition::ObjectType() {
    if (auto* box = GetComponent<engine::RectTransform>()) {
        box->SetAnchoredPosition(Vector2(value.x, value.y));
    } else {
        transform()->SetLocalPosition(value);
    }
}

Vector3 XTweenRotation::Current() const {
    return transform()->localEulerAngles();
}

void XTweenRotation::ObjectType() {
    transform()->SetLocalEulerAngles(value);
}

Vector3 XTweenScale::Current() const {
    return transform()->localScale();
}

void XTweenScale::ObjectType() {
    transform()->SetLocalScale(value);
}

namespace {
Vector2 SizeOf(const engine::Component& c) {
    const auto* box = c.GetComponent<engine::RectTransform>();
    return box ? box->sizeDelta() : Vector2();
}
}  // namespace

Vector2 XTweenSize::Current() const {
    return SizeOf(*this);
}

void XTweenSize::ObjectType() {
    if (auto* box = GetComponent<engine::RectTransform>()) box->SetSizeDelta(value);
}

float XTweenSide::Current() const {
    const Vector2 s = SizeOf(*this);
    return axis_ == 0 ? s.x : s.y;
}

void XTweenSide::ObjectType() {
    auto* box = GetComponent<engine::RectTransform>();
    if (!box) return;
    Vector2 s = box->sizeDelta();
    (axis_ == 0 ? s.x : s.y) = value;
    // Writing back the whole size keeps the other side, so width and height tweens can share an
    // element.
    box->SetSizeDelta(s);
}

// ---------------------------------------------------------------- camera

void XTweenFOV::Awake() {
    if (!GetComponent<engine::Camera>()) {
        engine::Debug::LogError(
            name() + " is missing a Camera, Tween requires Camera component to do it's job.");
    }
}

float XTweenFOV::Current() const {
    const auto* cam = GetComponent<engine::Camera>();
    // Without a camera the tween still runs on its own value.
    return cam ? cam->fieldOfView : value;
}

void XTweenFOV::ObjectType() {
    if (auto* cam = GetComponent<engine::Camera>()) cam->fieldOfView = value;
}

}  // namespace game
