#pragma once

#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ui/rect_transform.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// The root of a UI tree. A root canvas in a screen-space mode drives its own box: it covers the
// screen, scaled by scaleFactor (its box is the screen size divided by the factor, so its
// children are laid out in canvas units and land in screen pixels).
class Canvas : public Behaviour {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Higher orders are drawn on top and are hit first by the pointer.
    int sortingOrder = 0;
    // A nested canvas with its own sorting order.
    bool overrideSorting = false;
    Ref<Camera> worldCamera;
    float referencePixelsPerUnit = 100.0f;

    float scaleFactor() const { return scaleFactor_; }
    // Factors at or below zero are ignored.
    void SetScaleFactor(float factor);

    // The topmost enabled canvas this one sits under (itself when none).
    Canvas* rootCanvas() const;
    bool isRootCanvas() const;
    RectTransform* rectTransform() const;
    // The sorting order that decides what this canvas draws over.
    int effectiveSortingOrder() const;

    // Fits a root screen-space canvas to the screen; the UI system calls it every frame.
    void UpdateScreenRect();

  protected:
    void NotifyEnabled() override;
    void NotifyDisabled() override;

  private:
    float scaleFactor_ = 1.0f;
};

// Sets its canvas's scale factor: a constant one, or one that follows the screen size against a
// reference resolution.
class CanvasScaler : public Behaviour {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
    enum class Unit { Centimeters, Millimeters, Inches, Points, Picas };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    // The factor in ConstantPixelSize mode.
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 follows the width, 1 the height, in between a blend (on a logarithmic scale).
    float matchWidthOrHeight = 0.0f;
    float referencePixelsPerUnit = 100.0f;
    // ConstantPhysicalSize: sizes are in this unit at the screen's density. A headless screen
    // reports no density, so fallbackScreenDPI serves.
    Unit physicalUnit = Unit::Points;
    float fallbackScreenDPI = 96.0f;
    float defaultSpriteDPI = 96.0f;

    // Pixels per physicalUnit at the screen's density.
    float PhysicalUnitsPerInch() const;
    // The factor for a screen of this size.
    float ComputeScaleFactor(int screenWidth, int screenHeight) const;
    // Applies the factor for the current screen to the canvas on this object, when that canvas
    // is a root canvas; the UI system calls it every frame.
    void Handle();

  protected:
    void NotifyEnabled() override;
    void NotifyDisabled() override;
};

// Lets the pointer hit the graphics of the canvas on its object. A canvas whose raycasters are
// all disabled takes no pointer hits (its graphics and those below it, up to a nested canvas
// with an enabled raycaster of its own); a canvas without any raycaster is hit as usual.
class GraphicRaycaster : public Behaviour {
  public:
    bool ignoreReversedGraphics = true;

    // What the raycasters on the object say: true when there are none or one is enabled.
    static bool AllowsHits(const GameObject* go);
    // Whether the object carries any raycaster, enabled or not.
    static bool Has(const GameObject* go);
};

// Fades and locks a whole subtree. Groups multiply their alpha down the tree; a group that is
// not interactable makes every control below it non-interactable, and one that does not block
// raycasts lets the pointer through its subtree. ignoreParentGroups stops the walk upward.
class CanvasGroup : public Behaviour {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // What the enabled groups on the object and above it allow.
    static bool AllowsInteraction(const GameObject* go);
    static bool AllowsRaycasts(const GameObject* go);
    static float EffectiveAlpha(const GameObject* go);
};

}  // namespace engine
