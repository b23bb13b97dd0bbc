/*
 * Builds one JSON snapshot of the item systems from their singletons, the save store and two
 * global counters. Each system that exists fills its own section, and one that is absent leaves
 * null there, so a reader can tell "not running" from "ran and counted zero". The sections are
 * built one by one and then moved into the report. Nothing here changes game state.
 */
#include "items/items_report.h"

#include <string>

#include "core/save_store.h"
#include "items/dropped_item_pickup.h"
#include "items/enhanced_inventory.h"
#include "items/item_coins.h"
#include "items/item_crafting_system.h"
#include "items/item_drop_system.h"
#include "platform/prefs.h"

namespace game {

nlohmann::json ItemsReport() {
    // Starts as an object so that keys can be assigned below.
    nlohmann::json inventory = nlohmann::json::object();
    if (const EnhancedInventory* inv = EnhancedInventory::Instance.get()) {
        inventory["slots"] = inv->CurrentSlots();
        nlohmann::json stacks = nlohmann::json::array();
        for (const auto& s : inv->items)
            stacks.push_back({{"id", s->id}, {"quantity", s->quantity}});
        inventory["stacks"] = std::move(stacks);
    } else {
        inventory = nullptr;  // no inventory in this run
    }

    nlohmann::json boosts = nlohmann::json::array();
    for (ItemEffectType t :
         {ItemEffectType::BoostExpMultiplier, ItemEffectType::BoostCoinMultiplier,
          ItemEffectType::BoostSpeed, ItemEffectType::BoostAttack}) {
        // An effect that is not active gets no entry at all, so the array is empty when no boost
        // runs.
        if (!SaveStore::IsItemEffectActive(t)) continue;
        // The key must match the one the effect's end is stored under; if it is missing, the end
        // reads as 0.
        const std::string key = "ItemEffect_" + std::string(ItemEffectTypeName(t));
        boosts.push_back({{"effect", std::string(ItemEffectTypeName(t))},
                          {"end", static_cast<double>(engine::Prefs::GetFloat(key, 0.0f))}});
    }
    nlohmann::json drops = nlohmann::json::object();
    if (const ItemDropSystem* d = ItemDropSystem::Instance.get()) {
        drops = {{"rolled", d->counts.rolls},
                 {"dropped", d->counts.drops},
                 {"addedToInventory", d->counts.unitsToInventory},
                 {"worldPickups", d->counts.worldPickups}};
    } else {
        drops = nullptr;
    }
    const ItemCraftingSystem* crafting = ItemCraftingSystem::Instance.get();
    // Null without a crafting system, which is distinct from a count of 0.
    nlohmann::json crafted = crafting ? nlohmann::json(crafting->craftsDone) : nlohmann::json();

    nlohmann::json report = {{"inventory", std::move(inventory)}, {"boosts", std::move(boosts)}};
    report["drops"] = std::move(drops);
    report["crafted"] = std::move(crafted);
    // These two counters belong to no instance, so they are reported even when the inventory and
    // drops are null.
    report["worldPickupsPickedUp"] = DroppedItemPickup::PickedUpCount.get();
    report["coinsCollected"] = ItemCoins::CoinsCollected.get();
    return report;
}

}  // namespace game
