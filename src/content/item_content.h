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

// The start scene's item services: one object kept across loads, with the children
// "ItemManager" then "EnhancedInventory", so the database is complete before the inventory
// loads its save.
void BuildItemServices();

// The boost service of a map's game scene.
void AddBuffManager();

}  // namespace content
