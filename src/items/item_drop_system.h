#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/animal_types.h"
#include "items/drop_table.h"
#include "items/game_item.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace game {

// Decides what a killed creature leaves behind and delivers it: as a world pickup (items that
// ask for one, or drops that do not fit) or straight into the inventory. Also grants quest,
// advertisement and day-gift items.
class ItemDropSystem : public engine::Script {
  public:
    static inline engine::Ref<ItemDropSystem> Instance;

    float baseLuckModifier = 1.0f;
    float playerLevelBonus = 0.01f;
    float extraLuckBonus = 0.5f;
    std::vector<std::shared_ptr<DropTable>> dropTables;
    bool enable3DDroppedItems = true;
    // World model for items that have none of their own (a template).
    engine::Ref<engine::GameObject> defaultDroppedItemPrefab;
    // Parent of every world pickup; made ("DroppedItems", kept across loads) when not set.
    engine::Ref<engine::GameObject> droppedItemsContainer;

    // A drop became a world pickup or entered the inventory.
    static inline engine::StaticEvent<const std::shared_ptr<GameItem>&, const engine::Vector3&>
        OnItemDropped;
    // Raised by a world pickup when the player picks it up.
    static inline engine::StaticEvent<const std::shared_ptr<GameItem>&, const engine::Vector3&>
        OnItemPickedUp;

    // A chance test made on a drop table, with the item it produced (null: none). Raised for
    // the host's report, which counts what no other event carries.
    static inline engine::StaticEvent<const DropTable&, const std::shared_ptr<GameItem>&>
        OnDropRolled;

    void Awake() override;

    void InitializeDropTables();
    void InitializeDroppedItemsContainer();
    void ValidateDropTables();

    void HandleEnemyDrop(AnimalLevel animalLevel, const engine::Vector3& dropPosition);
    static std::string GetDropTableName(AnimalLevel animalLevel);
    void ProcessDrop(const std::string& dropTableName, const engine::Vector3& dropPosition);
    std::shared_ptr<DropTable> GetDropTable(const std::string& tableName) const;
    float CalculateLuckModifier() const;
    std::shared_ptr<GameItem> RollDropTable(const DropTable* dropTable, float luckModifier);

    void CreateDroppedItem(const std::shared_ptr<GameItem>& item, const engine::Vector3& position);
    void Create3DDroppedItem(const std::shared_ptr<GameItem>& item,
                             const engine::Vector3& position);
    void AddItemDirectlyToInventory(const std::shared_ptr<GameItem>& item,
                                    const engine::Vector3& position);
    void ShowDropNotification(const std::shared_ptr<GameItem>& item, int quantity);

    void AddDropTable(const std::shared_ptr<DropTable>& dropTable);
    // A copy: the name may be a table's own, and that table is freed while later ones compare.
    void RemoveDropTable(std::string tableName);

    void ProcessQuestReward(const engine::Vector3& position);
    void ProcessAdReward(const engine::Vector3& position);
    void ProcessDailyReward(int day, const engine::Vector3& position);

    // The five advertisement items, and the day gift (item, quantity) for a day number.
    static const std::vector<int>& AdRewardItems();
    static std::pair<int, int> DailyRewardFor(int day);

  private:
    // Whether a drop that does not fit may lie in the world instead.
    bool CanDropToWorld() const;
    // Stores a grant; banner and event only for what fitted.
    void Grant(const std::shared_ptr<GameItem>& item, int quantity, const engine::Vector3& position,
               const char* what);
};

}  // namespace game
