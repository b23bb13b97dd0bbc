// Pack tuning assets read as "Packs/PackConfig" is: whatever config comes back keeps the
// promises the pack jobs rely on (intervals finite and above 0, at least one young a litter).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "fuzz_engine.h"
#include "packs/pack_data.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::GameEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto config = std::dynamic_pointer_cast<game::PackConfig>(fuzz_support::ReadAsset(
        "Packs/PackConfig", std::string_view(reinterpret_cast<const char*>(data), size)));
    if (!config) return 0;
    auto interval = [](float v) { return std::isfinite(v) && v > 0.0f; };
    if (!interval(config->updateInterval) || !interval(config->autoDetectionInterval) ||
        config->maxOffspringPerBreeding < 1)
        __builtin_trap();
    // Mended once on reading: nothing is left to mend.
    if (config->Sanitize() != 0) __builtin_trap();
    return 0;
}
