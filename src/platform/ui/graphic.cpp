#include "platform/ui/graphic.h"

#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace engine {

Graphic::Graphic(const Graphic& other)
    : Behaviour(other), color(other.color), raycastTarget(other.raycastTarget), tint_(other.tint_) {}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent()) {
        for (Canvas* c : t->GetComponents<Canvas>()) {
            if (c->enabled()) return c;
        }
    }
    return nullptr;
}

void Graphic::SetTint(const Color& c) {
    tint_ = c;
    if (fade_.active) {
        fade_.active = false;
        if (UISystem* ui = UISystem::Find()) ui->RemoveFade(this);
    }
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
    if (!useRGB) {
        to.r = tint_.r;
        to.g = tint_.g;
        to.b = tint_.b;
    }
    if (!useAlpha) to.a = tint_.a;
    fade_ = Fade{};
    if (to.Equals(tint_)) {
        if (UISystem* ui = UISystem::Find()) ui->RemoveFade(this);
        return;
    }
    if (duration <= 0 || !gameObject() || !gameObject()->activeInHierarchy()) {
        tint_ = to;
        if (UISystem* ui = UISystem::Find()) ui->RemoveFade(this);
        return;
    }
    fade_ = Fade{true, tint_, to, duration, 0, ignoreTimeScale};
    UISystem::Get().AddFade(this);
}

void Graphic::AdvanceFade() {
    if (!fade_.active) return;
    fade_.elapsed += fade_.ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    const float t = Mathf::Clamp01(fade_.elapsed / fade_.duration);
    tint_ = Color::Lerp(fade_.from, fade_.to, t);
    if (t >= 1.0f) {
        fade_.active = false;
        tint_ = fade_.to;
    }
}

void Graphic::NotifyDisabled() {
    // A fade belongs to the running object; switched off, it stops where it is.
    if (fade_.active) {
        fade_.active = false;
        if (UISystem* ui = UISystem::Find()) ui->RemoveFade(this);
    }
}

std::vector<UIVertex> Graphic::GenerateMesh() const {
    std::vector<UIVertex> vertices;
    PopulateMesh(vertices);
    for (BaseMeshEffect* e : GetComponents<BaseMeshEffect>()) {
        if (e->enabled()) e->ModifyMesh(vertices);
    }
    return vertices;
}

void Graphic::PopulateMesh(std::vector<UIVertex>& vertices) const {
    if (RectTransform* rt = rectTransform()) AddQuad(vertices, rt->rect(), color);
}

void Graphic::AddQuad(std::vector<UIVertex>& vertices, const Rect& r, const Color& c) {
    vertices.push_back({Vector3(r.xMin(), r.yMin(), 0), c, Vector2(0, 0)});
    vertices.push_back({Vector3(r.xMin(), r.yMax(), 0), c, Vector2(0, 1)});
    vertices.push_back({Vector3(r.xMax(), r.yMax(), 0), c, Vector2(1, 1)});
    vertices.push_back({Vector3(r.xMax(), r.yMin(), 0), c, Vector2(1, 0)});
}

}  // namespace engine
