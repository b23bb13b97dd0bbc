/*
 * Rolls item drops from named tables and hands the result to the world or to the bag. A kill or a
 * quest reward selects a table name, ProcessDrop tests the table's chance against luck,
 * RollDropTable picks one entry by weight, and CreateDroppedItem chooses the delivery. The two
 * deliveries serve as each other's fallback: a drop without a model goes to the bag, and what the
 * bag refuses goes to the world. Advertisement and daily rewards bypass the tables and end in
 * Grant, which uses only the inventory. Awake has to run before the first roll, because it fills
 * the tables.
 */
#include "items/item_drop_system.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "core/audio_manager.h"
#include "core/player.h"
#include "creatures/spawn_manager.h"
#include "items/dropped_item_pickup.h"
#include "items/enhanced_inventory.h"
#include "items/item_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/number_text.h"
#include "platform/random.h"

namespace game {
using engine::FloatText;
using engine::PositionText;
namespace {

using engine::Debug;

// An entry is item id, weight, minimum and maximum quantity. Weights are relative and need not add
// up to 1: those of NormalEnemy sum to 0.9, so item 1001 comes up in 0.4 / 0.9, about 44 percent,
// of the rolls that pass the chance test. The names must match the strings in GetDropTableName and
// ProcessQuestReward.
std::vector<std::shared_ptr<DropTable>> BuiltInTables() {
    auto table = [](std::string name, float chance, std::vector<DropEntry> entries) {
        return std::make_shared<DropTable>(std::move(name), chance, std::move(entries));
    };
    return {
        table("NormalEnemy", 0.3f, {{1001, 0.4f, 1, 2}, {1011, 0.3f, 1, 1}, {1021, 0.2f, 1, 3}}),
        table("EliteEnemy", 0.6f, {{1002, 0.3f, 1, 2}, {1012, 0.25f, 1, 1}, {2003, 0.15f, 1, 1}}),
        table("Boss", 1.0f,
              {{1003, 0.4f, 1, 3}, {1013, 0.3f, 1, 2}, {2001, 0.2f, 1, 1}, {2002, 0.2f, 1, 1}}),
        table("QuestReward", 1.0f,
              {{1001, 0.3f, 2, 5}, {1011, 0.25f, 1, 3}, {2001, 0.1f, 1, 1}, {2002, 0.1f, 1, 1}}),
    };
}

}  // namespace

// ---------------------------------------------------------------- set-up

void ItemDropSystem::Awake() {
    // A second instance removes itself and returns at once; going on would let it take over
    // Instance and set up tables and a container of its own.
    if (ItemDropSystem* first = Instance.get(); first && first != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    InitializeDropTables();
    InitializeDroppedItemsContainer();
}

void ItemDropSystem::InitializeDropTables() {
    // Replaces the whole list, so a later call also discards tables that came in through
    // AddDropTable.
    dropTables = BuiltInTables();
    ValidateDropTables();
}

void ItemDropSystem::InitializeDroppedItemsContainer() {
    // A container assigned beforehand is kept, and a repeated call does not create a second one.
    if (droppedItemsContainer) return;
    engine::GameObject* container = engine::GameObject::Create("DroppedItems");
    engine::DontDestroyOnLoad(container);
    droppedItemsContainer = container;
}

void ItemDropSystem::ValidateDropTables() {
    // The check only reports. A table with an unknown id stays in use, and RollDropTable tests the
    // id again when it is picked. ItemManager must have set its Instance by now, or the check is
    // skipped with a warning.
    const ItemManager* db = ItemManager::Instance.get();
    if (!db) {
        Debug::LogWarning("ItemDropSystem: ItemManager.Instance 为空，无法验证掉落表");
        return;
    }
    bool allValid = true;
    for (const auto& table : dropTables) {
        if (!table) continue;
        for (const DropEntry& e : table->dropEntries) {
            if (db->ItemExists(e.itemId)) continue;
            allValid = false;
            Debug::LogWarning(
                fmt::format("ItemDropSystem: 掉落表 '{0}' 中包含无效的道具ID: {1}，该道具未在 "
                            "ItemManager 中注册",
                            table->tableName, e.itemId));
        }
    }
    if (allValid) {
        Debug::Log(
            fmt::format("ItemDropSystem: 所有掉落表验证通过，共 {0} 个掉落表", dropTables.size()));
    }
}

// ---------------------------------------------------------------- tables

std::string ItemDropSystem::GetDropTableName(AnimalLevel animalLevel) {
    switch (animalLevel) {
        case AnimalLevel::Boss:
            return "Boss";
        case AnimalLevel::Elite:
            return "EliteEnemy";
        // Levels other than Boss and Elite share this table, so a newly added level drops like an
        // ordinary enemy until it gets its own case.
        default:
            return "NormalEnemy";
    }
}

std::shared_ptr<DropTable> ItemDropSystem::GetDropTable(const std::string& tableName) const {
    for (const auto& table : dropTables) {
        if (table && table->tableName == tableName) return table;
    }
    return nullptr;
}

void ItemDropSystem::AddDropTable(const std::shared_ptr<DropTable>& dropTable) {
    // The first table with a name wins, so a duplicate is ignored. To replace a built-in table,
    // remove it first and then add the new one.
    if (!dropTable || GetDropTable(dropTable->tableName)) return;
    dropTables.push_back(dropTable);
}

void ItemDropSystem::RemoveDropTable(std::string tableName) {
    std::erase_if(dropTables, [&](const std::shared_ptr<DropTable>& t) {
        // Null slots do not match and stay in the list, which is why the loops over it test for
        // null.
        return t && t->tableName == tableName;
    });
}

// ---------------------------------------------------------------- rolls

void ItemDropSystem::HandleEnemyDrop(AnimalLevel animalLevel, const engine::Vector3& dropPosition) {
    ProcessDrop(GetDropTableName(animalLevel), dropPosition);
}

void ItemDropSystem::ProcessQuestReward(const engine::Vector3& position) {
    ProcessDrop("QuestReward", position);
}

// With the default fields and a player at level 10 this gives 1.0 + 0.01 * 10 + 0.5 = 1.6. Without
// a player the level part is left out.
float ItemDropSystem::CalculateLuckModifier() const {
    float luck = baseLuckModifier;
    if (const Player* player = Player::Instance.get())
        luck += playerLevelBonus * static_cast<float>(player->CurrentLevel);
    return luck + extraLuckBonus;
}

void ItemDropSystem::ProcessDrop(const std::string& dropTableName,
                                 const engine::Vector3& dropPosition) {
    // The shared pointer keeps the table alive during the events below, even if a listener removes
    // it from the list.
    std::shared_ptr<DropTable> table = GetDropTable(dropTableName);
    if (!table) {
        Debug::LogWarning("未找到掉落表: " + dropTableName);
        return;
    }
    const float luck = CalculateLuckModifier();
    // Luck multiplies the chance: at 1.6 the 0.3 of NormalEnemy becomes 0.48. A product of 1 or
    // more cannot fail, so Boss and QuestReward pass whenever luck is at least 1.
    if (engine::Random::Range(0.0f, 1.0f) > luck * table->dropChance) {
        OnDropRolled.Raise(*table, nullptr);
        return;
    }
    std::shared_ptr<GameItem> item = RollDropTable(table.get(), luck);
    // Raised before delivery, and also with a null item when the chosen entry could not be
    // produced. An unknown table name returns earlier and raises nothing.
    OnDropRolled.Raise(*table, item);
    if (!item) return;
    Debug::Log("掉落物: " + item->itemName);
    CreateDroppedItem(item, dropPosition);
}

std::shared_ptr<GameItem> ItemDropSystem::RollDropTable(const DropTable* dropTable,
                                                        float luckModifier) {
    if (!dropTable || dropTable->dropEntries.empty()) return nullptr;
    // Luck scales all weights alike, so it cancels out here and does not favour rare entries; its
    // effect is in the chance test of ProcessDrop.
    float total = 0.0f;
    for (const DropEntry& e : dropTable->dropEntries)
        total += e.dropRate * luckModifier;
    const float r = engine::Random::Range(0.0f, total);
    float sum = 0.0f;
    for (const DropEntry& e : dropTable->dropEntries) {
        sum += e.dropRate * luckModifier;
        // The first entry whose running sum reaches r is taken. For NormalEnemy at luck 1.6 the
        // sums are 0.64, 1.12 and 1.44, so r = 0.8 passes over 1001 and picks 1011. The sums
        // repeat the additions that made total, so the last entry catches an r equal to total.
        if (sum < r) continue;
        const ItemManager* db = ItemManager::Instance.get();
        if (!db) return nullptr;
        if (!db->ItemExists(e.itemId)) {
            Debug::LogWarning(
                fmt::format("ItemDropSystem: 尝试掉落无效的道具ID: {0}，跳过该掉落", e.itemId));
            // The roll ends without an item; another entry is not tried in its place.
            return nullptr;
        }
        // Both ends included; the upper end must not overflow the exclusive bound.
        const int upper =
            e.maxQuantity < std::numeric_limits<int>::max() ? e.maxQuantity + 1 : e.maxQuantity;
        const int quantity = engine::Random::Range(e.minQuantity, upper);
        if (quantity <= 0) {
            // A table added at run time with an empty range would otherwise read as a full bag.
            Debug::LogWarning(
                fmt::format("ItemDropSystem: 掉落数量无效 (ID: {0}, 数量: {1})，跳过该掉落",
                            e.itemId, quantity));
            return nullptr;
        }
        std::shared_ptr<GameItem> item = db->CreateItemInstance(e.itemId, quantity);
        if (!item) {
            Debug::LogWarning(
                fmt::format("ItemDropSystem: 无法创建道具实例 (ID: {0})，跳过该掉落", e.itemId));
        }
        return item;
    }
    return nullptr;
}

// ---------------------------------------------------------------- delivery

bool ItemDropSystem::CanDropToWorld() const {
    // Asks for the shared default model, not the item's own. Create3DDroppedItem therefore finds a
    // model for whatever is sent there after this test, and the two delivery methods cannot keep
    // calling each other.
    return enable3DDroppedItems && defaultDroppedItemPrefab;
}

void ItemDropSystem::CreateDroppedItem(const std::shared_ptr<GameItem>& item,
                                       const engine::Vector3& position) {
    if (!item) return;
    // The world is chosen only if the feature is on, the item asks for it and a model exists. An
    // item that does not ask can still end up there when the bag is full.
    if (enable3DDroppedItems && item->use3DDroppedItem &&
        (item->droppedItemPrefab || defaultDroppedItemPrefab)) {
        Create3DDroppedItem(item, position);
    } else {
        AddItemDirectlyToInventory(item, position);
    }
}

void ItemDropSystem::Create3DDroppedItem(const std::shared_ptr<GameItem>& item,
                                         const engine::Vector3& position) {
    if (!item) return;
    // The item's own model goes before the default one.
    engine::GameObject* model = item->droppedItemPrefab.get();
    if (!model) model = defaultDroppedItemPrefab.get();
    if (!model) {
        Debug::LogWarning("无法创建3D掉落物：" + item->itemName +
                          " 没有配置掉落物模型，道具将直接放入背包");
        AddItemDirectlyToInventory(item, position);
        return;
    }
    engine::GameObject* container = droppedItemsContainer.get();
    engine::GameObject* instance =
        engine::Instantiate(model, position, engine::Quaternion::identity,
                            container ? container->transform() : nullptr);
    if (!instance) return;
    DroppedItemPickup* pickup = instance->GetComponent<DroppedItemPickup>();
    // The model need not carry the pickup component; it is added when absent, so a plain model
    // works as well.
    if (!pickup) pickup = instance->AddComponent<DroppedItemPickup>();
    pickup->Initialize(item, item->quantity, position);
    OnItemDropped.Raise(item, position);
    Debug::Log(fmt::format("创建3D掉落物: {0} x{1} at {2}", item->itemName, item->quantity,
                           PositionText(position)));
}

void ItemDropSystem::AddItemDirectlyToInventory(const std::shared_ptr<GameItem>& item,
                                                const engine::Vector3& position) {
    EnhancedInventory* inv = EnhancedInventory::Instance.get();
    if (!item || !inv) return;
    const int offered = item->quantity;
    // AddItem returns how many were taken, which may be fewer than offered.
    const int added = inv->AddItem(item, offered);
    if (added <= 0) {
        Debug::Log("背包已满，无法拾取道具");
        // Nothing was stored, so the untouched item goes to the world whole, and there is no
        // banner for it.
        if (CanDropToWorld()) {
            Debug::Log("背包已满，创建3D掉落物到地面");
            Create3DDroppedItem(item, position);
        }
        return;
    }
    // What the inventory did not take lies in the world when it can, as its own copy.
    std::shared_ptr<GameItem> rest;
    // With 5 offered and 3 taken, rest becomes a copy of 2 and the item is set to 3, so the banner
    // and event below speak of the stored part only.
    if (added < offered) {
        rest = item->Clone();
        rest->quantity = offered - added;
        item->quantity = added;
    }
    ShowDropNotification(item, added);
    OnItemDropped.Raise(item, position);
    if (AudioManager* audio = AudioManager::main.get()) audio->PlaySound("ItemDrop");
    Debug::Log(fmt::format("掉落道具: {0} x{1}", item->itemName, added));
    if (!rest) return;
    // Create3DDroppedItem raises OnItemDropped for the rest, so a split drop is reported as two
    // parts whose quantities add up to the original.
    if (CanDropToWorld()) {
        Create3DDroppedItem(rest, position);
    } else {
        Debug::Log(fmt::format("背包已满，{0} x{1} 未能放入", rest->itemName, rest->quantity));
    }
}

void ItemDropSystem::ShowDropNotification(const std::shared_ptr<GameItem>& item, int quantity) {
    SpawnManager* spawner = SpawnManager::Instance.get();
    if (!spawner || !item) return;
    std::string text = "+" + item->itemName;
    // A single item reads as "+name"; from two on the count follows, as in "+name x3".
    if (quantity > 1) text += fmt::format(" x{0}", quantity);
    spawner->SpawnItemDropTipEffect(text, item->icon);
}

// ---------------------------------------------------------------- grants

const std::vector<int>& ItemDropSystem::AdRewardItems() {
    static const std::vector<int> kItems{1002, 1012, 2001, 2002, 2003};
    return kItems;
}

std::pair<int, int> ItemDropSystem::DailyRewardFor(int day) {
    static constexpr std::pair<int, int> kGifts[7] = {{2001, 1}, {1001, 3}, {1011, 2}, {1021, 5},
                                                      {1002, 2}, {2003, 1}, {1012, 3}};
    // Day 7 gives remainder 0 and the first gift, day 8 gives 1 and three of item 1001. Day -1
    // gives -1, which would index before the array, so it gets the one-item gift instead; day -7
    // gives 0 and reads the table normally.
    const int remainder = day % 7;  // takes the sign of the day, as the table expects
    if (remainder < 0) return {1001, 1};
    return kGifts[remainder];
}

// The item must not be null, since the log lines read its name. Unlike a drop, the part that does
// not fit is not placed in the world; it is only logged, with what naming the kind of grant.
void ItemDropSystem::Grant(const std::shared_ptr<GameItem>& item, int quantity,
                           const engine::Vector3& position, const char* what) {
    EnhancedInventory* inv = EnhancedInventory::Instance.get();
    if (!inv) return;
    const int added = inv->AddItem(item, quantity);
    if (added <= 0) {
        // Nothing was given, so nothing is announced.
        Debug::LogWarning(fmt::format("ItemDropSystem: 背包已满，{0}未能发放: {1} x{2}", what,
                                      item->itemName, quantity));
        return;
    }
    if (added < quantity) {
        Debug::LogWarning(fmt::format("ItemDropSystem: 背包空间不足，{0}只发放了 {1}/{2}: {3}",
                                      what, added, quantity, item->itemName));
        // Brings the item in line with what was stored before listeners receive it.
        item->quantity = added;
    }
    ShowDropNotification(item, added);
    OnItemDropped.Raise(item, position);
}

void ItemDropSystem::ProcessAdReward(const engine::Vector3& position) {
    const ItemManager* db = ItemManager::Instance.get();
    // The inventory is checked first, so no instance is created that Grant would have to discard.
    if (!db || !EnhancedInventory::Instance) return;
    const std::vector<int>& ids = AdRewardItems();
    // The upper bound is exclusive, so the list size can be passed as it is.
    int id = ids[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(ids.size())))];
    if (!db->ItemExists(id)) {
        Debug::LogWarning(fmt::format("ItemDropSystem: 广告奖励道具ID无效: {0}，使用默认道具", id));
        // The fallback id is not looked up again; the null test after CreateItemInstance covers
        // the case that it is unknown too.
        id = 1002;
    }
    std::shared_ptr<GameItem> item = db->CreateItemInstance(id, 1);
    if (!item) {
        Debug::LogWarning(fmt::format("ItemDropSystem: 无法创建广告奖励道具实例 (ID: {0})", id));
        return;
    }
    Grant(item, 1, position, "广告奖励");
}

void ItemDropSystem::ProcessDailyReward(int day, const engine::Vector3& position) {
    const ItemManager* db = ItemManager::Instance.get();
    if (!db || !EnhancedInventory::Instance) return;
    // Both values are local copies, so the fallback below can overwrite them without touching the
    // gift table.
    auto [id, quantity] = DailyRewardFor(day);
    if (!db->ItemExists(id)) {
        Debug::LogWarning(fmt::format("ItemDropSystem: 每日奖励道具ID无效: {0}，使用默认道具", id));
        id = 1001;
        quantity = 1;
    }
    std::shared_ptr<GameItem> item = db->CreateItemInstance(id, quantity);
    if (!item) {
        Debug::LogWarning(fmt::format("ItemDropSystem: 无法创建每日奖励道具实例 (ID: {0})", id));
        return;
    }
    Grant(item, quantity, position, "每日奖励");
}

}  // namespace game
