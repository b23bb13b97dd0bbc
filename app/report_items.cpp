/*
 * Counts what a run's items came to by listening to the drop, crafting and coin events, and joins
 * those counts with the current inventory and boosts when the report is built. The constructor
 * subscribes, and the handlers only raise counters; Summary reads the counters and the live
 * services and changes neither. The handlers capture this object's address, so it must not move
 * while its subscriptions are live.
 */
#include "report_items.h"

#include <string>

#include <nlohmann/json.hpp>

#include "core/save_store.h"
#include "items/dropped_item_pickup.h"
#include "items/enhanced_inventory.h"
#include "items/item_coins.h"
#include "items/item_crafting_system.h"
#include "items/item_drop_system.h"
#include "platform/engine.h"
#include "platform/prefs.h"

namespace host {

using game::DroppedItemPickup;
using game::DropTable;
using game::EnhancedInventory;
using game::GameItem;
using game::ItemCoins;
using game::ItemCraftingSystem;
using game::ItemDropSystem;
using game::ItemEffectType;
using game::ItemEffectTypeName;
using game::SaveStore;

namespace {

// The world pickup in the scene that holds exactly this item; null when none does. A drop is
// announced as its pickup is made, before it starts running.
const DroppedItemPickup* PickupHolding(const std::shared_ptr<GameItem>& item) {
    if (!item) return nullptr;
    // Matches the very item object, so another stack with the same id doesn't count.
    for (const DroppedItemPickup* p : engine::FindObjectsOfType<DroppedItemPickup>()) {
        if (p->itemData == item) return p;
    }
    return nullptr;
}

}  // namespace

ItemsReport::ItemsReport() {
    rolls_ = ItemDropSystem::OnDropRolled.Subscribe(
        [this](const DropTable&, const std::shared_ptr<GameItem>& item) {
            // A roll that yields nothing arrives with a null item: three rolls that produce one
            // item give rolled 3 and dropped 1.
            ++rolled_;
            if (item) ++dropped_;
        });
    drops_ = ItemDropSystem::OnItemDropped.Subscribe(
        [this](const std::shared_ptr<GameItem>& item, const engine::Vector3&) {
            if (!item) return;
            if (PickupHolding(item)) {
                ++worldPickups_;
            } else {
                // Counted in units, unlike world drops: a stack of 5 adds 5 here, but lying in the
                // world it adds 1 to worldPickups_.
                addedToInventory_ += item->quantity;
            }
        });
    crafts_ = ItemCraftingSystem::OnItemCrafted.Subscribe(
        [this](const std::shared_ptr<GameItem>&) { ++crafted_; });
    pickups_ = ItemDropSystem::OnItemPickedUp.Subscribe(
        [this](const std::shared_ptr<GameItem>& item, const engine::Vector3&) {
            // A pickup that gave only part of its stack stays in the world.
            const DroppedItemPickup* p = PickupHolding(item);
            // The pickup must still hold the item when the event fires, or nothing is counted.
            if (p && p->isPickedUp) ++pickedUp_;
        });
    payments_ = ItemCoins::OnCoinsPaid.Subscribe([this](int coins) { coins_ += coins; });
}

nlohmann::json ItemsReport::Summary() const {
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
        if (!SaveStore::IsItemEffectActive(t)) continue;
        // This has to match the key the end time was stored under; without a stored value the end
        // reads as 0.
        const std::string key = "ItemEffect_" + std::string(ItemEffectTypeName(t));
        boosts.push_back({{"effect", std::string(ItemEffectTypeName(t))},
                          {"end", static_cast<double>(engine::Prefs::GetFloat(key, 0.0f))}});
    }
    // Null tells a run without a drop system from one whose system dropped nothing, which reports
    // zeros.
    nlohmann::json drops = nullptr;
    if (ItemDropSystem::Instance) {
        drops = {{"rolled", rolled_},
                 {"dropped", dropped_},
                 {"addedToInventory", addedToInventory_},
                 {"worldPickups", worldPickups_}};
    }
    nlohmann::json crafted = ItemCraftingSystem::Instance ? nlohmann::json(crafted_) : nullptr;

    nlohmann::json report = {{"inventory", std::move(inventory)}, {"boosts", std::move(boosts)}};
    report["drops"] = std::move(drops);
    report["crafted"] = std::move(crafted);
    // Pickups and coins are plain numbers in every run, 0 when nothing happened.
    report["worldPickupsPickedUp"] = pickedUp_;
    report["coinsCollected"] = coins_;
    return report;
}

}  // namespace host
