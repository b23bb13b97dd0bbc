#pragma once

#include "platform/game_object.h"
#include "platform/object.h"

namespace content {

// Marks the one persistent object that carries the item services; a second copy (the start
// scene built again) removes itself before its services wake.
class ItemServicesHolder : public engine::Script {
  public:
    static constexpr int kExecutionOrder = -1000;
    static inline engine::Ref<ItemServicesHolder> Instance;
    void Awake() override;
};

// The world model that drops use when an item has none of its own.
inline constexpr const char* kDefaultDroppedItemTemplate = "Items/DroppedItem";

// The start scene's item services: one object "GameSystemManager" kept across loads, built
// whole before anything on it wakes: the children "ItemManager", "EnhancedInventory" and a
// configured "ItemDropSystem" wake first, in that order (the database is complete before the
// inventory loads its save), then the bootstrap adopts them and adds the other services.
void BuildItemServices();

// The boost service of a map's game scene.
void AddBuffManager();

}  // namespace content
