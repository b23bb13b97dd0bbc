#pragma once

#include <string>
#include <utility>
#include <vector>

namespace game {

// One candidate of a drop table: an item id, its weight within the table (not a probability)
// and the quantity range, both ends included.
struct DropEntry {
    int itemId = 0;
    float dropRate = 1.0f;
    int minQuantity = 1;
    int maxQuantity = 1;

    DropEntry() = default;
    DropEntry(int id, float rate, int minQty, int maxQty)
        : itemId(id), dropRate(rate), minQuantity(minQty), maxQuantity(maxQty) {}
};

// A named table: the chance that a roll drops anything (before luck) and its entries in roll
// order.
struct DropTable {
    std::string tableName;
    float dropChance = 1.0f;
    std::vector<DropEntry> dropEntries;

    DropTable() = default;
    DropTable(std::string name, float chance, std::vector<DropEntry> entries)
        : tableName(std::move(name)), dropChance(chance), dropEntries(std::move(entries)) {}
};

}  // namespace game
