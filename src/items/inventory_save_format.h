#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The inventory's stored forms, kept free of the engine so the readers can be fuzzed alone.
namespace game {

// One stored stack.
struct ItemSaveData {
    int id = 0;
    int quantity = 0;
    bool operator==(const ItemSaveData&) const = default;
};

// The stored inventory: one entry per stack in inventory order.
struct InventorySaveData {
    std::vector<ItemSaveData> items;
    bool operator==(const InventorySaveData&) const = default;
};

// Compact JSON: {"items":[{"id":1001,"quantity":2},...]}, no spaces, members in that order.
std::string WriteInventoryJson(const InventorySaveData& data);

// Reads the JSON form. Gives nothing for a text that is not an inventory: empty, unparsable,
// not an object, or without an "items" list (so `{}` is unreadable too). Entries that are not
// objects or whose id or quantity is not a whole number in range are skipped and counted in
// `skipped`; an entry without a quantity reads as quantity 0; other members are ignored.
std::optional<InventorySaveData> ReadInventoryJson(std::string_view text, int* skipped = nullptr,
                                                   std::string* error = nullptr);

// The plain fallback: "id:quantity" per stack joined by "|" ("" for an empty inventory).
std::string WriteFallbackText(const InventorySaveData& data);

// Reads the fallback text; empty parts are passed over, and parts that are not two whole
// numbers in range separated by one ":" are skipped and counted in `skipped`.
InventorySaveData ReadFallbackText(std::string_view text, int* skipped = nullptr);

}  // namespace game
