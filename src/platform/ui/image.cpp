/*
 * Works out which part of its box an image covers and emits it as a single quad. The rect is first
 * narrowed to the sprite's aspect ratio, then cut down to the filled part, so the fill amount is a
 * share of the fitted area. Sprite size also drives the preferred layout size and SetNativeSize,
 * while raw images size themselves from a texture and its UV window.
 */
#include "platform/ui/image.h"

#include <cmath>

#include "platform/ui/rect_transform.h"

namespace engine {

void Image::SetFillAmount(float amount) {
    // NaN is tested apart because comparisons with it are false, so a clamp could let it through.
    fillAmount_ = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount);
}

Vector2 Image::nativeSize() const {
    const Sprite* s = activeSprite().get();
    if (!s) return Vector2::zero;
    return Vector2(static_cast<float>(s->width), static_cast<float>(s->height));
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !activeSprite()) return;
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, nativeSize().x);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, nativeSize().y);
}

float Image::GetLayoutSize(LayoutSize kind, int axis) const {
    switch (kind) {
        case LayoutSize::Min:
            return 0;
        case LayoutSize::Preferred:
            // A sliced or tiled sprite stretches to anything; the others prefer their own size.
            if (type == Type::Sliced || type == Type::Tiled) return 0;
            return nativeSize()[axis];
        case LayoutSize::Flexible:
            // A negative size means no opinion, which LayoutUtility skips; the 0 returned for Min
            // does take part.
            return -1;
    }
    return -1;
}

void Image::PopulateMesh(std::vector<UIVertex>& vertices) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    const Sprite* shown = activeSprite().get();
    // Both sizes must be positive, since the ratios below divide by the heights and by
    // spriteRatio.
    if (preserveAspect && shown && shown->width > 0 && shown->height > 0 &&
        (type == Type::Simple || type == Type::Filled) && r.width > 0 && r.height > 0) {
        const float spriteRatio = static_cast<float>(shown->width) / shown->height;
        const float boxRatio = r.width / r.height;
        const Vector2 pivot = rt->pivot();
        // The spare space is split by the pivot, which keeps its place in the box. A 200x100
        // sprite in a 100x100 box has ratio 2 against 1, so the height becomes 50 and, with pivot
        // y 0.5, the bottom edge rises by 25.
        if (spriteRatio > boxRatio) {
            const float h = r.width / spriteRatio;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        } else {
            const float w = r.height * spriteRatio;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        }
    }
    if (type == Type::Filled) {
        if (fillAmount_ <= 0) return;
        if (fillMethod == FillMethod::Horizontal) {
            const float w = r.width * fillAmount_;
            // Filling from the far side shifts the start by the unfilled part: width 100 at 0.25
            // gives a 25 wide quad starting 75 further right.
            if (fillOrigin == 1) r.x += r.width - w;
            r.width = w;
        } else if (fillMethod == FillMethod::Vertical) {
            const float h = r.height * fillAmount_;
            if (fillOrigin == 1) r.y += r.height - h;
            r.height = h;
        }
    }
    AddQuad(vertices, r, color);
}

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !texture) return;
    // Only the part of the texture inside the UV window counts: 256 pixels with a window width of
    // 0.5 give 128.
    const float w = static_cast<float>(texture->width) * uvRect.width;
    const float h = static_cast<float>(texture->height) * uvRect.height;
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, w);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, h);
}

}  // namespace engine
