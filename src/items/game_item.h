#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "items/item_effect_type.h"
#include "platform/assets.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace game {

// Kinds of item, grouped by hundreds: 1, 100, 200, 300 and 400 name a group, the other values
// are kinds inside it (screens filter by the ranges). Stored numbers: never renumber.
enum class ItemType : std::int32_t {
    None = 0,
    Consumable = 1,
    ExpPotion = 11,
    CoinBag = 12,
    HealthPotion = 13,
    ManaPotion = 14,
    Food = 15,
    Drink = 18,
    Functional = 100,
    DoubleExpCard = 101,
    CoinBoostCard = 102,
    SkillResetCard = 103,
    SpeedBoostCard = 104,
    AttackBoostCard = 105,
    Collectible = 200,
    RareGem = 201,
    Trophy = 202,
    AchievementBadge = 203,
    Material = 300,
    CommonOre = 301,
    RareOre = 302,
    Crystal = 303,
    Essence = 304,
    Equipment = 400,
    Weapon = 401,
    Armor = 402,
    Accessory = 403,
};

enum class ItemQuality : std::int32_t {
    Common = 0,
    Uncommon = 1,
    Rare = 2,
    Epic = 3,
    Legendary = 4,
};

// Diets as bits; an item's allowed set of 0 or 31 lets every diet use it.
enum class DietType : std::int32_t {
    None = 0,
    Carnivore = 1,
    Herbivore = 2,
    Omnivore = 4,
    FilterFeeder = 8,
    Nectar = 16,
    All = 31,
};

constexpr DietType operator|(DietType a, DietType b) {
    return static_cast<DietType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr DietType operator&(DietType a, DietType b) {
    return static_cast<DietType>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}

// Names as written in the enumerations above; empty for a number outside them.
std::string_view ItemTypeName(ItemType type);
std::string_view ItemQualityName(ItemQuality quality);
std::optional<ItemType> ParseItemTypeName(std::string_view name);
std::optional<ItemQuality> ParseItemQualityName(std::string_view name);
std::optional<ItemEffectType> ParseItemEffectTypeName(std::string_view name);

// What per-type defaults are multiplied by: 1, 1.2, 1.5, 2, 3; anything outside 1..4 is Common.
float QualityFactor(ItemQuality quality);

// One item: a template of the item database, or one stack of the inventory. Stacks are always
// their own copies (Clone), so changing one never changes a template.
class GameItem {
  public:
    int id = 0;
    std::string itemName = "Unknown Item";
    std::string description = "No description available.";
    ItemType itemType = ItemType::None;
    ItemQuality quality = ItemQuality::Common;
    std::shared_ptr<engine::Sprite> icon;
    int quantity = 0;
    int maxStack = 99;
    bool isStackable = true;
    bool isUsable = true;
    bool isConsumable = true;
    float cooldown = 0.0f;  // shown in descriptions only
    ItemEffectType effectType = ItemEffectType::None;
    float effectValue = 0.0f;  // amount, or multiplier for boosts
    float duration = 0.0f;     // seconds of a timed boost
    int buyPrice = 0;
    int sellPrice = 0;
    int gemPrice = 0;
    bool canDrop = true;
    bool canBuy = true;
    bool canCraft = false;
    float dropRate = 0.1f;
    engine::Ref<engine::GameObject> droppedItemPrefab;  // world model template
    bool use3DDroppedItem = false;
    DietType allowedDiets = DietType::All;
    std::shared_ptr<engine::AudioClip> useSound;
    std::shared_ptr<engine::AudioClip> pickupSound;

    GameItem() = default;
    // The defaults, then the per-type defaults scaled by the quality factor.
    GameItem(int itemId, std::string name, ItemType type,
             ItemQuality itemQuality = ItemQuality::Common);
    GameItem(const GameItem&) = default;
    GameItem& operator=(const GameItem&) = default;
    virtual ~GameItem() = default;

    void SetDefaultValues();
    void ApplyQualityModifiers();

    // Checks usability, quantity and diet, applies the effect and spends one unit when
    // consumable. Never looks at the cooldown.
    virtual bool Use();
    virtual void ApplyEffect();

    bool CanPlayerUseDiet() const;
    // Whether a player of diet `player` may use an item allowing `allowed`.
    static bool DietAllows(DietType allowed, DietType player);
    static DietType GetPlayerDietType();
    static DietType ParseDietType(std::string_view dietString);
    // Experience for the stored player when no animal exists (the start scene).
    static void AddExpWhenPlayerIsNull(float value);

    static std::string GetBuffName(ItemEffectType effectType);
    static std::string GetBuffDescription(ItemEffectType effectType);

    int AddQuantity(int amount);
    int RemoveQuantity(int amount);
    bool IsEmpty() const { return quantity <= 0; }

    engine::Color GetQualityColor() const;
    // A new record with every field copied, quantity included; references stay shared.
    virtual std::shared_ptr<GameItem> Clone() const;
};

}  // namespace game
