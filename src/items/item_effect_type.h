#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// What using an item does. 5, 6, 8 and 9 are the timed boosts; their names are part of the
// stored boost keys, so neither names nor numbers may change.
enum class ItemEffectType : std::int32_t {
    None = 0,
    AddCoins = 1,
    AddExp = 2,
    AddHealth = 3,
    AddMana = 4,
    BoostExpMultiplier = 5,
    BoostCoinMultiplier = 6,
    ResetSkillCooldown = 7,
    BoostSpeed = 8,
    BoostAttack = 9,
    UnlockFeature = 10,
    AddHunger = 11,
    AddThirst = 12,
    AddHungerAndThirst = 13,
};

// The value's name as written above; empty for a number outside the list.
constexpr std::string_view ItemEffectTypeName(ItemEffectType type) {
    switch (type) {
        case ItemEffectType::None:
            return "None";
        case ItemEffectType::AddCoins:
            return "AddCoins";
        case ItemEffectType::AddExp:
            return "AddExp";
        case ItemEffectType::AddHealth:
            return "AddHealth";
        case ItemEffectType::AddMana:
            return "AddMana";
        case ItemEffectType::BoostExpMultiplier:
            return "BoostExpMultiplier";
        case ItemEffectType::BoostCoinMultiplier:
            return "BoostCoinMultiplier";
        case ItemEffectType::ResetSkillCooldown:
            return "ResetSkillCooldown";
        case ItemEffectType::BoostSpeed:
            return "BoostSpeed";
        case ItemEffectType::BoostAttack:
            return "BoostAttack";
        case ItemEffectType::UnlockFeature:
            return "UnlockFeature";
        case ItemEffectType::AddHunger:
            return "AddHunger";
        case ItemEffectType::AddThirst:
            return "AddThirst";
        case ItemEffectType::AddHungerAndThirst:
            return "AddHungerAndThirst";
    }
    return {};
}

}  // namespace game
