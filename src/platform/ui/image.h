#pragma once

#include <memory>

#include "platform/assets.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_element.h"

namespace engine {

// Draws a sprite in its box: whole, nine-sliced, tiled, or partly filled (bars, cooldowns).
class Image : public Graphic, public ILayoutElement {
  public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    std::shared_ptr<Sprite> sprite;
    // Shown in place of `sprite` while set (a state image that leaves the authored one alone).
    std::shared_ptr<Sprite> overrideSprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; radial: the starting corner/edge.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // What is drawn: the override when set, else the sprite.
    const std::shared_ptr<Sprite>& activeSprite() const {
        return overrideSprite ? overrideSprite : sprite;
    }

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1 (NaN reads as 0).
    void SetFillAmount(float amount);

    // Sizes the box to the sprite.
    void SetNativeSize();
    // The active sprite's size, or zero without one.
    Vector2 nativeSize() const;

    float GetLayoutSize(LayoutSize kind, int axis) const override;

  protected:
    // Simple and sliced: the box (fitted to the sprite's aspect with preserveAspect); filled
    // horizontally or vertically: the filled part.
    void PopulateMesh(std::vector<UIVertex>& vertices) const override;

  private:
    float fillAmount_ = 1.0f;
};

// Draws a texture (a render target, a downloaded picture) with a UV window.
class RawImage : public Graphic {
  public:
    std::shared_ptr<Texture2D> texture;
    Rect uvRect{0, 0, 1, 1};

    void SetNativeSize();
};

}  // namespace engine
