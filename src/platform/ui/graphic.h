#pragma once

#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ui/rect_transform.h"

namespace engine {

class Canvas;

// A vertex of the headless mesh a graphic would draw.
struct UIVertex {
    Vector3 position;  // in the graphic's own space
    Color color = Color::white;
    Vector2 uv;
};

// A component that changes the mesh of the graphic on its object before it is drawn (a gradient,
// a shadow). Every enabled effect on the object runs, in component order.
class BaseMeshEffect : public Behaviour {
  public:
    virtual void ModifyMesh(std::vector<UIVertex>& vertices) = 0;
};

// Something a canvas draws. Its visible colour is `color` times the renderer tint times the
// alpha of the canvas groups above it. The cross-fades tween `color` (faders, panels fading in);
// controls show their states through the tint, so that they never overwrite a designer's colour.
class Graphic : public Behaviour {
  public:
    Graphic() = default;
    // A copy starts without running fades.
    Graphic(const Graphic& other);

    Color color = Color::white;
    // Whether the pointer can hit it.
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The nearest enabled canvas at or above the object.
    Canvas* canvas() const;

    // The renderer tint, white unless a control state or CrossFadeTint changed it.
    Color tint() const { return tint_; }
    // Sets the tint at once, stopping a running tint fade.
    void SetTint(const Color& c);
    Color visibleColor() const;

    // Tweens color's alpha (its rgb stays) to `alpha` over `duration` seconds of game time, or
    // of real time with ignoreTimeScale. A new fade replaces a running one; a zero duration, or
    // an inactive object, sets the colour at once. Assigning `color` while a fade runs is
    // overwritten by the fade: StopFades first.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    // The same for color's rgb, and its alpha too with useAlpha.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha,
                        bool useRGB = true);
    // Tweens the tint (all four channels) the same way.
    void CrossFadeTint(const Color& target, float duration, bool ignoreTimeScale);
    bool isFading() const { return colorFade_.active || tintFade_.active; }
    void StopFades();
    // Moves the running fades on by the frame's time; the UI system calls it every frame.
    void AdvanceFade();

    // The vertices to draw: PopulateMesh, then every mesh effect on the object.
    std::vector<UIVertex> GenerateMesh() const;

  protected:
    // One quad over the box by default, coloured with `color`.
    virtual void PopulateMesh(std::vector<UIVertex>& vertices) const;
    static void AddQuad(std::vector<UIVertex>& vertices, const Rect& r, const Color& c);
    void NotifyDisabled() override;

  private:
    struct Fade {
        bool active = false;
        Color from;
        Color to;
        float duration = 0;
        float elapsed = 0;
        bool ignoreTimeScale = false;
    };
    void StartFade(Fade& fade, Color& value, const Color& to, float duration, bool ignoreTimeScale);
    static void Advance(Fade& fade, Color& value);
    void Unregister();

    Color tint_ = Color::white;
    Fade colorFade_;
    Fade tintFade_;
};

}  // namespace engine
