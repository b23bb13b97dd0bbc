/*
 * Counts, adds and removes units of an item across a list of slots, where an amount of 0 marks a
 * free slot whatever item name it still carries. Adding is planned first by CanAdd and only then
 * carried out, while removal works directly through the slots.
 */
#include "core/rpg/inventory.h"

#include <algorithm>
#include <string>

#include "platform/log.h"

namespace game {

int Inventory::GetItemIndexByName(std::string_view itemName) const {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].amount != 0 && slots[i].item.name == itemName) return static_cast<int>(i);
    }
    return -1;
}

int Inventory::SlotsFree() const {
    return static_cast<int>(
        std::count_if(slots.begin(), slots.end(), [](const ItemSlot& s) { return s.amount == 0; }));
}

int Inventory::Count(const Item& item) const {
    // Summed in a wider type and clamped at the end, so many large stacks cannot overflow int.
    long long total = 0;
    for (const ItemSlot& s : slots) {
        if (s.amount != 0 && s.item == item) total += s.amount;
    }
    return static_cast<int>(std::clamp<long long>(total, 0, std::numeric_limits<int>::max()));
}

bool Inventory::CanAdd(const Item& item, int amount) const {
    long long rest = amount;
    for (const ItemSlot& s : slots) {
        if (s.amount == 0) {
            rest -= item.maxStack();
        } else if (s.item == item) {
            // A stack over its limit has no room (not negative room).
            rest -= std::max(static_cast<long long>(item.maxStack()) - s.amount, 0LL);
        }
        if (rest <= 0) return true;
    }
    return false;
}

bool Inventory::Add(const Item& item, int amount) {
    // This check over all slots comes before any write, which is what keeps a refused add from
    // leaving a partial one.
    if (!CanAdd(item, amount)) return false;
    int rest = amount;
    for (ItemSlot& s : slots) {
        // IncreaseAmount returns only what fitted: with a limit of 10, a stack of 8 and rest 5, it
        // returns 2 and 3 go on.
        if (s.amount != 0 && s.item == item) rest -= s.IncreaseAmount(rest);
        if (rest <= 0) return true;
    }
    for (ItemSlot& s : slots) {
        if (s.amount == 0) {
            const int put = std::min(rest, item.maxStack());
            s = ItemSlot(item, put);
            rest -= put;
        }
        if (rest <= 0) return true;
    }
    engine::Debug::LogError("inventory add failed: " + item.name + " " + std::to_string(rest));
    return false;
}

bool Inventory::Remove(const Item& item, int amount) {
    for (ItemSlot& s : slots) {
        if (s.amount != 0 && s.item == item) {
            // Removing 5 from stacks of 3 and 4 takes 3, then 2, and leaves 0 and 2.
            const int take = std::clamp(amount, 0, std::max(s.amount, 0));
            s.amount -= take;
            amount -= take;
            if (amount == 0) return true;
        }
    }
    return false;
}

}  // namespace game
