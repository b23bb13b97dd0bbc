/*
 * Turns an item definition into runtime stacks, checks its authoring data and builds the texts
 * shown for it. The asset itself is never changed: every method is const, and each stack is a
 * separate GameItem that starts from the definition's values. The full description is assembled
 * from the effect and diet descriptions, and parts that carry no information are left out.
 */
#include "items/scriptable_game_item.h"

#include <array>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/number_text.h"

namespace game {
using engine::FloatText;

// Copies field by field, so a field added to both classes also needs a line here or new stacks
// keep GameItem's default. The count is taken as given: it is not clamped to maxStack, and zero or
// a negative number passes through.
std::shared_ptr<GameItem> ScriptableGameItem::CreateInstance(int count) const {
    auto item = std::make_shared<GameItem>();
    item->id = id;
    item->itemName = itemName;
    item->description = description;
    item->itemType = itemType;
    item->quality = quality;
    item->icon = icon;
    item->maxStack = maxStack;
    item->isStackable = isStackable;
    item->isUsable = isUsable;
    item->isConsumable = isConsumable;
    item->cooldown = cooldown;
    item->effectType = effectType;
    item->effectValue = effectValue;
    item->duration = duration;
    item->buyPrice = buyPrice;
    item->sellPrice = sellPrice;
    item->gemPrice = gemPrice;
    item->canDrop = canDrop;
    item->canBuy = canBuy;
    item->canCraft = canCraft;
    item->dropRate = dropRate;
    item->droppedItemPrefab = droppedItemPrefab;
    item->use3DDroppedItem = use3DDroppedItem;
    item->allowedDiets = allowedDiets;
    item->useSound = useSound;
    item->pickupSound = pickupSound;
    item->quantity = count;
    return item;
}

// Stops at the first error, so one call reports at most one. The id is checked before the name
// because the missing-name message identifies the item by its id.
bool ScriptableGameItem::ValidateConfiguration() const {
    if (id <= 0) {
        engine::Debug::LogError("道具 " + itemName + " 的ID必须大于0");
        return false;
    }
    if (itemName.empty()) {
        engine::Debug::LogError(fmt::format("道具ID {0} 缺少名称", id));
        return false;
    }
    // maxStack matters just for stackable items; a non-stackable one passes with any value.
    if (isStackable && maxStack <= 0) {
        engine::Debug::LogError("道具 " + itemName + " 可堆叠但最大堆叠数量为0");
        return false;
    }
    if (canCraft) {
        // A craftable item without materials gets a warning but still counts as valid.
        if (craftingMaterials.empty()) {
            engine::Debug::LogWarning("道具 " + itemName + " 标记为可合成但没有设置合成材料");
        } else if (!materialQuantities.empty() &&
                   craftingMaterials.size() != materialQuantities.size()) {
            // An empty quantity list is accepted. Otherwise the lengths must agree: three
            // materials with two quantities fail, three with none pass.
            engine::Debug::LogError("道具 " + itemName + " 的合成材料数量与材料数组长度不匹配");
            return false;
        }
    }
    return true;
}

engine::Color ScriptableGameItem::GetQualityColor() const {
    switch (quality) {
        case ItemQuality::Uncommon:
            return {0.0f, 1.0f, 0.0f, 1.0f};
        case ItemQuality::Rare:
            return {0.0f, 0.0f, 1.0f, 1.0f};
        case ItemQuality::Epic:
            return {0.6f, 0.2f, 0.8f, 1.0f};
        case ItemQuality::Legendary:
            return {1.0f, 0.5f, 0.0f, 1.0f};
        // Common and any value not listed above come out white.
        default:
            return {1.0f, 1.0f, 1.0f, 1.0f};
    }
}

std::string ScriptableGameItem::GetEffectDescription() const {
    const std::string v = FloatText(effectValue);
    switch (effectType) {
        case ItemEffectType::AddCoins:
            return "获得 " + v + " 金币";
        case ItemEffectType::AddExp:
            return "获得 " + v + " 经验值";
        case ItemEffectType::AddHealth:
            return "恢复 " + v + " 生命值";
        case ItemEffectType::AddMana:
            return "恢复 " + v + " 法力值";
        case ItemEffectType::BoostExpMultiplier:
            return "经验获得提升至 " + v + "倍";
        case ItemEffectType::BoostCoinMultiplier:
            return "金币获得提升至 " + v + "倍";
        case ItemEffectType::ResetSkillCooldown:
            return "重置所有技能冷却时间";
        case ItemEffectType::BoostSpeed:
            // The value is a multiplier, shown here as the gain over 1: 1.5 gives (1.5 - 1) * 100
            // = 50 percent. The experience and coin boosts above print the multiplier itself.
            return "移动速度提升 " + FloatText((effectValue - 1.0f) * 100.0f) + "%";
        case ItemEffectType::BoostAttack:
            return "攻击力提升 " + FloatText((effectValue - 1.0f) * 100.0f) + "%";
        case ItemEffectType::UnlockFeature:
            return "解锁特殊功能";
        case ItemEffectType::AddHunger:
            return "恢复 " + v + " 饥饿值";
        case ItemEffectType::AddThirst:
            return "恢复 " + v + " 口渴值";
        case ItemEffectType::AddHungerAndThirst:
            // Thirst is restored at half the hunger value: 20 reads as 20 hunger and 10 thirst.
            return "恢复 " + v + " 饥饿值和 " + FloatText(0.5f * effectValue) + " 口渴值";
        case ItemEffectType::None:
            break;
    }
    // Reached for None and for any value without a case.
    return "未知效果";
}

// Tests each diet's bit in turn, so names come out in table order whatever the mask: Nectar with
// Carnivore gives "Carnivore, Nectar". An empty mask gives an empty string.
std::string ScriptableGameItem::GetDietDescription() const {
    static constexpr std::array<std::pair<DietType, std::string_view>, 5> kNames{{
        {DietType::Carnivore, "Carnivore"},
        {DietType::Herbivore, "Herbivore"},
        {DietType::Omnivore, "Omnivore"},
        {DietType::FilterFeeder, "Filter Feeder"},
        {DietType::Nectar, "Nectar"},
    }};
    std::string out;
    for (const auto& [bit, name] : kNames) {
        if ((allowedDiets & bit) == DietType::None) continue;
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

// Appends a line for each property that is set. An item with description "Tea", no effect, no
// duration, a cooldown and all diets gets just the cooldown line after "Tea".
std::string ScriptableGameItem::GetFullDescription() const {
    std::string out = description;
    if (effectType != ItemEffectType::None) out += "\n\nEffect: " + GetEffectDescription();
    if (duration > 0.0f) out += "\nDuration: " + FloatText(duration) + "s";
    if (cooldown > 0.0f) out += "\nCooldown: " + FloatText(cooldown) + "s";
    // All means no restriction worth listing, and None would leave a label with nothing after it.
    if (allowedDiets != DietType::None && allowedDiets != DietType::All) {
        out += "\nDiet: " + GetDietDescription();
    }
    return out;
}

}  // namespace game
