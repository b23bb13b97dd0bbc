/*
 * Holds an editable text that is filtered character by character before it is stored. Whole texts
 * pass through Filter and keystrokes through Type; both ask Accepts about each character given the
 * text before it, and changes end in Set, which stores the text, refreshes the label and then
 * notifies. Typing needs focus: ActivateInputField opens an edit, and DeactivateInputField closes
 * it and raises onEndEdit.
 */
#include "platform/ui/input_field.h"

#include "platform/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/utf8.h"

namespace engine {

namespace {

// Characters of several bytes fail the size test, so only ASCII digits match.
bool IsDigit(std::string_view c) {
    return c.size() == 1 && c[0] >= '0' && c[0] <= '9';
}

bool IsLetter(std::string_view c) {
    return c.size() == 1 && ((c[0] >= 'a' && c[0] <= 'z') || (c[0] >= 'A' && c[0] <= 'Z'));
}

// "\r\n" and a lone "\r" become "\n".
std::string NormalizeBreaks(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\r') {
            out += value[i];
            continue;
        }
        out += '\n';
        // Skips the second half of a pair, so "a\r\nb" yields one break and not two.
        if (i + 1 < value.size() && value[i + 1] == '\n') ++i;
    }
    return out;
}

}  // namespace

bool InputField::Accepts(std::string_view c, const std::string& before) const {
    // The limit comes first and applies to line breaks too.
    if (characterLimit > 0 && utf8::Length(before) >= static_cast<std::size_t>(characterLimit))
        return false;
    if (c == "\n") return multiLine();  // "\r" never arrives: NormalizeBreaks ran first
    switch (contentType) {
        case ContentType::Standard:
        case ContentType::Password:
            return true;
        case ContentType::Alphanumeric:
            return IsDigit(c) || IsLetter(c);
        case ContentType::IntegerNumber:
            return IsDigit(c) || (c == "-" && before.empty());
        case ContentType::DecimalNumber:
            return IsDigit(c) || (c == "-" && before.empty()) ||
                   (c == "." && before.find('.') == std::string::npos);
    }
    return false;
}

std::string InputField::Filter(std::string_view value) const {
    std::string out;
    const std::string normalized = NormalizeBreaks(value);
    for (std::string_view c : utf8::Characters(normalized)) {
        // A refused character is dropped and the scan goes on, judged against what was kept so
        // far: as a DecimalNumber, "1-2.5.3" becomes "12.53".
        if (Accepts(c, out)) out += c;
    }
    return out;
}

void InputField::SetText(std::string_view value) {
    Set(Filter(value), true);
}

void InputField::SetTextWithoutNotify(std::string_view value) {
    Set(Filter(value), false);
}

void InputField::Set(std::string value, bool notify) {
    // Setting an equal text raises no event and leaves the label untouched.
    if (value == text_) return;
    text_ = std::move(value);
    // The label is refreshed before the event, so listeners find it already matching the new text.
    UpdateLabel();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (!IsActive() || !IsInteractable() || focused_) return;
    // Set before Select, so whatever the selection triggers already finds the field focused.
    focused_ = true;
    Select();
}

bool InputField::AnyFocused() {
    if (!Engine::HasCurrent()) return false;
    for (InputField* f : FindObjectsOfType<InputField>()) {
        if (f->isFocused() && f->isActiveAndEnabled()) return true;
    }
    return false;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that deactivates the field again returns early
    // instead of raising onEndEdit twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::Type(std::string_view characters) {
    if (!focused_ || readOnly) return;
    const std::string normalized = NormalizeBreaks(characters);
    for (std::string_view c : utf8::Characters(normalized)) {
        // Tested before Accepts, so a break submits even when the text is at its limit. Typing
        // "ab\ncd" into a SingleLine field adds "ab", ends the edit and discards "cd".
        if (c == "\n" && lineType != LineType::MultiLineNewline) {
            DeactivateInputField();
            return;
        }
        // Focus is checked again for each character because an onValueChanged listener may have
        // ended the edit during the loop.
        if (!focused_ || !Accepts(c, text_)) continue;
        Set(text_ + std::string(c), true);
    }
}

void InputField::Backspace() {
    if (!focused_ || readOnly || text_.empty()) return;
    // Counts in characters, so a multi-byte one is removed whole rather than cut into invalid
    // UTF-8.
    Set(utf8::Truncate(text_, utf8::Length(text_) - 1), true);
}

void InputField::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left) return;
    ActivateInputField();
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent.get()) {
        if (contentType == ContentType::Password) {
            // One star per character, not per byte, so the mask has the length the user typed.
            label->text.assign(utf8::Length(text_), '*');
        } else {
            label->text = text_;
        }
    }
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::NotifyEnabled() {
    Selectable::NotifyEnabled();
    // Set refreshes the label only on a change, so enabling brings the label and placeholder in
    // line with the stored text.
    UpdateLabel();
}

void InputField::NotifyDisabled() {
    Selectable::NotifyDisabled();
    // Disabling a focused field counts as the end of its edit, so onEndEdit is raised here as
    // well.
    DeactivateInputField();
}

}  // namespace engine
