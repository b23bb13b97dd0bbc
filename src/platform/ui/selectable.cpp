/*
 * Turns pointer flags, the current selection and interactability into one visual state and tints a
 * graphic to match. Handlers change a flag and call RefreshState, which works the state out
 * afresh, so no stored state can fall out of step with its inputs. Button adds clicks on top and
 * shares the same interactability check.
 */
#include "platform/ui/selectable.h"

#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

namespace engine {

// ---------------------------------------------------------------- Selectable

Selectable::Selectable(const Selectable& other)
    : Behaviour(other),
      transition(other.transition),
      colors(other.colors),
      targetGraphic(other.targetGraphic),
      interactable_(other.interactable_) {}

void Selectable::SetInteractable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    // The press is dropped so that turning the control back on does not show it as still held.
    if (!value) pointerDown_ = false;
    RefreshState();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::AllowsInteraction(gameObject());
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order of these tests is the priority: a control that is both selected and under the
    // pointer shows as Selected, and a held one as Pressed.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    EventSystem* es = EventSystem::current();
    if (es && es->currentSelectedGameObject() == gameObject()) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
    // Refreshing here also covers the case without an event system.
    RefreshState();
}

void Selectable::RefreshState(bool instant) {
    if (gameObject()) DoStateTransition(currentSelectionState(), instant);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    RefreshState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    RefreshState();
}

void Selectable::OnPointerDown(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    pointerDown_ = true;
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
    RefreshState();
}

void Selectable::OnPointerUp(PointerEventData& data) {
    // Interactability is not checked here, so a press still ends if the control was turned off
    // while held.
    if (data.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = false;
    RefreshState();
}

void Selectable::NotifyEnabled() {
    RefreshState(true);
}

void Selectable::NotifyDisabled() {
    // ExecuteEvents skips disabled behaviours, so the exit or release would not arrive; stale
    // flags would show again on enabling.
    pointerInside_ = false;
    pointerDown_ = false;
    RefreshState(true);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    Graphic* g = targetGraphic.get();
    if (transition != Transition::ColorTint || !g) return;
    Color c = colors.normalColor;
    switch (state) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    // The state's colour is scaled by the multiplier, and an instant change is a fade of zero
    // length.
    g->CrossFadeTint(c * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true);
}

// ---------------------------------------------------------------- Button

bool Button::Click() {
    // Clicks raised from code pass the same checks as pointer clicks, and false tells the caller
    // that onClick was not raised.
    if (!IsActive() || !IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left) return;
    Click();
}

}  // namespace engine
