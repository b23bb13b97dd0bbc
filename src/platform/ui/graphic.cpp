/*
 * Keeps the colour state of a drawn element and builds its mesh. Two independent fades write to
 * `color` and `tint_`: StartFade registers the graphic with the UI system, whose calls to
 * AdvanceFade move both on, and the registration is dropped once a stop or an immediate change
 * leaves neither running. The mesh begins as one quad in plain `color` that enabled effects then
 * alter, while tint and canvas group alpha enter only through visibleColor.
 */
#include "platform/ui/graphic.h"

#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace engine {

Graphic::Graphic(const Graphic& other)
    : Behaviour(other),
      color(other.color),
      raycastTarget(other.raycastTarget),
      tint_(other.tint_) {}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    // A disabled canvas is passed over and the climb goes on, so the result can lie above a nearer
    // one; null when no enabled canvas is found up to the root.
    for (Transform* t = transform(); t; t = t->parent()) {
        for (Canvas* c : t->GetComponents<Canvas>()) {
            if (c->enabled()) return c;
        }
    }
    return nullptr;
}

void Graphic::SetTint(const Color& c) {
    tint_ = c;
    tintFade_.active = false;
    // One registration serves both fades, so it has to stay while the colour fade still runs.
    if (!isFading()) Unregister();
}

Color Graphic::visibleColor() const {
    Color c = color * tint_;
    c.a *= CanvasGroup::EffectiveAlpha(gameObject());
    return c;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor(Color(1, 1, 1, alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale,
                             bool useAlpha, bool useRGB) {
    if (!useAlpha && !useRGB) return;
    Color to = target;
    // Channels left out take their current value as the target, so the lerp holds them still:
    // fading alpha to 0 from (0.2, 0.4, 0.6, 1) aims at (0.2, 0.4, 0.6, 0).
    if (!useRGB) {
        to.r = color.r;
        to.g = color.g;
        to.b = color.b;
    }
    if (!useAlpha) to.a = color.a;
    StartFade(colorFade_, color, to, duration, ignoreTimeScale);
}

void Graphic::CrossFadeTint(const Color& target, float duration, bool ignoreTimeScale) {
    StartFade(tintFade_, tint_, target, duration, ignoreTimeScale);
}

void Graphic::StartFade(Fade& fade, Color& value, const Color& to, float duration,
                        bool ignoreTimeScale) {
    // Clearing first cancels the fade being replaced, so on the immediate path isFading reports
    // the other fade alone.
    fade = Fade{};
    // Nothing to run on an inactive object (or for no time): the fade ends at once.
    if (!to.Equals(value) && duration > 0 && gameObject() && gameObject()->activeInHierarchy()) {
        fade = Fade{true, value, to, duration, 0, ignoreTimeScale};
        UISystem::Get().AddFade(this);
        return;
    }
    value = to;
    if (!isFading()) Unregister();
}

void Graphic::StopFades() {
    colorFade_.active = false;
    tintFade_.active = false;
    Unregister();
}

void Graphic::Advance(Fade& fade, Color& value) {
    if (!fade.active) return;
    fade.elapsed += fade.ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    const float t = Mathf::Clamp01(fade.elapsed / fade.duration);
    // The last step assigns the target itself, so no rounding remains: with duration 0.5, elapsed
    // 0.6 gives 1.2, clamped to 1. The division relies on StartFade activating fades only for
    // durations above zero.
    value = t >= 1.0f ? fade.to : Color::Lerp(fade.from, fade.to, t);
    if (t >= 1.0f) fade.active = false;
}

void Graphic::AdvanceFade() {
    Advance(colorFade_, color);
    Advance(tintFade_, tint_);
}

void Graphic::Unregister() {
    if (UISystem* ui = UISystem::Find()) ui->RemoveFade(this);
}

void Graphic::NotifyDisabled() {
    // A fade belongs to the running object; switched off, it stops where it is.
    if (isFading()) StopFades();
}

std::vector<UIVertex> Graphic::GenerateMesh() const {
    std::vector<UIVertex> vertices;
    PopulateMesh(vertices);
    for (BaseMeshEffect* e : GetComponents<BaseMeshEffect>()) {
        // Each effect receives the vertices as the previous one left them, so component order
        // matters.
        if (e->enabled()) e->ModifyMesh(vertices);
    }
    return vertices;
}

void Graphic::PopulateMesh(std::vector<UIVertex>& vertices) const {
    if (RectTransform* rt = rectTransform()) AddQuad(vertices, rt->rect(), color);
}

// Corners run bottom left, top left, top right, bottom right, with UVs from (0, 0) to (1, 1) to
// match.
void Graphic::AddQuad(std::vector<UIVertex>& vertices, const Rect& r, const Color& c) {
    vertices.push_back({Vector3(r.xMin(), r.yMin(), 0), c, Vector2(0, 0)});
    vertices.push_back({Vector3(r.xMin(), r.yMax(), 0), c, Vector2(0, 1)});
    vertices.push_back({Vector3(r.xMax(), r.yMax(), 0), c, Vector2(1, 1)});
    vertices.push_back({Vector3(r.xMax(), r.yMin(), 0), c, Vector2(1, 0)});
}

}  // namespace engine
