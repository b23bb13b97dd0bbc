/*
 * Builds the item database and answers lookups from it. Awake claims the shared Instance and fills
 * the database, either from item assets or from a built-in list when loading is switched off or
 * finds nothing. Three containers share the same template objects: itemDatabase_ finds them by id,
 * order_ fixes the walking order, and itemTemplates is the public list. Queries hand out templates
 * as pointers to const, while CreateItemInstance and the random drop return clones the caller may
 * change. Lookups find nothing until InitializeItemDatabase has run.
 */
#include "items/item_manager.h"

#include <fmt/format.h>

#include "items/scriptable_game_item.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/resources.h"

namespace game {
namespace {

// A template from an asset; a stack limit below one (an asset built in code) becomes one.
std::shared_ptr<GameItem> FromAsset(const ScriptableGameItem& asset) {
    auto item = asset.CreateInstance(1);
    if (item->maxStack <= 0) {
        engine::Debug::LogWarning(
            fmt::format("ItemManager: item {0} ({1}) has maxStack {2}, read as 1", item->id,
                        item->itemName, item->maxStack));
        item->maxStack = 1;
    }
    return item;
}

}  // namespace

// The first manager to wake keeps the Instance slot. A later one destroys its own game object, and
// the return stops it from taking the slot over or loading a second database.
void ItemManager::Awake() {
    if (ItemManager* first = Instance.get(); first && first != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    InitializeItemDatabase();
}

// Both containers are changed together or not at all: emplace leaves an existing id untouched, so
// the first template with an id wins and order_ never holds an id twice. The item must not be
// null, because its id is read at once.
bool ItemManager::Index(const std::shared_ptr<GameItem>& item) {
    if (!itemDatabase_.emplace(item->id, item).second) return false;
    order_.push_back(item);
    return true;
}

void ItemManager::InitializeItemDatabase() {
    itemDatabase_.clear();
    order_.clear();
    if (loadFromResources) {
        LoadItemsFromResources();
    } else {
        // CreateDefaultItems fills only itemTemplates, so the list has to be indexed afterwards or
        // no id lookup would find the items.
        CreateDefaultItems();
        for (const auto& t : itemTemplates)
            Index(t);
    }
    engine::Debug::Log(fmt::format("ItemManager: 已加载 {0} 个道具模板", order_.size()));
}

// Works through three sources and stops at the first that yields an item: the two subfolders, then
// resourcesPath itself, then the built-in list. The count holds accepted items, not assets seen.
void ItemManager::LoadItemsFromResources() {
    int count = 0;
    for (const char* sub : {"Consumables", "Functional"}) {
        for (const auto& asset :
             engine::Resources::LoadAll<ScriptableGameItem>(resourcesPath + "/" + sub)) {
            if (!asset) continue;
            auto item = FromAsset(*asset);
            // Index would refuse a repeated id as well; testing first allows a warning that names
            // the skipped item. Consumables is read first, so its item wins over one with the same
            // id in Functional.
            if (itemDatabase_.count(item->id)) {
                engine::Debug::LogWarning(fmt::format("ItemManager: 道具ID {0} ({1}) 重复，已跳过",
                                                      item->id, item->itemName));
                continue;
            }
            Index(item);
            itemTemplates.push_back(item);
            ++count;
        }
    }
    if (count == 0) {
        for (const auto& asset : engine::Resources::LoadAll<ScriptableGameItem>(resourcesPath)) {
            if (!asset) continue;
            auto item = FromAsset(*asset);
            // A repeated id is dropped without a warning here, and stays out of itemTemplates too.
            if (!Index(item)) continue;
            itemTemplates.push_back(item);
            ++count;
        }
    }
    if (count > 0) {
        engine::Debug::Log(fmt::format("ItemManager: 从Resources文件夹成功加载 {0} 个道具", count));
        return;
    }
    engine::Debug::LogWarning("ItemManager: 未从 Resources/" + resourcesPath +
                              " 加载到任何道具资源，将使用代码创建默认道具");
    // This clears itemTemplates before refilling it, so the built-in items replace the list rather
    // than extend it.
    CreateDefaultItems();
    for (const auto& t : itemTemplates)
        Index(t);
}

std::shared_ptr<GameItem> ItemManager::CreateItem(int id, std::string name, ItemType type,
                                                  ItemQuality quality, std::string description,
                                                  float effectValue, ItemEffectType effectType,
                                                  int buyPrice, int sellPrice, int gemPrice,
                                                  float duration, DietType allowedDiets) {
    auto item = std::make_shared<GameItem>(id, std::move(name), type, quality);
    item->description = std::move(description);
    item->effectType = effectType;
    item->buyPrice = buyPrice;
    item->sellPrice = sellPrice;
    item->gemPrice = gemPrice;
    item->effectValue = effectValue;
    item->duration = duration;
    item->allowedDiets = allowedDiets;
    // These types are limited to one per stack whatever the constructor set. The blue gem 3001
    // meets this rule and the next one; iron ore 4001 meets only the next, so it keeps its
    // stacking settings but cannot be used.
    if (type == ItemType::RareGem || type == ItemType::Trophy ||
        type == ItemType::AchievementBadge) {
        item->isStackable = false;
        item->maxStack = 1;
    }
    if (effectType == ItemEffectType::None) {
        item->isUsable = false;
        item->isConsumable = false;
    }
    return item;
}

// The numbers after the effect type are, in order, buy price, sell price, gem price and duration,
// with the diets last. Foods therefore pass a duration of 0 just to reach the diet argument, and
// entries that leave the diet out, such as Water Drop, get DietType::All.
void ItemManager::CreateDefaultItems() {
    using T = ItemType;
    using Q = ItemQuality;
    using E = ItemEffectType;
    using D = DietType;
    // Diets are flags joined with |, so one value can admit several. Grilled Fish adds
    // FilterFeeder to this set and so lists carnivores, omnivores and filter feeders.
    const D meat = D::Carnivore | D::Omnivore;
    const D plants = D::Herbivore | D::Omnivore;
    const D sweet = D::Herbivore | D::Omnivore | D::Nectar;
    itemTemplates.clear();
    auto add = [this](std::shared_ptr<GameItem> item) { itemTemplates.push_back(std::move(item)); };
    // clang-format off
    add(CreateItem(1001, "小型经验药水", T::ExpPotion, Q::Common, "使用后获得100点经验值", 100, E::AddExp, 150, 50, 6));
    add(CreateItem(1002, "中型经验药水", T::ExpPotion, Q::Uncommon, "使用后获得250点经验值", 250, E::AddExp, 400, 130, 15));
    add(CreateItem(1003, "大型经验药水", T::ExpPotion, Q::Rare, "使用后获得500点经验值", 500, E::AddExp, 800, 260, 30));
    add(CreateItem(1011, "小金币袋", T::CoinBag, Q::Common, "使用后获得200金币", 200, E::AddCoins, 0, 0, 10));
    add(CreateItem(1012, "中金币袋", T::CoinBag, Q::Uncommon, "使用后获得500金币", 500, E::AddCoins, 0, 0, 20));
    add(CreateItem(1013, "大金币袋", T::CoinBag, Q::Rare, "使用后获得1000金币", 1000, E::AddCoins, 0, 0, 60));
    add(CreateItem(1021, "治疗药水", T::HealthPotion, Q::Common, "使用后恢复50点生命值", 50, E::AddHealth, 120, 40, 5));
    add(CreateItem(1031, "Raw Meat", T::Food, Q::Common, "Uncooked raw meat, restores a small amount of hunger", 20, E::AddHunger, 100, 30, 4, 0, meat));
    add(CreateItem(1032, "Cooked Meat", T::Food, Q::Uncommon, "Delicious grilled steak, restores a large amount of hunger", 50, E::AddHunger, 200, 60, 8, 0, meat));
    add(CreateItem(1033, "Berry", T::Food, Q::Common, "Freshly picked wild berries, restores a small amount of hunger", 15, E::AddHunger, 80, 25, 3, 0, sweet));
    add(CreateItem(1041, "Water Drop", T::Drink, Q::Common, "A refreshing water drop, restores a small amount of thirst", 25, E::AddThirst, 80, 25, 3));
    add(CreateItem(1042, "Water Bottle", T::Drink, Q::Uncommon, "A leather water canteen filled with water, restores a large amount of thirst", 60, E::AddThirst, 200, 60, 8));
    add(CreateItem(1051, "Grilled Fish", T::Food, Q::Rare, "Grilled fresh fish, restores both hunger and thirst", 40, E::AddHungerAndThirst, 300, 100, 12, 0, meat | D::FilterFeeder));
    // List order, not id order, decides what queries return first: 1051 comes before 1034 here and
    // therefore in order_ as well.
    add(CreateItem(1034, "Fresh Grass", T::Food, Q::Common, "A bundle of fresh green grass, restores a large amount of hunger", 45, E::AddHunger, 100, 30, 4, 0, plants));
    add(CreateItem(1035, "Fruit Salad", T::Food, Q::Uncommon, "A colorful mix of fresh fruits, restores hunger and thirst", 35, E::AddHungerAndThirst, 180, 55, 7, 0, sweet));
    add(CreateItem(1036, "Plankton", T::Food, Q::Common, "Glowing microscopic plankton, a filter feeder's delight", 30, E::AddHunger, 100, 30, 4, 0, D::Omnivore | D::FilterFeeder));
    add(CreateItem(1037, "Nectar", T::Food, Q::Uncommon, "Sweet golden nectar from exotic flowers, restores hunger and thirst", 20, E::AddHungerAndThirst, 120, 40, 5, 0, D::Herbivore | D::Nectar));
    // For boosts the effect value is a factor and the duration is in seconds: 2 for 300 is double
    // experience for five minutes. The speed card's 1.5 for 180 is 50% more speed for three
    // minutes.
    add(CreateItem(2001, "双倍经验卡", T::DoubleExpCard, Q::Rare, "5分钟内获得双倍经验", 2, E::BoostExpMultiplier, 600, 200, 20, 300));
    add(CreateItem(2002, "金币加成卡", T::CoinBoostCard, Q::Rare, "5分钟内获得双倍金币", 2, E::BoostCoinMultiplier, 600, 200, 20, 300));
    add(CreateItem(2003, "技能重置卡", T::SkillResetCard, Q::Uncommon, "立即重置所有技能冷却时间", 1, E::ResetSkillCooldown, 400, 130, 15));
    add(CreateItem(2004, "速度加成卡", T::SpeedBoostCard, Q::Uncommon, "3分钟内移动速度提升50%", 1.5f, E::BoostSpeed, 350, 110, 12, 180));
    add(CreateItem(3001, "蓝色宝石", T::RareGem, Q::Rare, "美丽的蓝色宝石，具有收藏价值", 0, E::None, 1500, 500, 50));
    add(CreateItem(3002, "红色宝石", T::RareGem, Q::Epic, "稀有的红色宝石，价值连城", 0, E::None, 3000, 1000, 100));
    add(CreateItem(3003, "传奇徽章", T::AchievementBadge, Q::Legendary, "传说中的成就徽章", 0, E::None, 6000, 2000, 200));
    add(CreateItem(4001, "铁矿石", T::CommonOre, Q::Common, "常见的铁矿石，可用于合成", 0, E::None, 50, 15, 0));
    add(CreateItem(4002, "银矿石", T::RareOre, Q::Uncommon, "稀有的银矿石，合成材料", 0, E::None, 200, 60, 8));
    add(CreateItem(4003, "金矿石", T::RareOre, Q::Rare, "珍贵的金矿石，高级合成材料", 0, E::None, 600, 200, 20));
    add(CreateItem(4011, "魔法水晶", T::Crystal, Q::Epic, "蕴含魔法能量的水晶", 0, E::None, 1500, 500, 50));
    // clang-format on
}

// ---------------------------------------------------------------- queries

std::shared_ptr<const GameItem> ItemManager::GetItemTemplate(int itemId) const {
    auto it = itemDatabase_.find(itemId);
    if (it == itemDatabase_.end()) {
        engine::Debug::LogWarning(fmt::format("ItemManager: 未找到ID为 {0} 的道具模板", itemId));
        return nullptr;
    }
    return it->second;
}

// The clone keeps the shared template unchanged when the caller edits its item. The quantity is
// stored as passed, without a check against maxStack, so callers must choose a sensible one.
std::shared_ptr<GameItem> ItemManager::CreateItemInstance(int itemId, int quantity) const {
    auto t = GetItemTemplate(itemId);
    if (!t) return nullptr;
    auto copy = t->Clone();
    copy->quantity = quantity;
    return copy;
}

// Walks order_ instead of the hash map, whose iteration order is unspecified, so results come out
// in a repeatable order. The vector is new but points to the shared templates; it is empty when
// nothing matches.
template <class Pred>
std::vector<std::shared_ptr<const GameItem>> ItemManager::Where(Pred pred) const {
    std::vector<std::shared_ptr<const GameItem>> out;
    for (const auto& t : order_) {
        if (pred(*t)) out.push_back(t);
    }
    return out;
}

std::vector<std::shared_ptr<const GameItem>> ItemManager::GetItemsByType(ItemType itemType) const {
    return Where([&](const GameItem& i) { return i.itemType == itemType; });
}
std::vector<std::shared_ptr<const GameItem>> ItemManager::GetItemsByQuality(
    ItemQuality quality) const {
    return Where([&](const GameItem& i) { return i.quality == quality; });
}
std::vector<std::shared_ptr<const GameItem>> ItemManager::GetDroppableItems() const {
    return Where([](const GameItem& i) { return i.canDrop; });
}
std::vector<std::shared_ptr<const GameItem>> ItemManager::GetBuyableItems() const {
    return Where([](const GameItem& i) { return i.canBuy; });
}
std::vector<std::shared_ptr<const GameItem>> ItemManager::GetCraftableItems() const {
    return Where([](const GameItem& i) { return i.canCraft; });
}

std::shared_ptr<GameItem> ItemManager::GetRandomDropItem(float luckModifier) const {
    const auto droppable = GetDroppableItems();
    if (droppable.empty()) return nullptr;
    float total = 0.0f;
    for (const auto& t : droppable)
        total += t->dropRate * luckModifier;
    const float r = engine::Random::Range(0.0f, total);
    float sum = 0.0f;
    // Adds the same products in the same order as the total, so the last sum matches it and a roll
    // equal to the total still finds a template.
    for (const auto& t : droppable) {
        sum += t->dropRate * luckModifier;
        if (sum >= r) return CreateItemInstance(t->id, 1);
    }
    return nullptr;
}

std::vector<int> ItemManager::GetAllItemIds() const {
    std::vector<int> ids;
    ids.reserve(order_.size());
    for (const auto& t : order_)
        ids.push_back(t->id);
    return ids;
}

// Unlike GetItemTemplate, this logs no warning for an unknown id, which suits a plain check.
bool ItemManager::ItemExists(int itemId) const {
    return itemDatabase_.count(itemId) != 0;
}

// A null item or a known id changes nothing. An accepted object is shared, not copied, and its id
// must stay fixed afterwards because the index is keyed by it.
void ItemManager::AddItemTemplate(const std::shared_ptr<GameItem>& item) {
    if (!item || !Index(item)) return;
    itemTemplates.push_back(item);
}

// Erases the id from all three containers to keep them in step. Clones and template pointers
// already handed out stay valid through their own shared ownership.
void ItemManager::RemoveItemTemplate(int itemId) {
    if (!itemDatabase_.erase(itemId)) return;
    std::erase_if(order_, [&](const auto& t) { return t->id == itemId; });
    // The null test is needed because itemTemplates is public and could hold an empty entry, while
    // order_ gets its entries through Index.
    std::erase_if(itemTemplates, [&](const auto& t) { return t && t->id == itemId; });
}

}  // namespace game
