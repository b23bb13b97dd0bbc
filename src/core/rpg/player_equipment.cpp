/*
 * Uses the player's right-hand item on mouse input and moves units between the equipment slots and
 * the linked inventory on drag messages. An index found by category in slotInfo also addresses the
 * item in slots, so both lists must keep the same order. Use runs from Update through TryUseItem,
 * which filters the button state, to UseItem, which checks the slot again and then starts the
 * cooldown. Death drops what is worn and respawn refills the slots from their defaults. Awake must
 * run before the bone methods, as it gathers the names they look up.
 */
#include "core/rpg/player_equipment.h"

#include <variant>

#include "core/rpg/catalogue_error.h"
#include "core/rpg/player_inventory.h"
#include "core/rpg/usable_item.h"
#include "core/rpg/utils.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/number_text.h"
#include "platform/time.h"

namespace game {
using engine::FloatText;

namespace {

constexpr std::string_view kRightHand = "RightHand";

}  // namespace

// The order here decides the default indices: LeftHand is 0 and RightHand is 4. Locations and
// default items start out unset.
PlayerEquipment::PlayerEquipment() {
    for (const char* category : {"LeftHand", "Head", "Chest", "Ammo", "RightHand", "Legs", "Feet"})
        slotInfo.push_back(EquipmentInfo{category, {}, {nullptr, 0}});
}

void PlayerEquipment::Awake() {
    for (engine::SkinnedMeshRenderer* mesh :
         gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>()) {
        // Meshes may share bone names; the last bone visited under a name is the one kept. Unset
        // bones are skipped.
        for (const auto& bone : mesh->bones) {
            if (engine::Transform* t = bone.get()) skinBones[t->gameObject()->name()] = t;
        }
    }
    if (engine::Transform* left = leftHandLocation(); left && left->childCount() > 0) {
        engine::Debug::LogWarning(
            gameObject()->name() +
            " PlayerEquipment.leftHandLocation should have no children, otherwise they will be "
            "destroyed.");
    }
    if (engine::Transform* right = rightHandLocation(); right && right->childCount() > 0) {
        engine::Debug::LogWarning(
            gameObject()->name() +
            " PlayerEquipment.rightHandLocation should have no children, otherwise they will be "
            "destroyed.");
    }
}

void PlayerEquipment::Update() {
    for (std::size_t i = 0; i < slots.size(); ++i)
        RefreshLocation(static_cast<int>(i));

    // Four gates come before any slot is looked at: the button is held, the cursor is locked, the
    // pointer is off the interface and at most one touch is active.
    if (!engine::Input::GetMouseButton(0)) return;
    if (engine::Cursor::lockState() != engine::CursorLockMode::Locked) return;
    if (Utils::IsCursorOverUserInterface()) return;
    if (engine::Input::touchCount() > 1) return;

    // The index is needed besides the item, because CanUse and Use are told which slot they act
    // on.
    const int hand = GetEquipmentTypeIndex(kRightHand);
    if (hand == -1) return;
    // A slot naming an item the catalogue lacks is scene data gone wrong: warn, don't crash
    // the frame.
    try {
        TryUseItem(GetCurrentUsableItemOrHands(), hand);
    } catch (const CatalogueError& e) {
        engine::Debug::LogWarning(gameObject()->name() + " PlayerEquipment: " + e.what());
    }
}

// The result tells whether the name is known, not whether anything moved: a known name with an
// argument other than an int pair still returns true.
bool PlayerEquipment::ReceiveMessage(std::string_view name,
                                     const engine::MessageArgument& argument) {
    const bool toEquipment = name == "OnDragAndDrop_InventorySlot_EquipmentSlot";
    if (!toEquipment && name != "OnDragAndDrop_EquipmentSlot_InventorySlot") return false;
    const auto* pair = std::get_if<std::pair<int, int>>(&argument);
    if (!pair) return true;
    // A merge reads maxStack from the catalogue, which throws for an unknown name. That happens
    // before either amount changes, so a caught error leaves both slots as they were.
    try {
        if (toEquipment) {
            OnDragAndDrop_InventorySlot_EquipmentSlot(*pair);
        } else {
            OnDragAndDrop_EquipmentSlot_InventorySlot(*pair);
        }
    } catch (const CatalogueError& e) {
        engine::Debug::LogWarning(gameObject()->name() + " PlayerEquipment: " + e.what());
    }
    return true;
}

// The first entry of the category decides. Null means either that no entry matches or that the
// matching one has no location set.
engine::Transform* PlayerEquipment::LocationOf(std::string_view category) const {
    for (const EquipmentInfo& info : slotInfo) {
        if (info.requiredCategory == category) return info.location.get();
    }
    return nullptr;
}

engine::Transform* PlayerEquipment::leftHandLocation() const {
    return LocationOf("LeftHand");
}

engine::Transform* PlayerEquipment::rightHandLocation() const {
    return LocationOf(kRightHand);
}

// The index is valid for slotInfo only; slots can be shorter, so the methods that take an index
// check it against slots again.
int PlayerEquipment::GetEquipmentTypeIndex(std::string_view category) const {
    for (std::size_t i = 0; i < slotInfo.size(); ++i) {
        if (slotInfo[i].requiredCategory == category) return static_cast<int>(i);
    }
    return -1;
}

std::shared_ptr<UsableItem> PlayerEquipment::GetUsableItemOrHands(int index) const {
    if (index < 0 || index >= static_cast<int>(slots.size())) return nullptr;
    const ItemSlot& slot = slots[static_cast<std::size_t>(index)];
    // The amount is tested before data() is called, since an empty slot can carry a name the
    // catalogue lacks and the lookup would throw.
    if (slot.amount == 0) return nullptr;
    return std::dynamic_pointer_cast<UsableItem>(slot.item.data());
}

std::shared_ptr<UsableItem> PlayerEquipment::GetCurrentUsableItemOrHands() const {
    const int hand = GetEquipmentTypeIndex(kRightHand);
    return hand == -1 ? nullptr : GetUsableItemOrHands(hand);
}

// Update calls this on each frame the button is held. GetMouseButtonDown is true only in the frame
// of the press, so an item without keepUsingWhileButtonDown is tried once per press, and one with
// it is tried every frame.
void PlayerEquipment::TryUseItem(const std::shared_ptr<UsableItem>& itemData, int slotIndex) {
    if (!itemData) return;
    const bool pressedNow = engine::Input::GetMouseButtonDown(0);
    if (!itemData->keepUsingWhileButtonDown && !pressedNow) return;
    const engine::Vector3 lookAt = engine::Vector3::zero;
    const Usability usability = itemData->CanUse(*this, slotIndex, lookAt);
    if (usability == Usability::Empty) {
        // The sound is tied to the press, so holding the button on an empty item does not restart
        // it each frame.
        if (pressedNow && itemData->emptySound) {
            if (engine::AudioSource* source = audioSource.get())
                source->PlayOneShot(itemData->emptySound);
        }
    } else if (usability == Usability::Usable) {
        UseItem(slotIndex, lookAt);
    }
}

void PlayerEquipment::UseItem(int index, const engine::Vector3& lookAt) {
    if (index < 0 || index >= static_cast<int>(slots.size())) return;
    // The item is fetched from the slot again, so a direct caller follows the same rules as
    // TryUseItem. Holding the pointer here also keeps the definition for OnUsedItem when Use
    // empties the slot.
    const std::shared_ptr<UsableItem> itemData = GetUsableItemOrHands(index);
    if (!itemData) return;
    if (itemData->CanUse(*this, index, lookAt) == Usability::Usable) {
        itemData->Use(*this, index, lookAt);
        OnUsedItem(itemData, lookAt);
    } else {
        engine::Debug::LogWarning("UseItem rejected for: " + gameObject()->name() + " item=" +
                                  itemData->name + "@" + FloatText(engine::Time::time()));
    }
}

void PlayerEquipment::OnUsedItem(const std::shared_ptr<UsableItem>& itemData,
                                 const engine::Vector3& lookAt) {
    if (!itemData) return;
    // A use at time 10 with a cooldown of 0.5 gives 10.5. The value is set before OnUsed, so that
    // hook already sees the new end time.
    usageEndTime = static_cast<double>(engine::Time::time()) + itemData->cooldown;
    itemData->OnUsed(*this, lookAt);
}

// The null test stands first because the later terms read the inventory's slots. Callers may
// dereference inventory once this returns true.
bool PlayerEquipment::ValidInventoryEquip(int inventoryIndex, int equipmentIndex) const {
    const Inventory* inv = inventory.get();
    return inv && inventoryIndex >= 0 && inventoryIndex < static_cast<int>(inv->slots.size()) &&
           equipmentIndex >= 0 && equipmentIndex < static_cast<int>(slots.size());
}

void PlayerEquipment::SwapInventoryEquip(int inventoryIndex, int equipmentIndex) {
    if (!ValidInventoryEquip(inventoryIndex, equipmentIndex)) return;
    ItemSlot& inv = inventory->slots[static_cast<std::size_t>(inventoryIndex)];
    if (inv.amount != 0) return;
    // The inventory slot is empty at this point, so the equipment slot ends up empty too, with
    // whatever item name the other one still carried.
    std::swap(inv, slots[static_cast<std::size_t>(equipmentIndex)]);
}

void PlayerEquipment::MergeInventoryEquip(int inventoryIndex, int equipmentIndex) {
    if (!ValidInventoryEquip(inventoryIndex, equipmentIndex)) return;
    ItemSlot& inv = inventory->slots[static_cast<std::size_t>(inventoryIndex)];
    ItemSlot& equip = slots[static_cast<std::size_t>(equipmentIndex)];
    if (inv.amount == 0 || equip.amount == 0 || !(inv.item == equip.item)) return;
    // IncreaseAmount reports what fitted and exactly that is taken from the source, so the total
    // is kept. With a limit of 10, 8 worn and 5 in the inventory, 2 move, leaving 10 and 3.
    inv.DecreaseAmount(equip.IncreaseAmount(inv.amount));
}

void PlayerEquipment::MergeEquipInventory(int equipmentIndex, int inventoryIndex) {
    if (!ValidInventoryEquip(inventoryIndex, equipmentIndex)) return;
    ItemSlot& inv = inventory->slots[static_cast<std::size_t>(inventoryIndex)];
    ItemSlot& equip = slots[static_cast<std::size_t>(equipmentIndex)];
    if (inv.amount == 0 || equip.amount == 0 || !(inv.item == equip.item)) return;
    // The same exchange in the other direction: the inventory stack is filled and the equipment
    // slot keeps what does not fit.
    equip.DecreaseAmount(inv.IncreaseAmount(equip.amount));
}

namespace {
bool SameNonEmpty(const ItemSlot& a, const ItemSlot& b) {
    return a.amount != 0 && b.amount != 0 && a.item == b.item;
}
}  // namespace

void PlayerEquipment::OnDragAndDrop_InventorySlot_EquipmentSlot(std::pair<int, int> slotIndices) {
    const auto [inventoryIndex, equipmentIndex] = slotIndices;
    // The index check must come first, because the comparison reads both slots. Invalid indices
    // fall through to the swap, which rejects them itself.
    if (ValidInventoryEquip(inventoryIndex, equipmentIndex) &&
        SameNonEmpty(inventory->slots[static_cast<std::size_t>(inventoryIndex)],
                     slots[static_cast<std::size_t>(equipmentIndex)])) {
        MergeInventoryEquip(inventoryIndex, equipmentIndex);
    } else {
        SwapInventoryEquip(inventoryIndex, equipmentIndex);
    }
}

void PlayerEquipment::OnDragAndDrop_EquipmentSlot_InventorySlot(std::pair<int, int> slotIndices) {
    // This pair arrives with the equipment index first, the reverse of the other message, while
    // the helpers for validity and swapping take the inventory index first.
    const auto [equipmentIndex, inventoryIndex] = slotIndices;
    if (ValidInventoryEquip(inventoryIndex, equipmentIndex) &&
        SameNonEmpty(inventory->slots[static_cast<std::size_t>(inventoryIndex)],
                     slots[static_cast<std::size_t>(equipmentIndex)])) {
        MergeEquipInventory(equipmentIndex, inventoryIndex);
    } else {
        SwapInventoryEquip(inventoryIndex, equipmentIndex);
    }
}

void PlayerEquipment::DropItemAndClearSlot(int index) {
    if (index < 0 || index >= static_cast<int>(slots.size())) return;
    ItemSlot& slot = slots[static_cast<std::size_t>(index)];
    // Item and amount are copied because slot is a reference and its amount is zeroed before the
    // drop is handed on.
    const Item item = slot.item;
    const int amount = slot.amount;
    slot.amount = 0;
    // A cast of a null pointer gives null, so an unset inventory and one of another kind both end
    // in the warning.
    if (auto* player = dynamic_cast<PlayerInventory*>(inventory.get())) {
        player->DropItem(item, amount);
    } else {
        engine::Debug::LogWarning(gameObject()->name() +
                                  " PlayerEquipment: no PlayerInventory to drop " + item.name);
    }
}

void PlayerEquipment::OnDeath() {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Dropping zeroes the amount and keeps the list's length, so the loop's indices stay
        // valid.
        if (slots[i].amount != 0) DropItemAndClearSlot(static_cast<int>(i));
    }
}

void PlayerEquipment::OnRespawn() {
    // One slot per slot info, however the scene sized the list.
    if (slots.size() < slotInfo.size()) slots.resize(slotInfo.size());
    // Worn items are overwritten, and an entry without a default item leaves its slot empty. Slots
    // past the end of slotInfo are not touched.
    for (std::size_t i = 0; i < slotInfo.size(); ++i) {
        const ScriptableItemAndAmount& d = slotInfo[i].defaultItem;
        slots[i] = d.item ? ItemSlot(Item(*d.item), d.amount) : ItemSlot();
    }
}

// One unset bone or unknown name is enough to refuse; a mesh without bones passes.
bool PlayerEquipment::CanReplaceAllBones(const engine::SkinnedMeshRenderer& mesh) const {
    for (const auto& bone : mesh.bones) {
        const engine::Transform* t = bone.get();
        if (!t || skinBones.count(t->gameObject()->name()) == 0) return false;
    }
    return true;
}

void PlayerEquipment::ReplaceAllBones(engine::SkinnedMeshRenderer& mesh) const {
    // The new list keeps the length and order of the old one, because a skinned mesh's vertex
    // weights refer to bones by position.
    std::vector<engine::Ref<engine::Transform>> replaced;
    replaced.reserve(mesh.bones.size());
    for (const auto& bone : mesh.bones) {
        const engine::Transform* t = bone.get();
        const std::string boneName = t ? t->gameObject()->name() : std::string();
        auto it = t ? skinBones.find(boneName) : skinBones.end();
        if (it != skinBones.end()) {
            replaced.push_back(it->second);
        } else {
            // A bone without a match stays in its place; leaving it out would shift the ones after
            // it.
            replaced.push_back(bone);
            engine::Debug::LogWarning(mesh.gameObject()->name() + " bone " + boneName +
                                      " not found in original player bones. Make sure to check "
                                      "CanReplaceAllBones before.");
        }
    }
    mesh.bones = std::move(replaced);
}

void PlayerEquipment::RebindAnimators() {
    // This covers the animators found through the hierarchy and does not rely on the animator
    // field.
    for (engine::Animator* a : gameObject()->GetComponentsInChildren<engine::Animator>())
        a->Rebind();
}

void PlayerEquipment::RefreshLocation(int /*index*/) {}

void PlayerEquipment::RefreshLocation(engine::Transform* /*location*/, const ItemSlot& /*slot*/) {}

}  // namespace game
