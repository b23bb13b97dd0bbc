// JSON form of the item definition assets ("type": "ScriptableGameItem"). Enumerations are
// written as their names or numbers, diets also as a list of names; references are resource
// paths. A field of the wrong kind rejects the whole asset (the loader logs it and skips it).
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "items/scriptable_game_item.h"
#include "platform/game_object.h"
#include "platform/json_fields.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace game {
namespace {

using nlohmann::json;
using namespace engine::json_fields;

// ParseDietType's All is read here as "no such name", so the real "All" has to be matched before
// that call, or it would be turned away as unknown.
std::optional<DietType> DietBit(std::string_view name) {
    if (name == "None") return DietType::None;
    if (name == "All") return DietType::All;
    if (name == "FilterFeeder") return DietType::FilterFeeder;
    const DietType d = GameItem::ParseDietType(name);
    if (d == DietType::All) return std::nullopt;  // not one of the five names
    return d;
}

// A missing or null key leaves out as it was, so the asset's default stands. A list is combined
// name by name; a single value goes through ReadEnum.
void ReadDiets(const json& j, const char* key, DietType& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (it->is_array()) {
        // Starts from None and not from out, so a list replaces the default instead of adding to
        // it. An empty list therefore gives None.
        DietType all = DietType::None;
        for (const json& e : *it) {
            if (!e.is_string()) Bad(key, "must list diet names");
            auto bit = DietBit(e.get<std::string>());
            // Bad must not return here, because *bit is read on the next line.
            if (!bit) Bad(key, "has an unknown diet \"" + e.get<std::string>() + "\"");
            all = all | *bit;
        }
        out = all;
        return;
    }
    ReadEnum(j, key, out, DietBit);
    // A value written as a number can carry bits that belong to no diet; the mask drops them.
    out = out & DietType::All;
}

// Fills the asset in place, field by field. Most fields are taken as read; only maxStack is
// corrected, at the end, once id and itemName are known for its warning.
void ReadItem(const json& j, ScriptableGameItem& a) {
    ReadInt(j, "id", a.id);
    ReadString(j, "itemName", a.itemName);
    ReadString(j, "description", a.description);
    ReadEnum(j, "itemType", a.itemType, ParseItemTypeName);
    ReadEnum(j, "quality", a.quality, ParseItemQualityName);
    ReadResource(j, "icon", a.icon, "Item asset");
    ReadInt(j, "maxStack", a.maxStack);
    ReadBool(j, "isStackable", a.isStackable);
    ReadBool(j, "isUsable", a.isUsable);
    ReadBool(j, "isConsumable", a.isConsumable);
    ReadFloat(j, "cooldown", a.cooldown);
    ReadEnum(j, "effectType", a.effectType, ParseItemEffectTypeName);
    ReadFloat(j, "effectValue", a.effectValue);
    ReadFloat(j, "duration", a.duration);
    ReadInt(j, "buyPrice", a.buyPrice);
    ReadInt(j, "sellPrice", a.sellPrice);
    ReadInt(j, "gemPrice", a.gemPrice);
    ReadBool(j, "canDrop", a.canDrop);
    ReadBool(j, "canBuy", a.canBuy);
    ReadBool(j, "canCraft", a.canCraft);
    ReadFloat(j, "dropRate", a.dropRate);
    {
        std::string path;
        ReadString(j, "droppedItemPrefab", path);
        // An empty path means the item has no prefab and is no cause for a warning. A path that
        // does not load only warns, and the rest of the asset is still read.
        if (!path.empty()) {
            a.droppedItemPrefab = engine::Resources::Load<engine::GameObject>(path);
            if (!a.droppedItemPrefab) {
                engine::Debug::LogWarning("Item asset: droppedItemPrefab '" + path + "' not found");
            }
        }
    }
    ReadBool(j, "use3DDroppedItem", a.use3DDroppedItem);
    ReadResource(j, "useSound", a.useSound, "Item asset");
    ReadResource(j, "pickupSound", a.pickupSound, "Item asset");
    ReadBool(j, "isCraftingMaterial", a.isCraftingMaterial);
    if (auto it = j.find("craftingMaterials"); it != j.end() && !it->is_null()) {
        if (!it->is_array()) Bad("craftingMaterials", "must be a list of resource paths");
        for (const json& e : *it) {
            if (!e.is_string()) Bad("craftingMaterials", "must be a list of resource paths");
            auto material = engine::Resources::Load<ScriptableItem>(e.get<std::string>());
            if (!material) {
                engine::Debug::LogWarning("Item asset: craftingMaterials '" + e.get<std::string>() +
                                          "' is no kit item");
            }
            // A material that did not load is pushed all the same, as a null entry, so the others
            // keep their place: if the second of three paths fails, the third is still at index 2.
            // Readers of the list must expect nulls.
            a.craftingMaterials.push_back(std::move(material));
        }
    }
    if (auto it = j.find("materialQuantities"); it != j.end() && !it->is_null()) {
        if (!it->is_array()) Bad("materialQuantities", "must be a list of whole numbers");
        for (std::size_t i = 0; i < it->size(); ++i) {
            int n = 0;
            // ReadInt looks a field up by key, so each element is wrapped in a small object of its
            // own. That gives list elements the same number check as plain fields, with the list's
            // name as the key.
            ReadInt(json{{"materialQuantities", (*it)[i]}}, "materialQuantities", n);
            a.materialQuantities.push_back(n);
        }
    }
    ReadInt(j, "craftingCost", a.craftingCost);
    ReadInt(j, "requiredLevel", a.requiredLevel);
    ReadDiets(j, "allowedDiets", a.allowedDiets);
    ReadBool(j, "isRare", a.isRare);
    ReadBool(j, "isLimited", a.isLimited);
    ReadString(j, "specialTag", a.specialTag);

    // A stack limit below one would leave nowhere to put a unit.
    if (a.maxStack <= 0) {
        // Logged before the change so that the message shows the value from the file; 0 and -5
        // both end up as 1.
        engine::Debug::LogWarning("Item asset " + std::to_string(a.id) + " (" + a.itemName +
                                  "): maxStack " + std::to_string(a.maxStack) + " read as 1");
        a.maxStack = 1;
    }
}

}  // namespace

// ReadItem is local to this source, so this registration is how the asset loader gets to it, under
// the name used in the JSON "type" field.
void RegisterItemAssetTypes() {
    engine::AssetTypes::Register<ScriptableGameItem>("ScriptableGameItem", ReadItem);
}

}  // namespace game
