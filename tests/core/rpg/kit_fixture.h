#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/rpg/item.h"
#include "core/rpg/item_slot.h"
#include "core/rpg/scriptable_item.h"
#include "core/rpg/usable_item.h"
#include "engine_fixture.h"
#include "platform/resources.h"

namespace kit_testing {

// A usable item whose answers the test sets, counting what was asked of it.
class ScriptedUsable : public game::UsableItem {
  public:
    game::Usability answer = game::Usability::Usable;
    int inventoryUses = 0;
    int equipmentUses = 0;
    int inventoryUsed = 0;
    int equipmentUsed = 0;
    // Units the inventory use takes from its slot.
    int consumes = 0;

    game::Usability CanUse(game::PlayerInventory&, int) override { return answer; }
    game::Usability CanUse(game::PlayerEquipment&, int, const engine::Vector3&) override {
        return answer;
    }
    void Use(game::PlayerInventory& inventory, int index) override;
    void Use(game::PlayerEquipment&, int, const engine::Vector3&) override { ++equipmentUses; }
    void OnUsed(game::PlayerInventory&) override { ++inventoryUsed; }
    void OnUsed(game::PlayerEquipment&, const engine::Vector3&) override { ++equipmentUsed; }
};

// An engine whose "Inventory" resource folder holds the items a test adds before the first
// catalogue access.
class KitTest : public testing_support::EngineTest {
  protected:
    template <class T = game::ScriptableItem>
    std::shared_ptr<T> AddItem(const std::string& path, int maxStack) {
        auto item = std::make_shared<T>();
        item->maxStack = maxStack;
        item->name = path.substr(path.find_last_of('/') + 1);
        engine::Resources::Add<engine::Asset>("Inventory/" + path, item);
        return item;
    }
    // The standard set: a sword (stack 1), a potion (stack 5), arrows (stack 20).
    void AddStandardItems() {
        AddItem("Weapons/Sword", 1);
        AddItem("Potion", 5);
        AddItem("Arrow", 20);
    }
    static game::ItemSlot Slot(const std::string& name, int amount) {
        return game::ItemSlot(game::Item(name), amount);
    }
};

}  // namespace kit_testing
