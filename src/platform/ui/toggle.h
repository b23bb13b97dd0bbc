#pragma once

#include <vector>

#include "platform/ui/selectable.h"

namespace engine {

class ToggleGroup;

// An on/off switch. In a group, turning one on turns the others off.
class Toggle : public Selectable, public IPointerClickHandler {
  public:
    enum class ToggleTransition { None, Fade };

    UIEvent<bool> onValueChanged;
    // The check mark: shown while on.
    Ref<Graphic> graphic;
    ToggleTransition toggleTransition = ToggleTransition::Fade;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes. In a group that does not allow switching
    // off, the last toggle that is on stays on.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* group);

    // Flips the toggle as a click would: only while it is active and interactable.
    bool Click();
    void OnPointerClick(PointerEventData& data) override;

  protected:
    void NotifyEnabled() override;
    void NotifyDisabled() override;
    // Shows the state (the check mark); runs on every change and when enabled.
    virtual void PlayEffect(bool instant);

  private:
    void Set(bool value, bool notify);

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

// Keeps at most one of its toggles on (exactly one unless allowSwitchOff). Toggles join it while
// they are active and enabled.
class ToggleGroup : public Script {
  public:
    ToggleGroup() = default;
    // A copy starts without members: the copied toggles join it when they wake.
    ToggleGroup(const ToggleGroup& other) : Script(other), allowSwitchOff(other.allowSwitchOff) {}

    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Turns every other member off.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    std::vector<Toggle*> toggles() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // One toggle on when switching off is not allowed (the first member), never more than one.
    void EnsureValidState();

    void Start() override { EnsureValidState(); }

  private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
