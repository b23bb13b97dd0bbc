/*
 * Runs on/off switches and the groups that make them exclusive. A change goes through Toggle::Set,
 * which stores the value, lets the group turn the others off, and only then plays the effect and
 * raises the event. The group calls back into Set on its other members, so the two classes recurse
 * into each other.
 */
#include "platform/ui/toggle.h"

#include <algorithm>

#include "platform/ui/graphic.h"

namespace engine {

// ---------------------------------------------------------------- Toggle

void Toggle::SetIsOn(bool value) {
    Set(value, true);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    Set(value, false);
}

void Toggle::Set(bool value, bool notify) {
    const bool before = isOn_;
    // Stored before the group is asked: when B goes on while A is on, A's nested Set(false) finds
    // B on through AnyTogglesOn and stays off. A's event therefore comes before B's.
    isOn_ = value;
    ToggleGroup* g = group_.get();
    if (g && g->isActiveAndEnabled() && IsActive()) {
        // Switching off the last one that is on puts it back on, so it equals its earlier value
        // and no event follows.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(this, notify);
        }
    }
    if (isOn_ == before) return;
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.get(); old && old != group) old->UnregisterToggle(this);
    group_ = group;
    if (group && IsActive()) {
        group->RegisterToggle(this);
        // A newcomer that is on wins over the members already on.
        if (isOn_) group->NotifyToggleOn(this);
    }
}

bool Toggle::Click() {
    if (!IsActive() || !IsInteractable()) return false;
    SetIsOn(!isOn_);
    return true;
}

void Toggle::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left) return;
    Click();
}

void Toggle::NotifyEnabled() {
    Selectable::NotifyEnabled();
    if (ToggleGroup* g = group_.get()) {
        g->RegisterToggle(this);
        if (isOn_ && g->isActiveAndEnabled()) g->NotifyToggleOn(this);
    }
    PlayEffect(true);
}

void Toggle::NotifyDisabled() {
    Selectable::NotifyDisabled();
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::PlayEffect(bool instant) {
    Graphic* g = graphic.get();
    if (!g) return;
    Color shown = g->tint();
    // Only the alpha changes, so the check mark keeps its colour.
    shown.a = isOn_ ? 1.0f : 0.0f;
    g->CrossFadeTint(shown, instant ? 0.0f : 0.1f, true);
}

// ---------------------------------------------------------------- ToggleGroup

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
    // Both SetGroup and NotifyEnabled register, so a toggle already listed must not be added
    // twice.
    if (std::none_of(toggles_.begin(), toggles_.end(),
                     [toggle](const Ref<Toggle>& t) { return t == toggle; }))
        toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t || t == toggle; });
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles_) {
        if (t) out.push_back(t.get());
    }
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    // The list is a copy, so listeners that add or remove members do not disturb this loop.
    for (Toggle* t : toggles()) {
        if (t == toggle) continue;
        if (sendCallback) {
            t->SetIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return GetFirstActiveToggle() != nullptr;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles()) {
        if (t->isOn()) out.push_back(t);
    }
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (Toggle* t : toggles()) {
        if (t->isOn()) return t;
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool allowed = allowSwitchOff;
    // Without this, the last toggle to go off would be put back on by Set.
    allowSwitchOff = true;
    for (Toggle* t : toggles()) {
        if (sendCallback) {
            t->SetIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
    allowSwitchOff = allowed;
}

void ToggleGroup::EnsureValidState() {
    const std::vector<Toggle*> members = toggles();
    if (!allowSwitchOff && !AnyTogglesOn() && !members.empty()) members.front()->SetIsOn(true);
    // Asked again because the step above may have turned one on; with several on, the first
    // registered stays.
    const std::vector<Toggle*> on = ActiveToggles();
    if (on.size() > 1) NotifyToggleOn(on.front());
}

}  // namespace engine
