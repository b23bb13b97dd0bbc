#pragma once

#include <cmath>
#include <string>

#include "core/rpg/scriptable_item.h"
#include "core/skills/scriptable_skill.h"
#include "core/skills/skill.h"

namespace game::skill_view {

// Whether the catalogue holds the record's definition: the panels skip a record it lacks (an
// unbuilt catalogue, a renamed asset) instead of letting the lookup throw.
inline bool Known(const Skill& skill) {
    return ScriptableSkill::dict().count(skill.name) > 0;
}
inline bool KnownItem(const std::string& itemName) {
    return ScriptableItem::dict().count(itemName) > 0;
}

// Remaining over total cooldown; 0 for a skill without cooldown.
inline float CooldownFill(const Skill& skill) {
    const float total = skill.cooldown();
    if (!(total > 0)) return 0.0f;
    const float fill = skill.CooldownRemaining() / total;
    return std::isfinite(fill) ? fill : 0.0f;
}

// Seconds as a whole number (halves away from zero).
inline std::string WholeSeconds(float seconds) {
    if (!std::isfinite(seconds)) return "0";
    return std::to_string(std::lround(seconds));
}

}  // namespace game::skill_view
