#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/math.h"

// The save store's stored texts, kept free of the engine so the readers can be fuzzed alone.
namespace game {

// "x,y,z", each the float's shortest text with ".".
std::string Vector3Text(const engine::Vector3& value);
// Three finite numbers joined by ","; anything else (empty, two parts, a part that is not a
// number, a number that is not finite) reads as the zero vector.
engine::Vector3 ReadVector3Text(std::string_view text);

// A learned skill's record: name, level, the game times its cast and its cooldown end.
struct SkillRecord {
    std::string name;
    int level = 0;
    float castEnd = 0.0f;
    float cooldownEnd = 0.0f;
};

// name_level_castEnd_cooldownEnd.
std::string SkillRecordText(const SkillRecord& record);
// Nothing for a text that does not split at "_" into exactly four fields (`malformed` false),
// or whose level is not a whole number or whose timers are not finite numbers (`malformed`
// true).
std::optional<SkillRecord> ReadSkillRecord(std::string_view text, bool* malformed = nullptr);

}  // namespace game
