// The two language readers: the key-value table's lines and the language source assets. What
// they accept has the shape the lookups rely on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/x_localization.h"
#include "fuzz_engine.h"
#include "platform/localization.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::GameEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // Table lines: one entry at most per line, keys cut before the first separator.
    const auto entries = game::XLocalization::ReadTable(text);
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (entries.size() > lines) __builtin_trap();
    for (const auto& [key, value] : entries) {
        if (key.find('\n') != std::string::npos || key.find(" = ") != std::string::npos)
            __builtin_trap();
    }

    // A language source: refused as a whole with one error, or every term has one text per
    // language, and every language is found by its own name.
    const auto source = std::dynamic_pointer_cast<engine::LanguageSource>(
        fuzz_support::ReadAsset("Languages/Fuzz", text));
    if (!source) return 0;
    if (source->languages.empty()) __builtin_trap();
    for (std::size_t i = 0; i < source->languages.size(); ++i) {
        const auto& info = source->languages[i];
        if (info.Name.empty() || source->GetLanguageIndex(info.Name) != static_cast<int>(i))
            __builtin_trap();
    }
    std::string out;
    for (const auto& [term, texts] : source->terms) {
        if (term.empty() || texts.size() != source->languages.size()) __builtin_trap();
        for (const auto& info : source->languages) {
            if (source->TryGetTranslation(term, info.Name, out) != !out.empty()) __builtin_trap();
        }
    }
    return 0;
}
