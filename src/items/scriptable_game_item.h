#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/rpg/scriptable_item.h"
#include "items/game_item.h"
#include "platform/assets.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace game {

// One item definition, a data asset of type "ScriptableGameItem" under "GamePropsItems".
// The fields from isCraftingMaterial on (but allowedDiets) are authoring data: only
// ValidateConfiguration reads them; crafting has recipes of its own.
class ScriptableGameItem : public engine::Asset {
  public:
    int id = 0;
    std::string itemName;
    std::string description;
    ItemType itemType = ItemType::None;
    ItemQuality quality = ItemQuality::Common;
    std::shared_ptr<engine::Sprite> icon;
    int maxStack = 99;
    bool isStackable = true;
    bool isUsable = true;
    bool isConsumable = true;
    float cooldown = 0.0f;
    ItemEffectType effectType = ItemEffectType::None;
    float effectValue = 0.0f;
    float duration = 0.0f;
    int buyPrice = 0;
    int sellPrice = 0;
    int gemPrice = 0;
    bool canDrop = true;
    bool canBuy = true;
    bool canCraft = false;
    float dropRate = 0.1f;
    engine::Ref<engine::GameObject> droppedItemPrefab;
    bool use3DDroppedItem = false;
    std::shared_ptr<engine::AudioClip> useSound;
    std::shared_ptr<engine::AudioClip> pickupSound;
    bool isCraftingMaterial = false;
    // The role-playing kit's item definitions; only their count is read here.
    std::vector<std::shared_ptr<ScriptableItem>> craftingMaterials;
    std::vector<int> materialQuantities;
    int craftingCost = 0;
    int requiredLevel = 1;
    DietType allowedDiets = DietType::All;
    bool isRare = false;
    bool isLimited = false;
    std::string specialTag;

    // A new stack with the asset's shared fields and this quantity (no per-type defaults, no
    // quality factor).
    std::shared_ptr<GameItem> CreateInstance(int quantity) const;

    bool ValidateConfiguration() const;
    engine::Color GetQualityColor() const;
    std::string GetFullDescription() const;
    std::string GetEffectDescription() const;
    std::string GetDietDescription() const;
};

// Registers the item asset types with the engine's JSON readers (idempotent).
void RegisterItemAssetTypes();

}  // namespace game
