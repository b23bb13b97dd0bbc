#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/assets.h"
#include "platform/per_run.h"

namespace game {

// A kit item definition: a data asset of type "ScriptableItem" (or a subtype) under the
// resource folder "Inventory". Its asset name is its key in the catalogue and in every Item.
class ScriptableItem : public engine::Asset {
  public:
    using Catalogue = std::map<std::string, std::shared_ptr<ScriptableItem>>;

    ScriptableItem() = default;
    ~ScriptableItem() override = default;

    int maxStack = 1;
    int buyPrice = 0;
    std::int64_t sellPrice = 0;
    bool sellable = true;
    std::string toolTip;
    std::shared_ptr<engine::Sprite> image;

    // The catalogue by asset name, built on first use; unset while duplicate names keep it from
    // being built (each access then tries again and logs the duplicates).
    static inline engine::PerRun<std::optional<Catalogue>> cache;
    static constexpr const char* kResourceFolder = "Inventory";

    // The catalogue, or an empty one while it cannot be built.
    static const Catalogue& dict();

    // The tooltip template with "{NAME}", "{BUYPRICE}", "{SELLPRICE}" and "{SELLABLE}" filled.
    virtual std::string ToolTip() const;

    // Edited values made consistent: an item never sells for more than it costs.
    void OnValidate();

    // Every occurrence of placeholder in text replaced by value.
    static std::string Fill(std::string text, std::string_view placeholder, std::string_view value);
};

// An item definition with the units one slot may hold.
struct ScriptableItemAndAmount {
    std::shared_ptr<ScriptableItem> item;
    int amount = 1;
};

// Registers the kit's asset types ("ScriptableItem") with the engine's readers (idempotent;
// also done when the program starts).
void RegisterKitAssetTypes();

}  // namespace game
