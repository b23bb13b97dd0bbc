/*
 * Builds items from per-type defaults scaled by quality, carries out their effects when they are
 * used, and converts the enumerations to and from text. The constructor fills the defaults and
 * then scales them; Use checks the diet, applies the effect and spends a unit. Effects reach the
 * live player, its animal or the buff manager where these exist, while coins, and experience or
 * boosts without their usual target, go through SaveStore. The code here changes a stack's
 * quantity but neither removes an empty stack from a bag nor raises inventory events, so that
 * stays with whoever holds the stack.
 */
#include "items/game_item.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/player.h"
#include "core/player_survival_system.h"
#include "core/save_store.h"
#include "core/skills/skills.h"
#include "items/buff_manager.h"
#include "platform/animal/stats.h"
#include "platform/log.h"
#include "platform/math.h"
#include "progression/creature_codex.h"
#include "progression/daily_quest_system.h"
#include "screens/start_scene_ui.h"

namespace game {
namespace {

struct TypeName {
    ItemType type;
    std::string_view name;
};
// Searched in both directions, by value and by name. A new item type needs a row here and a larger
// array size; without a row its name comes out empty and its text does not parse.
constexpr std::array<TypeName, 27> kTypeNames{{
    {ItemType::None, "None"},
    {ItemType::Consumable, "Consumable"},
    {ItemType::ExpPotion, "ExpPotion"},
    {ItemType::CoinBag, "CoinBag"},
    {ItemType::HealthPotion, "HealthPotion"},
    {ItemType::ManaPotion, "ManaPotion"},
    {ItemType::Food, "Food"},
    {ItemType::Drink, "Drink"},
    {ItemType::Functional, "Functional"},
    {ItemType::DoubleExpCard, "DoubleExpCard"},
    {ItemType::CoinBoostCard, "CoinBoostCard"},
    {ItemType::SkillResetCard, "SkillResetCard"},
    {ItemType::SpeedBoostCard, "SpeedBoostCard"},
    {ItemType::AttackBoostCard, "AttackBoostCard"},
    {ItemType::Collectible, "Collectible"},
    {ItemType::RareGem, "RareGem"},
    {ItemType::Trophy, "Trophy"},
    {ItemType::AchievementBadge, "AchievementBadge"},
    {ItemType::Material, "Material"},
    {ItemType::CommonOre, "CommonOre"},
    {ItemType::RareOre, "RareOre"},
    {ItemType::Crystal, "Crystal"},
    {ItemType::Essence, "Essence"},
    {ItemType::Equipment, "Equipment"},
    {ItemType::Weapon, "Weapon"},
    {ItemType::Armor, "Armor"},
    {ItemType::Accessory, "Accessory"},
}};

// The position is the enumeration value: ParseItemQualityName casts the index straight back, so
// the order must match ItemQuality.
constexpr std::array<std::string_view, 5> kQualityNames{"Common", "Uncommon", "Rare", "Epic",
                                                        "Legendary"};

// Makes any quality usable as an index into a five-entry table: 3 stays 3, while -1 or 7 becomes
// 0, the Common entry.
int QualityIndex(ItemQuality q) {
    const int i = static_cast<int>(q);
    return (i >= 1 && i <= 4) ? i : 0;
}

// f x price in single precision, rounded to the nearest whole coin with halves to even.
int ScalePrice(float factor, int price) {
    // A Rare Drink (factor 1.5) shows the halves: the sell price 25 becomes 37.5 and then 38, the
    // gem price 3 becomes 4.5 and then 4.
    return engine::Mathf::RoundToInt(factor * static_cast<float>(price));
}

// Heals the player's animal through its "Health" stat, which caps the value at its maximum;
// nothing without the animal's stats.
void HealThroughHealth(const Player& player, float amount) {
    if (!player.mStats) return;
    if (engine::Stat* health = player.mStats->Stat_Get("Health")) health->Modify(amount);
}

}  // namespace

std::string_view ItemTypeName(ItemType type) {
    for (const auto& t : kTypeNames) {
        if (t.type == type) return t.name;
    }
    return {};
}

// Unlike QualityFactor and GetQualityColor, which treat an out-of-range number as Common, this
// returns empty text, so a bad value stays visible.
std::string_view ItemQualityName(ItemQuality quality) {
    const int i = static_cast<int>(quality);
    return (i >= 0 && i <= 4) ? kQualityNames[static_cast<std::size_t>(i)] : std::string_view();
}

// Needs an exact, case-sensitive match. The text "None" is found and gives ItemType::None, whereas
// unknown text gives nullopt, so callers can tell the two apart.
std::optional<ItemType> ParseItemTypeName(std::string_view name) {
    for (const auto& t : kTypeNames) {
        if (t.name == name) return t.type;
    }
    return std::nullopt;
}

std::optional<ItemQuality> ParseItemQualityName(std::string_view name) {
    for (std::size_t i = 0; i < kQualityNames.size(); ++i) {
        if (kQualityNames[i] == name) return static_cast<ItemQuality>(i);
    }
    return std::nullopt;
}

// Has no table of its own: it asks ItemEffectTypeName for the name of each number from 0 to 13 and
// compares. An effect numbered above 13 is not found until the bound is raised.
std::optional<ItemEffectType> ParseItemEffectTypeName(std::string_view name) {
    for (int i = 0; i <= 13; ++i) {
        const auto t = static_cast<ItemEffectType>(i);
        if (ItemEffectTypeName(t) == name) return t;
    }
    return std::nullopt;
}

float QualityFactor(ItemQuality quality) {
    static constexpr std::array<float, 5> kFactors{1.0f, 1.2f, 1.5f, 2.0f, 3.0f};
    return kFactors[static_cast<std::size_t>(QualityIndex(quality))];
}

// ---------------------------------------------------------------- construction

GameItem::GameItem(int itemId, std::string name, ItemType type, ItemQuality itemQuality)
    : id(itemId), itemName(std::move(name)), itemType(type), quality(itemQuality) {
    // A new item holds no units, and Use refuses it until a quantity is set.
    quantity = 0;
    SetDefaultValues();
}

// Types with a row below get their effect, value, duration and prices overwritten, so calling this
// again gives the same result. Types without a row keep what they have, and the scaling at the end
// then works on those current values.
void GameItem::SetDefaultValues() {
    struct Defaults {
        ItemEffectType effect;
        float value;
        float duration;
        int buy, sell, gem;
    };
    // Stays empty for types without a row, which is how the block after the switch knows to leave
    // their fields alone.
    std::optional<Defaults> d;
    switch (itemType) {
        case ItemType::ExpPotion:
            d = Defaults{ItemEffectType::AddExp, 100, 0, 150, 50, 6};
            break;
        case ItemType::CoinBag:
            d = Defaults{ItemEffectType::AddCoins, 200, 0, 0, 0, 10};
            break;
        case ItemType::HealthPotion:
            d = Defaults{ItemEffectType::AddHealth, 50, 0, 120, 40, 5};
            break;
        case ItemType::Food:
            d = Defaults{ItemEffectType::AddHunger, 20, 0, 100, 30, 4};
            break;
        case ItemType::Drink:
            d = Defaults{ItemEffectType::AddThirst, 25, 0, 80, 25, 3};
            break;
        case ItemType::DoubleExpCard:
            d = Defaults{ItemEffectType::BoostExpMultiplier, 2, 300, 600, 200, 20};
            break;
        case ItemType::CoinBoostCard:
            d = Defaults{ItemEffectType::BoostCoinMultiplier, 2, 300, 600, 200, 20};
            break;
        case ItemType::SkillResetCard:
            d = Defaults{ItemEffectType::ResetSkillCooldown, 1, 0, 400, 130, 15};
            break;
        default:
            break;
    }
    if (d) {
        effectType = d->effect;
        effectValue = d->value;
        duration = d->duration;
        buyPrice = d->buy;
        sellPrice = d->sell;
        gemPrice = d->gem;
        isConsumable = true;
        // Food and drink start open to every diet; a narrower set has to be assigned after this
        // has run.
        if (itemType == ItemType::Food || itemType == ItemType::Drink) {
            allowedDiets = DietType::All;
        }
    }
    ApplyQualityModifiers();
}

// Multiplies in place, so it must run once per set of base values; a second run would scale the
// scaled numbers. An Epic HealthPotion (factor 2) goes from value 50 and prices 120, 40 and 5 to
// value 100 and prices 240, 80 and 10. The duration is not scaled.
void GameItem::ApplyQualityModifiers() {
    const float f = QualityFactor(quality);
    effectValue = f * effectValue;
    buyPrice = ScalePrice(f, buyPrice);
    sellPrice = ScalePrice(f, sellPrice);
    gemPrice = ScalePrice(f, gemPrice);
}

// ---------------------------------------------------------------- use

bool GameItem::Use() {
    // Each refusal returns before the effect, so a false result means nothing was applied and no
    // unit was spent.
    if (!isUsable || quantity <= 0) return false;
    if (!CanPlayerUseDiet()) {
        engine::Debug::Log("Diet restriction: " + itemName + " cannot be used by this animal");
        return false;
    }
    // The effect runs while the unit is still counted, so an override of ApplyEffect sees the
    // quantity from before the use. Items that are not consumable keep their quantity and can be
    // used again.
    ApplyEffect();
    if (isConsumable) quantity -= 1;
    return true;
}

void GameItem::ApplyEffect() {
    engine::Debug::Log("=========ApplyEffect===============");
    Player* player = Player::Instance.get();
    switch (effectType) {
        case ItemEffectType::AddCoins:
            // Coins belong to the stored profile, so this works without a live player. An Uncommon
            // CoinBag gives 1.2 x 200 = 240.
            SaveStore::AddGameCoins(engine::Mathf::RoundToInt(effectValue));
            break;
        case ItemEffectType::AddExp:
            if (player) {
                player->AddLevelExp(effectValue);
            } else {
                AddExpWhenPlayerIsNull(effectValue);
            }
            break;
        case ItemEffectType::AddHealth:
            if (player) HealThroughHealth(*player, effectValue);
            break;
        case ItemEffectType::BoostExpMultiplier:
        case ItemEffectType::BoostCoinMultiplier:
        case ItemEffectType::BoostSpeed:
        case ItemEffectType::BoostAttack:
            // A timed boost goes to the buff manager when there is one. Without a manager, or with
            // a duration of zero or less, the effect is handed to SaveStore instead.
            if (BuffManager* buffs = BuffManager::Instance.get(); buffs && duration > 0.0f) {
                buffs->AddBuff(effectType, GetBuffName(effectType), GetBuffDescription(effectType),
                               duration);
            } else {
                SaveStore::SetItemEffect(effectType, duration);
            }
            break;
        case ItemEffectType::ResetSkillCooldown:
            if (PlayerSkills* skills = player ? player->mSkill.get() : nullptr) {
                // Iterates by reference so that the reset reaches the player's own skills and not
                // copies.
                for (Skill& skill : skills->skills)
                    skill.cooldownEnd = 0.0f;
            }
            break;
        case ItemEffectType::AddHunger:
            if (player && player->survivalSystem) player->survivalSystem->Feed(effectValue);
            // Quest progress is counted separately from feeding, so it advances even when there is
            // no player or survival system.
            if (DailyQuestSystem* d = DailyQuestSystem::Instance.get())
                d->AddProgress(DailyQuestType::Eat, 1);
            break;
        case ItemEffectType::AddThirst:
            if (player && player->survivalSystem) player->survivalSystem->Drink(effectValue);
            break;
        case ItemEffectType::AddHungerAndThirst:
            if (player && player->survivalSystem) {
                player->survivalSystem->Feed(effectValue);
                // The value counts fully as food and half as drink: 20 feeds 20 and quenches 10.
                player->survivalSystem->Drink(0.5f * effectValue);
            }
            if (DailyQuestSystem* d = DailyQuestSystem::Instance.get())
                d->AddProgress(DailyQuestType::Eat, 1);
            break;
        // These effects do nothing here, and with no default branch neither does a number outside
        // the enumeration.
        case ItemEffectType::None:
        case ItemEffectType::AddMana:
        case ItemEffectType::UnlockFeature:
            break;
    }
}

// ---------------------------------------------------------------- diet

bool GameItem::DietAllows(DietType allowed, DietType player) {
    // An unrestricted item or a player of diet All passes at once; otherwise one shared bit is
    // enough. An item for Carnivore and Omnivore has 1 | 4 = 5: an Omnivore gives 5 & 4 = 4 and
    // may use it, a Herbivore gives 5 & 2 = 0 and may not.
    if (allowed == DietType::None || allowed == DietType::All) return true;
    if (player == DietType::All) return true;
    return (allowed & player) != DietType::None;
}

bool GameItem::CanPlayerUseDiet() const {
    // Repeats the first test of DietAllows so that unrestricted items skip the codex lookup.
    if (allowedDiets == DietType::None || allowedDiets == DietType::All) return true;
    return DietAllows(allowedDiets, GetPlayerDietType());
}

// Looks up the animal's class name in the codex. A missing player, name, codex or entry gives All,
// which DietAllows accepts, so absent data does not block an item.
DietType GameItem::GetPlayerDietType() {
    const Player* player = Player::Instance.get();
    if (!player || player->className.empty()) return DietType::All;
    const CreatureCodex* codex = CreatureCodex::Instance.get();
    const auto entry = codex ? codex->GetAnimalData(player->className) : nullptr;
    return entry ? ParseDietType(entry->dietType) : DietType::All;
}

// The spelling must match exactly, including the space in "Filter Feeder"; other text counts as
// All and so lifts the restriction.
DietType GameItem::ParseDietType(std::string_view dietString) {
    if (dietString == "Carnivore") return DietType::Carnivore;
    if (dietString == "Herbivore") return DietType::Herbivore;
    if (dietString == "Omnivore") return DietType::Omnivore;
    if (dietString == "Filter Feeder") return DietType::FilterFeeder;
    if (dietString == "Nectar") return DietType::Nectar;
    return DietType::All;
}

void GameItem::AddExpWhenPlayerIsNull(float value) {
    int level = SaveStore::PlayerLevel();
    // At level 50 the added experience is dropped and nothing is stored.
    if (level >= 50) return;
    float exp = SaveStore::PlayerCurrentExp() + value;
    while (level < 50 && exp >= SaveStore::MaxExp()) {
        // Read before the new level is stored, because MaxExp may answer for the stored level.
        // With requirements of 100, 150 and 200, a total of 300 passes two levels and leaves 50.
        // Reaching level 50 ends the loop, and what is left is stored as it is.
        const float requirement = SaveStore::MaxExp();
        level += 1;
        SaveStore::SetPlayerLevel(level);
        exp -= requirement;
    }
    // Stored before the card is refreshed, since ExperienceTextString takes no arguments and
    // cannot get the new amount from here.
    SaveStore::SetPlayerCurrentExp(exp);
    if (auto* card = engine::FindObjectOfType<PlayerInfoUI>()) {
        const float max = SaveStore::MaxExp();
        // Each widget of the card may be absent on its own, and a requirement of zero shows an
        // empty bar instead of dividing by it.
        if (engine::ProgressBar* bar = card->experienceBar.get())
            bar->SetFillAmount(max > 0.0f ? exp / max : 0.0f);
        if (engine::Text* t = card->experienceText.get())
            t->text = SaveStore::ExperienceTextString();
        if (engine::Text* t = card->levelText.get()) t->text = std::to_string(level);
    }
}

// ---------------------------------------------------------------- texts, quantities, colour

std::string GameItem::GetBuffName(ItemEffectType effectType) {
    switch (effectType) {
        case ItemEffectType::BoostExpMultiplier:
            return "双倍经验";
        case ItemEffectType::BoostCoinMultiplier:
            return "双倍金币";
        case ItemEffectType::BoostSpeed:
            return "速度加成";
        case ItemEffectType::BoostAttack:
            return "攻击加成";
        // Effects without a display text fall back to their enumeration name, while
        // GetBuffDescription returns empty text for them.
        default:
            return std::string(ItemEffectTypeName(effectType));
    }
}

std::string GameItem::GetBuffDescription(ItemEffectType effectType) {
    switch (effectType) {
        case ItemEffectType::BoostExpMultiplier:
            return "经验获取翻倍";
        case ItemEffectType::BoostCoinMultiplier:
            return "金币获取翻倍";
        case ItemEffectType::BoostSpeed:
            return "移动速度提升";
        case ItemEffectType::BoostAttack:
            return "攻击力提升";
        default:
            return {};
    }
}

// Fills the stack up to maxStack and returns what fitted, so the caller has to place the rest: 95
// of 99 plus 10 takes 4 and leaves 6. The amount must not be negative, as that would lower the
// quantity. An item that does not stack accepts nothing even when empty, so its quantity has to be
// set directly.
int GameItem::AddQuantity(int amount) {
    if (!isStackable) return 0;
    const int added = std::min(amount, maxStack - quantity);
    quantity += added;
    return added;
}

// Returns the units really taken, so a caller can go on to another stack: asking 5 from a stack of
// 3 returns 3 and leaves it empty. The amount must not be negative.
int GameItem::RemoveQuantity(int amount) {
    const int removed = std::min(amount, quantity);
    quantity -= removed;
    return removed;
}

engine::Color GameItem::GetQualityColor() const {
    static constexpr std::array<engine::Color, 5> kColors{
        engine::Color(0.6f, 0.6f, 0.6f, 1.0f), engine::Color(0.3f, 0.7f, 0.3f, 1.0f),
        engine::Color(0.2f, 0.4f, 0.8f, 1.0f), engine::Color(0.5f, 0.2f, 0.7f, 1.0f),
        engine::Color(0.9f, 0.5f, 0.1f, 1.0f)};
    return kColors[static_cast<std::size_t>(QualityIndex(quality))];
}

// Copies as a plain GameItem, so a derived class has to override this to keep its own fields and
// behaviour.
std::shared_ptr<GameItem> GameItem::Clone() const {
    return std::make_shared<GameItem>(*this);
}

}  // namespace game
