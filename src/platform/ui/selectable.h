#pragma once

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_event.h"

namespace engine {

// The tints of a control's target graphic in each state.
struct ColorBlock {
    Color normalColor = Color::white;
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

// Base of the controls the player operates. A control takes input only while it is active and
// enabled, interactable, and no canvas group above it (on its object included) is
// non-interactable. Its state (normal, highlighted, pressed, selected, disabled) tints the
// target graphic.
class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
  public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    Selectable() = default;
    // A copy starts with no pointer over it or pressing it.
    Selectable(const Selectable& other);

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    bool IsActive() const { return isActiveAndEnabled(); }
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    // Makes this the current event system's selected object.
    void Select();
    // Applies the state's tint again (after a canvas group above changed, say).
    void RefreshState(bool instant = false);

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

  protected:
    void NotifyEnabled() override;
    void NotifyDisabled() override;
    virtual void DoStateTransition(SelectionState state, bool instant);

  private:
    bool interactable_ = true;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
};

using ButtonClickedEvent = UIEvent<>;

// A push button. onClick runs when the player clicks it (or Click simulates that).
class Button : public Selectable, public IPointerClickHandler {
  public:
    ButtonClickedEvent onClick;

    // Presses the button as a click would: only while it is active and interactable (canvas
    // groups included). False when it did not take the press.
    bool Click();
    void OnPointerClick(PointerEventData& data) override;
};

}  // namespace engine
