/*
 * Keeps a chosen index, the caption that shows it and an open flag in step. Value changes go
 * through Set, which clamps, updates the caption and then notifies; a click toggles the flag, and
 * Select sets the value and closes.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace engine {

void Dropdown::SetValue(int v) {
    Set(v, true);
}

void Dropdown::SetValueWithoutNotify(int v) {
    Set(v, false);
}

void Dropdown::Set(int v, bool notify) {
    // With no options this is 0 rather than -1, which keeps the clamp range valid.
    const int last = std::max(0, static_cast<int>(options.size()) - 1);
    const int clamped = std::clamp(v, 0, last);
    if (clamped == value_) return;
    value_ = clamped;
    // The caption is refreshed first, so listeners find the value and the caption already updated.
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts)
        options.emplace_back(t);
    RefreshShownValue();
}

void Dropdown::AddOptionData(const std::vector<OptionData>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // Set directly, so clearing does not raise onValueChanged.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // The options list is public and may have shrunk since value_ was set; the caption is then
    // blank.
    const bool has = value_ >= 0 && value_ < static_cast<int>(options.size());
    if (Text* caption = captionText.get())
        caption->text = has ? options[static_cast<std::size_t>(value_)].text : std::string();
    if (Image* image = captionImage.get()) {
        image->sprite = has ? options[static_cast<std::size_t>(value_)].image : nullptr;
        image->SetEnabled(image->sprite != nullptr);
    }
}

void Dropdown::Show() {
    if (IsActive() && IsInteractable()) expanded_ = true;
}

void Dropdown::Hide() {
    expanded_ = false;
}

void Dropdown::Select(int index) {
    if (!expanded_) return;
    SetValue(index);
    // Closes after SetValue, so listeners still see the list as expanded. Picking the current
    // option closes without an event.
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left) return;
    if (expanded_) {
        Hide();
    } else {
        Show();
    }
}

void Dropdown::NotifyEnabled() {
    Selectable::NotifyEnabled();
    RefreshShownValue();
}

void Dropdown::NotifyDisabled() {
    Selectable::NotifyDisabled();
    expanded_ = false;
}

}  // namespace engine
