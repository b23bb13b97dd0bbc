#pragma once

#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui/ui_event.h"

namespace content {

struct MapDef;

// Raises onPlayerEnter when the player's body enters the trigger on this object (the event
// that coin objects are bound to).
class PlayerEnterTrigger : public engine::Script {
  public:
    engine::UIEvent<> onPlayerEnter;
    void OnTriggerEnter(engine::Collider* other) override;
};

// The world side of items: the "DroppedItemConfig" asset type, the world model of dropped
// items "Items/DroppedItem" with its drop and pickup effects ("Effects/ItemDropEffect",
// "Effects/ItemPickupEffect"), and the item-use effects "Effect/HealthRestoreEffect" and
// "Effect/ExpGainEffect".
void RegisterItemWorldTemplates();

// The map's coin objects, placed from the player's default start.
void AddItemWorldObjects(const MapDef& map);

}  // namespace content
