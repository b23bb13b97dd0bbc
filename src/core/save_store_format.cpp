/*
 * Turns vectors and learned skills into delimited text and back. The writers only join the fields,
 * while the readers accept a text only when it has the exact number of parts and each number
 * parses to its end. On failure a reader gives up the whole value and never returns a partly
 * filled one.
 */
#include "core/save_store_format.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

#include "platform/number_text.h"

namespace game {

namespace {

bool ParseFinite(std::string_view part, float& out) {
    if (part.empty()) return false;
    const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
    // All three tests are needed: from_chars stops quietly at the first character it cannot use,
    // so "1.5x" would pass as 1.5, and it also accepts "inf" and "nan".
    return ec == std::errc() && ptr == part.data() + part.size() && std::isfinite(out);
}

}  // namespace

std::string Vector3Text(const engine::Vector3& value) {
    return engine::FloatText(value.x) + "," + engine::FloatText(value.y) + "," +
           engine::FloatText(value.z);
}

engine::Vector3 ReadVector3Text(std::string_view text) {
    float v[3];
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = text.find(',', start);
        const bool last = i == 2;
        // The first two parts end at a comma, the last one at the end of the text.
        if (last != (comma == std::string_view::npos)) return engine::Vector3::zero;
        const std::size_t end = last ? text.size() : comma;
        if (!ParseFinite(text.substr(start, end - start), v[i])) return engine::Vector3::zero;
        start = end + 1;
    }
    return {v[0], v[1], v[2]};
}

std::string SkillRecordText(const SkillRecord& r) {
    return r.name + "_" + std::to_string(r.level) + "_" + engine::FloatText(r.castEnd) + "_" +
           engine::FloatText(r.cooldownEnd);
}

std::optional<SkillRecord> ReadSkillRecord(std::string_view text, bool* malformed) {
    if (malformed) *malformed = false;
    std::vector<std::string_view> parts;
    for (std::string_view rest = text;;) {
        const std::size_t cut = rest.find('_');
        parts.push_back(rest.substr(0, cut));
        if (cut == std::string_view::npos || parts.size() > 4) break;
        rest.remove_prefix(cut + 1);
    }
    // The loop stops at a fifth part, which is enough to refuse the text. A name with "_" ends
    // here: "Ice_Claw_2_0_0" splits into five parts.
    if (parts.size() != 4) return std::nullopt;
    SkillRecord r;
    r.name = std::string(parts[0]);
    const std::string_view level = parts[1];
    const auto [end, ec] = std::from_chars(level.data(), level.data() + level.size(), r.level);
    if (ec != std::errc() || end != level.data() + level.size() ||
        !ParseFinite(parts[2], r.castEnd) || !ParseFinite(parts[3], r.cooldownEnd)) {
        if (malformed) *malformed = true;
        return std::nullopt;
    }
    return r;
}

}  // namespace game
