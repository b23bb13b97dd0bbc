#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/rpg/equipment.h"
#include "core/rpg/scriptable_item.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/math.h"
#include "platform/renderer.h"
#include "platform/ui/messages.h"

namespace game {

class UsableItem;

// One equipment slot: the category it takes, where a worn item would show, what it holds
// after a respawn.
struct EquipmentInfo {
    std::string requiredCategory;
    engine::Ref<engine::Transform> location;
    ScriptableItemAndAmount defaultItem{nullptr, 0};
};

// The player's kit equipment: the right-hand item is used while the primary button is held
// with the cursor locked; drag messages move items between inventory and equipment.
class PlayerEquipment : public Equipment, public engine::IMessageReceiver {
  public:
    PlayerEquipment();
    PlayerEquipment(const PlayerEquipment&) = default;

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<EquipmentInfo> slotInfo;
    // Game time until which the last used item cools down.
    double usageEndTime = 0.0;
    // The character's skeleton by bone name, gathered when the component wakes.
    std::map<std::string, engine::Ref<engine::Transform>> skinBones;

    void Awake() override;
    void Update() override;
    // "OnDragAndDrop_InventorySlot_EquipmentSlot" and "OnDragAndDrop_EquipmentSlot_InventorySlot"
    // (int pairs).
    bool ReceiveMessage(std::string_view name, const engine::MessageArgument& argument) override;

    engine::Transform* leftHandLocation() const;
    engine::Transform* rightHandLocation() const;
    int GetEquipmentTypeIndex(std::string_view category) const;

    // The usable item in the slot; null for an empty slot, an index outside the list, or an
    // item that is not usable.
    std::shared_ptr<UsableItem> GetUsableItemOrHands(int index) const;
    // The same for the "RightHand" slot (null without one).
    std::shared_ptr<UsableItem> GetCurrentUsableItemOrHands() const;

    // Null item data does nothing.
    void TryUseItem(const std::shared_ptr<UsableItem>& itemData, int slotIndex);
    void UseItem(int index, const engine::Vector3& lookAt);
    void OnUsedItem(const std::shared_ptr<UsableItem>& itemData, const engine::Vector3& lookAt);

    // Unequips into an empty inventory slot (a full one refuses).
    void SwapInventoryEquip(int inventoryIndex, int equipmentIndex);
    void MergeInventoryEquip(int inventoryIndex, int equipmentIndex);
    void MergeEquipInventory(int equipmentIndex, int inventoryIndex);
    // Drag messages: [inventory index, equipment index] and [equipment index, inventory index].
    void OnDragAndDrop_InventorySlot_EquipmentSlot(std::pair<int, int> slotIndices);
    void OnDragAndDrop_EquipmentSlot_InventorySlot(std::pair<int, int> slotIndices);

    void DropItemAndClearSlot(int index);
    void OnDeath();
    void OnRespawn();

    bool CanReplaceAllBones(const engine::SkinnedMeshRenderer& mesh) const;
    // Points the mesh's bones at the character's bones of the same names.
    void ReplaceAllBones(engine::SkinnedMeshRenderer& mesh) const;
    void RebindAnimators();

    // Equipped items are not shown.
    void RefreshLocation(int index);
    void RefreshLocation(engine::Transform* location, const ItemSlot& slot);

  private:
    engine::Transform* LocationOf(std::string_view category) const;
    bool ValidInventoryEquip(int inventoryIndex, int equipmentIndex) const;
};

}  // namespace game
