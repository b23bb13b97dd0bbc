#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine::utf8 {

// Length in bytes of the UTF-8 sequence that starts with this byte (1 for stray bytes, so
// broken text still advances).
inline std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The text cut into characters (code points), each a view into `text`.
inline std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = SequenceLength(static_cast<unsigned char>(text[i]));
        if (i + n > text.size()) n = text.size() - i;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

inline std::size_t Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count)
        i += SequenceLength(static_cast<unsigned char>(text[i]));
    return count;
}

// The first `count` characters.
inline std::string Truncate(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < text.size(); ++n)
        i += SequenceLength(static_cast<unsigned char>(text[i]));
    return std::string(text.substr(0, i < text.size() ? i : text.size()));
}

}  // namespace engine::utf8
