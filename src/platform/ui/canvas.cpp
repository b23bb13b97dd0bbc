/*
 * Works out how large a UI tree is drawn and whether its parts may be seen or touched. A
 * CanvasScaler computes a factor from the screen size and hands it to the root Canvas on its
 * object, which then refits its own box. Both register with the UI system while enabled, and both
 * also apply themselves at once on enabling. CanvasGroup and GraphicRaycaster answer queries by
 * reading the components at the time of the call, so no cached result has to be refreshed.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/application.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace engine {

// ---------------------------------------------------------------- Canvas

void Canvas::SetScaleFactor(float factor) {
    // Written as a negation so that NaN is refused too. This keeps scaleFactor_ above zero, which
    // the division in UpdateScreenRect relies on.
    if (!(factor > 0) || factor == scaleFactor_) return;
    scaleFactor_ = factor;
    if (isActiveAndEnabled()) UpdateScreenRect();
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    // The walk goes on past the first canvas it meets, because the last enabled one found is the
    // topmost. Disabled canvases do not count as roots.
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        for (Canvas* c : t->GetComponents<Canvas>()) {
            if (c->enabled()) {
                root = c;
                break;
            }
        }
    }
    return const_cast<Canvas*>(root);
}

bool Canvas::isRootCanvas() const {
    return rootCanvas() == this;
}

RectTransform* Canvas::rectTransform() const {
    return GetComponent<RectTransform>();
}

int Canvas::effectiveSortingOrder() const {
    if (overrideSorting || isRootCanvas()) return sortingOrder;
    // Recurses once at most, since a root canvas returns its own order.
    return rootCanvas()->effectiveSortingOrder();
}

void Canvas::UpdateScreenRect() {
    if (renderMode == RenderMode::WorldSpace) return;
    RectTransform* rt = rectTransform();
    if (!rt || !isRootCanvas()) return;
    const Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // On a 1600x1200 screen with factor 2 the box is 800x600 units, scaled by 2 and centered at
    // (800, 600).
    const Vector2 size = screen / scaleFactor_;
    const Vector2 center = screen * 0.5f;
    const Vector3 scale(scaleFactor_, scaleFactor_, scaleFactor_);
    // The scale and the rect are written only when they differ, as this runs every frame and is
    // usually a repeat.
    if (transform()->localScale() != scale) transform()->SetLocalScale(scale);
    if (!rt->anchorMin().Equals(Vector2::zero) || !rt->anchorMax().Equals(Vector2::zero) ||
        !rt->pivot().Equals(Vector2(0.5f, 0.5f)) || !rt->anchoredPosition().Equals(center) ||
        !rt->sizeDelta().Equals(size)) {
        rt->Set(Vector2::zero, Vector2::zero, Vector2(0.5f, 0.5f), center, size);
    }
}

void Canvas::NotifyEnabled() {
    UISystem::Get().AddCanvas(this);
    UpdateScreenRect();
}

void Canvas::NotifyDisabled() {
    // Find may return null, in which case there is no list to leave.
    if (UISystem* ui = UISystem::Find()) ui->RemoveCanvas(this);
}

// ---------------------------------------------------------------- CanvasScaler

float CanvasScaler::PhysicalUnitsPerInch() const {
    switch (physicalUnit) {
        case Unit::Centimeters:
            return 2.54f;
        case Unit::Millimeters:
            return 25.4f;
        case Unit::Inches:
            return 1.0f;
        case Unit::Points:
            return 72.0f;
        case Unit::Picas:
            return 6.0f;
    }
    return 1.0f;
}

float CanvasScaler::ComputeScaleFactor(int screenWidth, int screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    if (uiScaleMode == ScaleMode::ConstantPhysicalSize) {
        const float dpi = fallbackScreenDPI > 0 ? fallbackScreenDPI : 96.0f;
        // At 96 dots per inch a point is 96 / 72, or about 1.33 pixels.
        return dpi / PhysicalUnitsPerInch();
    }
    // Zero sizes would otherwise lead to a division by zero or the logarithm of zero below.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 ||
        screenHeight <= 0)
        return 1.0f;
    const float w = static_cast<float>(screenWidth) / referenceResolution.x;
    const float h = static_cast<float>(screenHeight) / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Blend on a log scale, so that a screen twice as wide and half as tall is even.
            const float t = Mathf::Clamp01(matchWidthOrHeight);
            // With reference 800x600 and screen 1600x300, w is 2 and h is 0.5. Their logarithms
            // are 1 and -1, so t = 0.5 gives 0 and a factor of 1, where a plain average would give
            // 1.25.
            return std::exp2(Mathf::LerpUnclamped(std::log2(w), std::log2(h), t));
        }
        // The smaller ratio keeps the canvas at least as large as the reference on both axes: the
        // same 1600x300 screen gives 0.5 and a box of 3200x600 units.
        case ScreenMatchMode::Expand:
            return Mathf::Min(w, h);
        // The larger ratio keeps the canvas within the reference on both axes: here 2, and a box
        // of 800x150 units.
        case ScreenMatchMode::Shrink:
            return Mathf::Max(w, h);
    }
    return 1.0f;
}

void CanvasScaler::Handle() {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isRootCanvas() || canvas->renderMode == RenderMode::WorldSpace) return;
    canvas->referencePixelsPerUnit = referencePixelsPerUnit;
    // An unchanged factor returns early in SetScaleFactor, so repeating this every frame costs
    // little; a new one refits an active canvas at once.
    canvas->SetScaleFactor(ComputeScaleFactor(Screen::width(), Screen::height()));
}

void CanvasScaler::NotifyEnabled() {
    UISystem::Get().AddScaler(this);
    Handle();
}

void CanvasScaler::NotifyDisabled() {
    if (UISystem* ui = UISystem::Find()) ui->RemoveScaler(this);
    // Without this the canvas would keep the last factor computed by a scaler that no longer runs.
    if (Canvas* canvas = GetComponent<Canvas>()) canvas->SetScaleFactor(1.0f);
}

// ---------------------------------------------------------------- CanvasGroup

namespace {

// Visits the enabled groups from the object upward until one ignores its parents; stops early
// when the visitor returns false.
template <class F>
void ForEachGroup(const GameObject* go, F&& visit) {
    // A null object visits no group, so the queries below return their starting values.
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!visit(g)) return;
            // Only noted here, so that the other groups on the same object are still visited
            // before the walk ends.
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) return;
    }
}

}  // namespace

// ---------------------------------------------------------------- GraphicRaycaster

bool GraphicRaycaster::AllowsHits(const GameObject* go) {
    // Tells an object with no raycaster, which allows hits, from one whose raycasters are all
    // disabled.
    bool any = false;
    for (GraphicRaycaster* r : go->GetComponents<GraphicRaycaster>()) {
        if (r->enabled()) return true;
        any = true;
    }
    return !any;
}

bool GraphicRaycaster::Has(const GameObject* go) {
    return go->GetComponent<GraphicRaycaster>() != nullptr;
}

// ---------------------------------------------------------------- CanvasGroup

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    bool allowed = true;
    // The lambda's assignment is also its return value, so the first group that refuses ends the
    // walk with allowed left false.
    ForEachGroup(go, [&](CanvasGroup* g) { return allowed = g->interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
    bool allowed = true;
    ForEachGroup(go, [&](CanvasGroup* g) { return allowed = g->blocksRaycasts; });
    return allowed;
}

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    float alpha = 1.0f;
    ForEachGroup(go, [&](CanvasGroup* g) {
        // Clamped per group, so an alpha of 3 cannot make up for a faded parent; two groups at 0.5
        // give 0.25.
        alpha *= Mathf::Clamp01(g->alpha);
        return true;
    });
    return alpha;
}

}  // namespace engine
