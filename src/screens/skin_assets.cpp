// The JSON reader of the skin catalogues ("SkinData/*.json"):
//   {"type": "CharacterSkinData", "characterIndex": 0, "characterName": "...",
//    "defaultSkinId": "Default", "enableAdTrial": true,
//    "skins": [{"skinId": "Gold", "price": 150, "unlockType": 1,
//               "overrideMaterialsForAll": ["Materials/Skins/Gold"],
//               "materialOverrides": [{"rendererNameContains": "body", "materials": [...]}],
//               ...}]}
// Enumerations are their integer values; materials, pictures, sounds and templates resource
// paths. A malformed skin is left out with a warning naming it; the others load.
#include <nlohmann/json.hpp>

#include "platform/json_fields.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "screens/skin_manager.h"

namespace game {

namespace {

using engine::json_fields::Field;
using engine::json_fields::ReadBool;
using engine::json_fields::ReadInt;
using engine::json_fields::ReadResource;
using engine::json_fields::ReadString;
using nlohmann::json;

// A missing key gives an empty list. A path that does not load is dropped with a warning, so the
// result can be shorter than the JSON list and later materials move up one place.
MaterialList ReadMaterials(const json& j, const char* key, const std::string& owner) {
    MaterialList out;
    const json* list = Field(j, key);
    if (!list) return out;
    if (!list->is_array()) engine::json_fields::Bad(key, "must be a list of material paths");
    for (const json& entry : *list) {
        if (!entry.is_string()) engine::json_fields::Bad(key, "must be a list of material paths");
        const std::string path = entry.get<std::string>();
        if (auto m = engine::Resources::Load<engine::Material>(path)) {
            out.push_back(m);
        } else {
            engine::Debug::LogWarning(owner + ": material '" + path + "' not found");
        }
    }
    return out;
}

template <class E>
void ReadEnum(const json& j, const char* key, E& out) {
    // Starting from the field's present value lets it serve as the default. The integer is cast as
    // it stands; a rarity of 9, for instance, gets commonColor from SkinManager::GetRarityColor.
    int v = static_cast<int>(out);
    ReadInt(j, key, v);
    out = static_cast<E>(v);
}

// Prices below 0 read as 0.
void ReadPrice(const json& j, const char* key, int& out, const std::string& owner) {
    ReadInt(j, key, out);
    // PurchaseSkin adds the negated price to the balance, so a price of -50 would pay the player
    // 50.
    if (out < 0) {
        engine::Debug::LogWarning(owner + ": " + key + " " + std::to_string(out) +
                                  " is below 0 and reads as 0");
        out = 0;
    }
}

// Fills a fresh SkinInfo and returns it whole, so an exception part way leaves nothing behind in
// the catalogue. rarityColor is not read here; SkinManager::Awake sets it from the rarity.
SkinInfo ReadSkin(const json& j, const std::string& owner) {
    if (!j.is_object()) throw std::runtime_error("is not an object");
    SkinInfo s;
    // Read ahead of the other fields because the warnings below name the skin by its id.
    ReadString(j, "skinId", s.skinId);
    const std::string who = owner + " skin '" + s.skinId + "'";
    ReadString(j, "skinName", s.skinName);
    ReadString(j, "description", s.description);
    ReadResource(j, "icon", s.icon, who);
    ReadResource(j, "skinPrefab", s.skinPrefab, who);
    ReadEnum(j, "rarity", s.rarity);
    ReadPrice(j, "price", s.price, who);
    ReadPrice(j, "gemPrice", s.gemPrice, who);
    ReadBool(j, "isLimitedTime", s.isLimitedTime);
    ReadBool(j, "isPremium", s.isPremium);
    ReadEnum(j, "unlockType", s.unlockType);
    ReadInt(j, "requiredLevel", s.requiredLevel);
    ReadString(j, "requiredAchievement", s.requiredAchievement);
    ReadBool(j, "isDefault", s.isDefault);
    ReadBool(j, "hasSpecialEffect", s.hasSpecialEffect);
    ReadResource(j, "specialEffect", s.specialEffect, who);
    ReadResource(j, "unlockSound", s.unlockSound, who);
    s.overrideMaterialsForAll = ReadMaterials(j, "overrideMaterialsForAll", who);
    // The key is optional, and the overrides keep their order in the JSON.
    if (const json* list = Field(j, "materialOverrides")) {
        if (!list->is_array()) engine::json_fields::Bad("materialOverrides", "must be a list");
        for (const json& o : *list) {
            if (!o.is_object()) engine::json_fields::Bad("materialOverrides", "must be a list");
            RendererMaterialOverride m;
            ReadString(o, "rendererNameContains", m.rendererNameContains);
            m.materials = ReadMaterials(o, "materials", who);
            s.materialOverrides.push_back(std::move(m));
        }
    }
    ReadEnum(j, "collection", s.collection);
    ReadInt(j, "collectionOrder", s.collectionOrder);
    ReadEnum(j, "trialMode", s.trialMode);
    return s;
}

// The character index is read first so that owner, and with it each skin warning, carries the
// right number.
void ReadSkinData(const json& j, CharacterSkinData& d) {
    ReadInt(j, "characterIndex", d.characterIndex);
    ReadString(j, "characterName", d.characterName);
    ReadString(j, "defaultSkinId", d.defaultSkinId);
    ReadBool(j, "enableAdTrial", d.enableAdTrial);
    const std::string owner = "[SkinData] character " + std::to_string(d.characterIndex);
    const json* list = Field(j, "skins");
    if (!list) return;
    // This check sits outside the try below, so an exception from it is not turned into a skin
    // warning but leaves the reader.
    if (!list->is_array()) engine::json_fields::Bad("skins", "must be a list");
    for (std::size_t i = 0; i < list->size(); ++i) {
        // Each skin has its own try: if entry 2 of 5 throws, entries 0, 1, 3 and 4 are still
        // added. push_back runs only once ReadSkin has returned.
        try {
            d.skins.push_back(ReadSkin((*list)[i], owner));
        } catch (const std::exception& e) {
            engine::Debug::LogWarning(owner + ": skin " + std::to_string(i) +
                                      " skipped: " + e.what());
        }
    }
}

}  // namespace

// SkinManager::Awake loads the catalogues with LoadAll, so this registration has to come before
// it. The name is the one the catalogue files give as their "type".
void RegisterSkinAssetType() {
    engine::AssetTypes::Register<CharacterSkinData>("CharacterSkinData", ReadSkinData);
}

}  // namespace game
