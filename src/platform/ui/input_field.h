#pragma once

#include <string>
#include <string_view>

#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace engine {

// A text entry. Headless typing: Type appends characters while the field has focus, Backspace
// removes the last one, Submit (or losing focus) ends the edit. A typed line break submits a
// one-line field or a MultiLineSubmit one; a MultiLineNewline field keeps it as text.
class InputField : public Selectable, public IPointerClickHandler {
  public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password };
    // SingleLine drops line breaks from set texts; both multi-line kinds keep them.
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

    Ref<Text> textComponent;
    // Shown while the text is empty.
    Ref<Graphic> placeholder;
    // Characters (not bytes) allowed; 0: no limit.
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    bool multiLine() const { return lineType != LineType::SingleLine; }
    bool readOnly = false;
    // Raised for each change of the text, with the new text.
    UIEvent<std::string> onValueChanged;
    // Raised when an edit ends (submit or focus lost), with the text.
    UIEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    // Cut to the limit and filtered by the content and line types ("\r\n" and "\r" read as
    // "\n"); raises onValueChanged on a change.
    void SetText(std::string_view value);
    void SetTextWithoutNotify(std::string_view value);

    bool isFocused() const { return focused_; }
    // True while some live input field has the keyboard focus.
    static bool AnyFocused();
    // Takes focus, when active and interactable.
    void ActivateInputField();
    // Drops focus and ends the edit.
    void DeactivateInputField();

    // Types characters one by one, as keys would: each accepted character raises
    // onValueChanged; a line break that submits ends the edit, and the rest is not typed.
    // Nothing happens without focus or when read-only.
    void Type(std::string_view characters);
    void Backspace();
    void Submit() { DeactivateInputField(); }

    void OnPointerClick(PointerEventData& data) override;

  protected:
    void NotifyEnabled() override;
    void NotifyDisabled() override;

  private:
    bool Accepts(std::string_view character, const std::string& before) const;
    std::string Filter(std::string_view value) const;
    void Set(std::string value, bool notify);
    void UpdateLabel();

    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
