#pragma once

#include <string>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/ui_types.h"

namespace engine {

// A label. Headless, so its size is estimated: every character advances half the font size and
// every line takes 1.2 times the font size (times lineSpacing). Rich-text tags (<b>, <color=..>
// and the like) take no room when richText is on.
class Text : public Graphic, public ILayoutElement {
  public:
    enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
    enum class HorizontalWrap { Wrap, Overflow };
    enum class VerticalWrap { Truncate, Overflow };

    static constexpr float kCharacterAdvance = 0.5f;  // of the font size
    static constexpr float kLineHeight = 1.2f;        // of the font size

    std::string text;
    std::string font = "Default";
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool richText = true;
    HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
    VerticalWrap verticalOverflow = VerticalWrap::Truncate;

    // The text as it reads on screen: without rich-text tags when richText is on.
    std::string visibleText() const;
    // The widest line and all the lines, by the estimate above.
    float preferredWidth() const;
    float preferredHeight() const;

    float GetLayoutSize(LayoutSize kind, int axis) const override;

  protected:
    // One quad per visible character, laid out by the estimate and the alignment, so that
    // per-vertex effects (gradients) have something to tint.
    void PopulateMesh(std::vector<UIVertex>& vertices) const override;

  private:
    std::vector<std::string> Lines() const;
    float lineHeight() const;
};

}  // namespace engine
