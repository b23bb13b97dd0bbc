// The skill record reader: an accepted record, written again in the form SaveSkills writes,
// reads the same; a refused one never claims to be four fields when it is not.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/save_store_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bool malformed = false;
    const auto record = game::ReadSkillRecord(text, &malformed);
    const auto fields = std::count(text.begin(), text.end(), '_') + 1;
    if ((record || malformed) != (fields == 4)) __builtin_trap();
    if (!record) return 0;
    if (record->name.find('_') != std::string::npos || !std::isfinite(record->castEnd) ||
        !std::isfinite(record->cooldownEnd))
        __builtin_trap();
    const auto again = game::ReadSkillRecord(game::SkillRecordText(*record));
    if (!again || again->name != record->name || again->level != record->level ||
        std::bit_cast<std::uint32_t>(again->castEnd) !=
            std::bit_cast<std::uint32_t>(record->castEnd) ||
        std::bit_cast<std::uint32_t>(again->cooldownEnd) !=
            std::bit_cast<std::uint32_t>(record->cooldownEnd))
        __builtin_trap();
    return 0;
}
