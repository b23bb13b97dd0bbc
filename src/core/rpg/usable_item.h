#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/rpg/scriptable_item.h"
#include "platform/assets.h"
#include "platform/math.h"

namespace game {

class PlayerInventory;
class PlayerEquipment;

enum class Usability : std::uint8_t { Usable = 0, Cooldown = 1, Empty = 2, Never = 3 };

// A kit item that can be used from the inventory or from an equipment slot. The game has no
// concrete kind of it; content that wants usable items derives from it.
class UsableItem : public ScriptableItem {
  public:
    UsableItem() {
        maxStack = 1;
        sellable = true;
    }

    bool keepUsingWhileButtonDown = false;
    std::shared_ptr<engine::AudioClip> successfulUseSound;
    std::shared_ptr<engine::AudioClip> failedUseSound;
    std::shared_ptr<engine::AudioClip> emptySound;
    float cooldown = 0.0f;
    bool shoulderLookAtWhileHolding = false;

    // The base tooltip with "{COOLDOWN}" filled (shortest float text).
    std::string ToolTip() const override;

    virtual Usability CanUse(PlayerInventory& inventory, int inventoryIndex) = 0;
    virtual Usability CanUse(PlayerEquipment& equipment, int equipmentIndex,
                             const engine::Vector3& lookAt) = 0;
    virtual void Use(PlayerInventory& inventory, int inventoryIndex) = 0;
    virtual void Use(PlayerEquipment& equipment, int equipmentIndex,
                     const engine::Vector3& lookAt) = 0;
    virtual void OnUsed(PlayerInventory& /*inventory*/) {}
    virtual void OnUsed(PlayerEquipment& /*equipment*/, const engine::Vector3& /*lookAt*/) {}
};

}  // namespace game
