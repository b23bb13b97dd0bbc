#pragma once

#include <algorithm>
#include <cstdint>

namespace game {

// A skill number that grows with the skill's level: the base value at level 1 plus a bonus for
// each level above it.
struct LevelBasedInt {
    int baseValue = 0;
    int bonusPerLevel = 0;

    int Get(int level) const { return baseValue + bonusPerLevel * std::max(level - 1, 0); }
};

struct LevelBasedLong {
    std::int64_t baseValue = 0;
    std::int64_t bonusPerLevel = 0;

    std::int64_t Get(int level) const {
        return baseValue + bonusPerLevel * static_cast<std::int64_t>(std::max(level - 1, 0));
    }
};

// Not clamped below level 1: level 0 gives the base minus one bonus.
struct LevelBasedFloat {
    float baseValue = 0.0f;
    float bonusPerLevel = 0.0f;

    float Get(int level) const { return baseValue + bonusPerLevel * static_cast<float>(level - 1); }
};

}  // namespace game
