/*
 * Turns JSON data assets into item definitions and serves them as a catalogue keyed by asset name.
 * A static initialiser registers ReadItem as the reader for the asset type. The first dict() call
 * loads the resource folder, and later calls return the map kept in the per-run cache. Tooltips
 * are built by running the item's template through Fill() once per placeholder.
 */
#include "core/rpg/scriptable_item.h"

#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/rpg/extensions.h"
#include "platform/json_fields.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace game {

namespace {

using nlohmann::json;
using namespace engine::json_fields;

void ReadItem(const json& j, ScriptableItem& a) {
    ReadWhole(j, "maxStack", a.maxStack);
    ReadWhole(j, "buyPrice", a.buyPrice);
    ReadWhole(j, "sellPrice", a.sellPrice);
    ReadBool(j, "sellable", a.sellable);
    ReadString(j, "toolTip", a.toolTip);
    ReadResource(j, "image", a.image, "Kit item asset");
    // A slot must be able to hold at least one unit.
    if (a.maxStack <= 0) {
        engine::Debug::LogWarning("Kit item asset: maxStack " + std::to_string(a.maxStack) +
                                  " read as 1");
        a.maxStack = 1;
    }
    // Runs after both prices are read because it compares them: a sellPrice of 50 with a buyPrice
    // of 30 becomes 30.
    a.OnValidate();
}

[[maybe_unused]] const bool kRegistered = [] {
    RegisterKitAssetTypes();
    return true;
}();

const ScriptableItem::Catalogue& EmptyCatalogue() {
    // Static, so the reference that dict() returns stays valid after the call.
    static const ScriptableItem::Catalogue empty;
    return empty;
}

}  // namespace

void RegisterKitAssetTypes() {
    engine::AssetTypes::Register<ScriptableItem>("ScriptableItem", ReadItem);
}

const ScriptableItem::Catalogue& ScriptableItem::dict() {
    auto& c = cache.get();
    if (c) return *c;
    const std::vector<std::shared_ptr<ScriptableItem>> items =
        engine::Resources::LoadAll<ScriptableItem>(kResourceFolder);
    const std::vector<std::string> duplicates = Extensions::FindDuplicates(
        items, [](const std::shared_ptr<ScriptableItem>& item) { return item->name; });
    if (!duplicates.empty()) {
        for (const std::string& name : duplicates) {
            engine::Debug::LogError(
                "Resources folder contains multiple ScriptableItems with the name " + name +
                ". If you are using subfolders like 'Warrior/Ring' and 'Archer/Ring', then rename "
                "them to 'Warrior/(Warrior)Ring' and 'Archer/(Archer)Ring' instead.");
        }
        return EmptyCatalogue();
    }
    Catalogue built;
    for (const auto& item : items)
        built.emplace(item->name, item);
    // Stored only once complete, so the cache holds either nothing or the whole map.
    c = std::move(built);
    return *c;
}

std::string ScriptableItem::Fill(std::string text, std::string_view placeholder,
                                 std::string_view value) {
    // An empty placeholder matches at every position, so the loop below would never end.
    if (placeholder.empty()) return text;
    std::size_t at = 0;
    while ((at = text.find(placeholder, at)) != std::string::npos) {
        text.replace(at, placeholder.size(), value);
        // Continues after the inserted value; otherwise a value that contains the placeholder
        // would be replaced again without end.
        at += value.size();
    }
    return text;
}

std::string ScriptableItem::ToolTip() const {
    std::string tip = toolTip;
    tip = Fill(std::move(tip), "{NAME}", name);
    tip = Fill(std::move(tip), "{BUYPRICE}", std::to_string(buyPrice));
    tip = Fill(std::move(tip), "{SELLPRICE}", std::to_string(sellPrice));
    tip = Fill(std::move(tip), "{SELLABLE}", sellable ? "Yes" : "No");
    return tip;
}

void ScriptableItem::OnValidate() {
    if (sellPrice > buyPrice) sellPrice = buyPrice;
}

}  // namespace game
