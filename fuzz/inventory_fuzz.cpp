// libFuzzer target for the inventory's stored texts (built with clang only: `make fuzz`).
// Any text must read without crashing, and whatever reads back must survive our own writer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "items/inventory_save_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    int skipped = 0;
    std::string error;
    if (auto parsed = game::ReadInventoryJson(text, &skipped, &error)) {
        const auto again = game::ReadInventoryJson(game::WriteInventoryJson(*parsed));
        if (!again || *again != *parsed) __builtin_trap();
    }

    const game::InventorySaveData fallback = game::ReadFallbackText(text, &skipped);
    if (game::ReadFallbackText(game::WriteFallbackText(fallback)) != fallback) __builtin_trap();
    return 0;
}
