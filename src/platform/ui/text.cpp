/*
 * Estimates a label's size and builds its quads without measuring a font. Tags are stripped first
 * and the result is split at newlines; the preferred size and the mesh both rest on those same
 * lines. Nothing is cached, so each call splits the text again.
 */
#include "platform/ui/text.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/ui/rect_transform.h"
#include "platform/ui/utf8.h"

namespace engine {

namespace {

// The tag at the start of `s` ("<b>", "</color>", "<size=20>"), or 0 when it is not one.
std::size_t TagLength(std::string_view s) {
    static constexpr std::array<std::string_view, 6> kTags = {"b",     "i",    "size",
                                                              "color", "quad", "material"};
    if (s.empty() || s[0] != '<') return 0;
    const std::size_t close = s.find('>');
    if (close == std::string_view::npos) return 0;
    std::string_view inner = s.substr(1, close - 1);
    if (!inner.empty() && inner[0] == '/') inner.remove_prefix(1);
    // For "<size=20>" the name is "size" and the result 9; without an '=' the whole inner text is
    // the name. An unlisted name such as "<x>" gives 0 and stays visible.
    const std::string_view name = inner.substr(0, inner.find('='));
    for (std::string_view tag : kTags) {
        if (name == tag) return close + 1;
    }
    return 0;
}

}  // namespace

std::string Text::visibleText() const {
    if (!richText) return text;
    std::string out;
    out.reserve(text.size());
    std::string_view rest = text;
    while (!rest.empty()) {
        if (const std::size_t tag = TagLength(rest)) {
            rest.remove_prefix(tag);
            continue;
        }
        // Copying single bytes works for UTF-8, since no byte of a multi-byte character equals
        // '<'.
        out += rest[0];
        rest.remove_prefix(1);
    }
    return out;
}

std::vector<std::string> Text::Lines() const {
    std::vector<std::string> lines;
    const std::string shown = visibleText();
    std::string_view rest = shown;
    while (true) {
        const std::size_t end = rest.find('\n');
        // A newline at the end yields a last empty line, and empty text yields one empty line, so
        // the result is never empty.
        lines.emplace_back(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return lines;
}

float Text::lineHeight() const {
    return static_cast<float>(fontSize) * kLineHeight * lineSpacing;
}

float Text::preferredWidth() const {
    std::size_t widest = 0;
    for (const std::string& line : Lines())
        widest = std::max(widest, utf8::Length(line));
    return static_cast<float>(widest) * static_cast<float>(fontSize) * kCharacterAdvance;
}

float Text::preferredHeight() const {
    // Lines gives one line even for empty text, which would otherwise take a line's height.
    if (text.empty()) return 0;
    return static_cast<float>(Lines().size()) * lineHeight();
}

float Text::GetLayoutSize(LayoutSize kind, int axis) const {
    switch (kind) {
        case LayoutSize::Min:
            return 0;
        case LayoutSize::Preferred:
            return axis == 0 ? preferredWidth() : preferredHeight();
        case LayoutSize::Flexible:
            return -1;
    }
    return -1;
}

void Text::PopulateMesh(std::vector<UIVertex>& vertices) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect box = rt->rect();
    const std::vector<std::string> lines = Lines();
    const float advance = static_cast<float>(fontSize) * kCharacterAdvance;
    const float height = lineHeight();
    const float blockHeight = static_cast<float>(lines.size()) * height;
    // The alignment shares out the spare height: a factor of 0 starts at the top edge, 1 rests the
    // block on the bottom edge. Text taller than the box makes the spare height negative, and the
    // block spills over.
    float top = box.yMax() - (box.height - blockHeight) * AlignmentOnAxis(alignment, 1);
    for (const std::string& line : lines) {
        const auto chars = utf8::Characters(line);
        const float width = static_cast<float>(chars.size()) * advance;
        float x = box.xMin() + (box.width - width) * AlignmentOnAxis(alignment, 0);
        for (std::string_view c : chars) {
            // Blanks get no quad but still advance x, keeping later characters in place.
            if (c != " " && c != "\t" && c != "\r") {
                AddQuad(vertices, Rect(x, top - height, advance, height), color);
            }
            x += advance;
        }
        top -= height;
    }
}

}  // namespace engine
