#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/rpg/scriptable_item.h"
#include "platform/assets.h"

namespace game {

// An item by name: the key into the kit's catalogue. Two items are equal when their names are.
struct Item {
    std::string name;

    Item() = default;
    explicit Item(std::string itemName) : name(std::move(itemName)) {}
    explicit Item(const ScriptableItem& definition) : name(definition.name) {}

    // The catalogue's definition of this name; throws CatalogueError for a name it lacks.
    std::shared_ptr<ScriptableItem> data() const;

    int maxStack() const { return data()->maxStack; }
    int buyPrice() const { return data()->buyPrice; }
    std::int64_t sellPrice() const { return data()->sellPrice; }
    bool sellable() const { return data()->sellable; }
    std::shared_ptr<engine::Sprite> image() const { return data()->image; }
    std::string ToolTip() const { return data()->ToolTip(); }

    bool operator==(const Item& other) const { return name == other.name; }
};

}  // namespace game
