#pragma once

#include <string_view>
#include <vector>

#include "core/rpg/inventory.h"
#include "core/rpg/item_slot.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace game {

// Slots of worn items beside an inventory. Only its kinds (PlayerEquipment) are put on objects.
class Equipment : public engine::Script {
  public:
    // Set in the scene; drops go to it when it is a PlayerInventory.
    engine::Ref<Inventory> inventory;
    std::vector<ItemSlot> slots;

    // The first non-empty slot holding an item of that name, or -1.
    int GetItemIndexByName(std::string_view itemName) const;

    // The kit's equipment gives no bonuses.
    virtual int GetHealthBonus(int /*baseHealth*/) const { return 0; }
    virtual int GetHealthRecoveryBonus() const { return 0; }
    virtual int GetManaBonus(int /*baseMana*/) const { return 0; }
    virtual int GetManaRecoveryBonus() const { return 0; }
    virtual int GetDamageBonus() const { return 0; }
    virtual int GetDefenseBonus() const { return 0; }

  protected:
    Equipment() = default;
    Equipment(const Equipment&) = default;
};

}  // namespace game
